// Reading and writing the recently-used list.
#include "plotwindow/RecentFiles.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QUrl>

#include "platform/storage/TemporaryFile.h"

namespace {

// Keeps the desktop's shared recently-used list as an XML tree that is read whole, changed in
// memory and written back whole. Adding a file passes one QDomDocument through ReadList,
// BookmarkFor, NoteUse and WriteList in that order, so elements this code does not look for travel
// along unchanged. Listing files calls ReadList, then filters, sorts and cuts what it finds.
// Nothing is cached between calls: the file at RecentFilesPath is the shared state.
const QString kBookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
const QString kMimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";

QString Now()
{
	return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// The list as it is on disk, or a new empty one.
QDomDocument ReadList(bool* existed)
{
	QDomDocument list;
	// Namespace processing is off (the `false` to setContent), so a prefixed name such as
	// "mime:mime-type" stays literal text, which is how the lookups below spell it.
	QFile file(QString::fromStdString(RecentFilesPath()));
	*existed = file.open(QIODevice::ReadOnly) && list.setContent(&file, false);
	if (*existed && list.documentElement().tagName() == "xbel")
		return list;
	*existed = false;
	// Starts over, since a document takes just one root element and a list with another root would
	// still hold its own.
	list = QDomDocument();
	list.appendChild(list.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
	QDomElement root = list.createElement("xbel");
	root.setAttribute("version", "1.0");
	root.setAttribute("xmlns:bookmark", kBookmarkNamespace);
	root.setAttribute("xmlns:mime", kMimeNamespace);
	list.appendChild(root);
	return list;
}

// The child of `parent` named `name` (with its prefix), made when missing.
QDomElement Child(QDomDocument& list, QDomElement parent, const QString& name)
{
	// A QDomElement is a handle to a shared node, so `parent` taken by value still changes the
	// document itself.
	QDomElement child = parent.firstChildElement(name);
	if (child.isNull())
		child = parent.appendChild(list.createElement(name)).toElement();
	return child;
}

// Matches the href as exact text, so callers must encode a path the same way each time or it gets
// a second bookmark. "added" is set on creation alone and survives later uses.
QDomElement BookmarkFor(QDomDocument& list, const QString& href)
{
	QDomElement root = list.documentElement();
	for (QDomElement mark = root.firstChildElement("bookmark"); !mark.isNull();
	     mark = mark.nextSiblingElement("bookmark"))
		if (mark.attribute("href") == href)
			return mark;
	QDomElement mark = root.appendChild(list.createElement("bookmark")).toElement();
	mark.setAttribute("href", href);
	mark.setAttribute("added", Now());
	return mark;
}

void NoteUse(QDomDocument& list, QDomElement mark, const char* mimeType, const char* program)
{
	// One reading of the clock, so the bookmark and its application entry carry the same time.
	const QString now = Now();
	mark.setAttribute("modified", now);
	mark.setAttribute("visited", now);
	QDomElement metadata = Child(list, Child(list, mark, "info"), "metadata");
	metadata.setAttribute("owner", "http://freedesktop.org");
	Child(list, metadata, "mime:mime-type").setAttribute("type", mimeType);
	QDomElement applications = Child(list, metadata, "bookmark:applications");
	QDomElement application;
	for (QDomElement each = applications.firstChildElement("bookmark:application"); !each.isNull();
	     each = each.nextSiblingElement("bookmark:application"))
		if (each.attribute("name") == program)
			application = each;
	if (application.isNull()) {
		application =
		    applications.appendChild(list.createElement("bookmark:application")).toElement();
		application.setAttribute("name", program);
		// arg() fills %1 and leaves %u, which is no numbered place: "plot" gives "'plot %u'".
		application.setAttribute("exec", QString("'%1 %u'").arg(program));
	}
	application.setAttribute("modified", now);
	// A missing or unreadable count is taken as 0, so the first use stores 1 and a stored "4"
	// becomes 5.
	application.setAttribute("count", application.attribute("count", "0").toInt() + 1);
}

status_t WriteList(const QDomDocument& list, std::string* whyNot)
{
	const std::string path = RecentFilesPath();
	std::string folder, name;
	SplitFilePath(path, &folder, &name);
	// The result is not looked at because the folder usually exists already. Just the last level
	// is made.
	mkdir(folder.c_str(), 0700);
	TemporaryFile file(path);
	const QByteArray bytes = list.toByteArray(2);
	if (file.InitCheck() == B_OK)
		file.Write(bytes.constData(), size_t(bytes.size()));
	// Replace runs only after a complete write, so a failed one leaves the old list in place.
	status_t status = file.WriteStatus() == B_OK ? file.Replace() : file.WriteStatus();
	if (status != B_OK && whyNot != nullptr)
		*whyNot = path + ": " + strerror_status(status);
	return status;
}

} // namespace

std::string RecentFilesPath()
{
	const char* data = getenv("XDG_DATA_HOME");
	// An empty or relative value is passed over in favour of HOME.
	if (data != nullptr && data[0] == '/')
		return std::string(data) + "/recently-used.xbel";
	const char* home = getenv("HOME");
	return std::string(home != nullptr ? home : "") + "/.local/share/recently-used.xbel";
}

status_t AddRecentFile(const std::string& path, const char* mimeType, const char* program,
                       std::string* whyNot)
{
	bool existed;
	QDomDocument list = ReadList(&existed);
	const QString href =
	    QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
	NoteUse(list, BookmarkFor(list, href), mimeType, program);
	return WriteList(list, whyNot);
}

std::vector<std::string> RecentFiles(const std::function<bool(const std::string&)>& accepts,
                                     size_t most)
{
	bool existed;
	QDomDocument list = ReadList(&existed);
	std::vector<std::pair<QDateTime, std::string>> found;
	for (QDomElement mark = list.documentElement().firstChildElement("bookmark"); !mark.isNull();
	     mark = mark.nextSiblingElement("bookmark")) {
		QUrl url(mark.attribute("href"));
		// A missing element yields a null one all along the chain, so a bookmark without a type
		// reaches `accepts` as an empty string.
		QDomElement type = mark.firstChildElement("info")
		                       .firstChildElement("metadata")
		                       .firstChildElement("mime:mime-type");
		if (!url.isLocalFile() || !accepts(type.attribute("type").toStdString()))
			continue;
		const std::string path = url.toLocalFile().toStdString();
		struct stat info;
		if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
			continue;
		// "modified" stands in when the bookmark has no "visited".
		QString when = mark.attribute("visited", mark.attribute("modified"));
		found.emplace_back(QDateTime::fromString(when, Qt::ISODateWithMs), path);
	}
	// Stable, so files with equal times keep the order of the list. The cut to `most` has to come
	// after this, as the list itself is in no order of use.
	std::stable_sort(found.begin(), found.end(),
	                 [](const auto& a, const auto& b) { return a.first > b.first; });
	std::vector<std::string> paths;
	for (size_t i = 0; i < found.size() && i < most; i++)
		paths.push_back(found[i].second);
	return paths;
}
