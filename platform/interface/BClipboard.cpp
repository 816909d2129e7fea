// The clipboard on the toolkit's.
#include "platform/interface/BClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/support/TypeConstants.h"

namespace {

// Moves clipboard contents between the toolkit and a message, fData, whose fields are MIME types.
// Lock() loads fData, the caller changes it, and Commit() publishes it; Clear() and FindFormat()
// touch only fData. Lock() takes no mutex, so Unlock() has nothing to release.
BClipboard sSystemClipboard("system");

QClipboard* SystemClipboard()
{
	// Asked anew on each call, because sSystemClipboard is constructed before main() can have made
	// the application. The cast gives null for a non-GUI application too.
	return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
	           ? QGuiApplication::clipboard()
	           : nullptr;
}

} // namespace

BClipboard* be_clipboard = &sSystemClipboard;

BClipboard::BClipboard(const char* name) : fName(name != nullptr ? name : "")
{
}

bool BClipboard::Lock()
{
	QClipboard* clipboard = SystemClipboard();
	if (clipboard == nullptr)
		return false;
	// Drops the formats of the last Lock, which would otherwise mix with the new ones.
	fData = BMessage();
	if (const QMimeData* data = clipboard->mimeData(); data != nullptr) {
		for (const QString& format : data->formats()) {
			// The toolkit's own names for what it converts: not the desktop's.
			if (format.startsWith(QLatin1String("application/x-qt")))
				continue;
			QByteArray bytes = data->data(format);
			fData.AddData(format.toUtf8().constData(), B_MIME_TYPE, bytes.constData(),
			              ssize_t(bytes.size()), false);
		}
	}
	return true;
}

void BClipboard::Unlock()
{
}

status_t BClipboard::Clear()
{
	fData = BMessage();
	return B_OK;
}

status_t BClipboard::Commit()
{
	QClipboard* clipboard = SystemClipboard();
	if (clipboard == nullptr)
		return B_NO_INIT;
	auto* data = new QMimeData;
	const char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	// Only B_MIME_TYPE fields are published; a field added under another type stays behind.
	for (int32 i = 0; fData.GetInfo(B_MIME_TYPE, i, &name, &type, &count) == B_OK; i++) {
		const void* bytes = nullptr;
		ssize_t size = 0;
		if (fData.FindData(name, B_MIME_TYPE, &bytes, &size) != B_OK)
			continue;
		data->setData(QString::fromUtf8(name),
		              QByteArray(static_cast<const char*>(bytes), qsizetype(size)));
	}
	// The clipboard takes ownership of the data, so it is not deleted here.
	clipboard->setMimeData(data);
	return B_OK;
}

bool BClipboard::FindFormat(const char* type, std::string* bytes) const
{
	const void* data = nullptr;
	ssize_t size = 0;
	if (fData.FindData(type, B_MIME_TYPE, &data, &size) != B_OK)
		return false;
	// Copied by length, so zero bytes inside the data survive. On failure `bytes` is left as it
	// was.
	bytes->assign(static_cast<const char*>(data), size_t(size));
	return true;
}
