// qvdesk: the other programs of a desktop, as a whole-program test needs them
// on its private display: a file manager dragging files, and a program
// reading or filling the clipboard.
//
//   qvdesk drag FILE…       shows a small window "qvdesk" that drags the files
//                           as soon as a button is pressed in it; prints
//                           "dropped" or "ignored" when the drag ends
//   qvdesk formats          prints the clipboard's MIME types, one a line
//   qvdesk get TYPE OUT     writes the clipboard's TYPE into OUT; 1 without it
//   qvdesk put TYPE IN      puts IN's bytes on the clipboard as TYPE, prints
//                           "ready", and holds them until another program
//                           takes the clipboard (or a minute has passed)
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget
{
public:
	explicit DragSource(QMimeData* dragged) : fData(dragged)
	{
		setWindowTitle("qvdesk");
		setFixedSize(80, 80);
	}

protected:
	void mousePressEvent(QMouseEvent*) override
	{
		auto* drag = new QDrag(this);
		drag->setMimeData(fData);
		Qt::DropAction action = drag->exec(Qt::CopyAction);
		printf("%s\n", action == Qt::IgnoreAction ? "ignored" : "dropped");
		fflush(stdout);
		QApplication::quit();
	}

private:
	QMimeData* fData;
};

int Drag(int argc, char** argv)
{
	auto* data = new QMimeData;
	QList<QUrl> urls;
	for (int i = 2; i < argc; i++)
		urls.append(
		    QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath()));
	data->setUrls(urls);
	DragSource source(data);
	source.move(0, 0);
	source.show();
	return QApplication::exec();
}

int Get(const char* type, const char* out)
{
	const QMimeData* data = QGuiApplication::clipboard()->mimeData();
	if (data == nullptr || !data->hasFormat(type))
		return 1;
	QFile file(QString::fromLocal8Bit(out));
	QByteArray bytes = data->data(type);
	return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
}

int Put(const char* type, const char* in)
{
	QFile file(QString::fromLocal8Bit(in));
	if (!file.open(QIODevice::ReadOnly))
		return 1;
	auto* data = new QMimeData;
	data->setData(type, file.readAll());
	QClipboard* clipboard = QGuiApplication::clipboard();
	clipboard->setMimeData(data);
	QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
		if (!clipboard->ownsClipboard())
			QApplication::quit();
	});
	QTimer::singleShot(60000, [] { QApplication::quit(); });
	printf("ready\n");
	fflush(stdout);
	return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
	QApplication application(argc, argv);
	if (argc >= 3 && strcmp(argv[1], "drag") == 0)
		return Drag(argc, argv);
	if (argc == 2 && strcmp(argv[1], "formats") == 0) {
		if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
			for (const QString& format : data->formats())
				printf("%s\n", format.toUtf8().constData());
		return 0;
	}
	if (argc == 4 && strcmp(argv[1], "get") == 0)
		return Get(argv[2], argv[3]);
	if (argc == 4 && strcmp(argv[1], "put") == 0)
		return Put(argv[2], argv[3]);
	fprintf(stderr, "usage: qvdesk drag FILE… | formats | get TYPE OUT | put TYPE IN\n");
	return 2;
}
