// The converter's flow in process: what each dropped entry gets, read from the
// alerts it shows (recorded instead of shown) and the files it leaves.
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/gen2/QVDataFile.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BAlert.h"
#include "tests/common/EventLoop.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Recorders.h"
#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"
#include "tests/upgrader/OldMessageFile.h"
#include "upgrader/QVDataConversion.h"
#include "upgrader/QVDropWindow.h"
#include "upgrader/QVOldData.h"
#include "upgrader/UpgradeFiles.h"

namespace {

class ConversionAlertsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		conversion = std::make_unique<QVDataConversion>();
	}
	void TearDown() override { conversion.reset(); }

	void Drop(const std::vector<std::string>& names)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& name : names) {
			entry_ref ref(dir.c_str(), name.c_str());
			refs.AddRef("refs", &ref);
		}
		conversion->RefsReceived(&refs);
	}

	// A private roster folder for the application object.
	PrivateUserFolders userFolders;
	TempFolder files;
	std::string dir = files.Path();
	AlertRecorder recorder;
	std::vector<alert_record>& alerts = recorder.alerts;
	std::unique_ptr<QVDataConversion> conversion;
};

// A version-2 file is of another type, by its name or, copied without its
// attributes under an old name, by its content; so is a file or folder of no
// known type. A folder named as an old file has the old type but cannot be
// opened as a file; an entry that does not exist is named with the reason;
// the old file among them is still converted.
TEST_F(ConversionAlertsTest, EachEntryGetsItsAlertAndTheOldFileIsConverted)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/good.qvdata", 2, 3));
	WriteMessageFile(dir + "/newer.qvd2", BMessage('keep'));
	WriteFile(dir + "/copied.qvdata", std::string("2vFD\0\0\0\0", 8));
	WriteFile(dir + "/notes.txt", "a note");
	ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0700), 0);
	ASSERT_EQ(mkdir((dir + "/folder.qvdata").c_str(), 0700), 0);

	Drop({"newer.qvd2", "copied.qvdata", "notes.txt", "folder", "folder.qvdata", "missing.qvdata",
	      "good.qvdata"});

	ASSERT_EQ(alerts.size(), 6u);
	for (size_t i = 0; i < 4; i++) {
		EXPECT_EQ(alerts[i].title, "theAlert") << i;
		EXPECT_EQ(alerts[i].text, "Not A Recognized FileType") << i;
		EXPECT_EQ(alerts[i].type, B_INFO_ALERT);
	}
	EXPECT_EQ(alerts[4].title, "OFile");
	EXPECT_EQ(alerts[4].text, "Can't Open The File");
	EXPECT_EQ(alerts[5].title, "Conversion");
	EXPECT_EQ(alerts[5].text, "missing.qvdata not converted: No such file or directory");
	EXPECT_EQ(alerts[5].type, B_WARNING_ALERT);
	for (const alert_record& alert : alerts)
		EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
	EXPECT_TRUE(Exists(dir + "/good.qvdata.old"));
	EXPECT_EQ(ReadFile(dir + "/good.qvdata").substr(0, 4), "2vFD");
	EXPECT_FALSE(Exists(dir + "/folder.qvdata.old"));
	EXPECT_FALSE(Exists(dir + "/newer.qvd2.old"));
	EXPECT_FALSE(Exists(dir + "/copied.qvdata.old"));
	EXPECT_TRUE(conversion->Failed()) << "a file that cannot be opened is a failure";
}

// Nothing readable in the file (no sets, a message cut short, a table): an
// alert says why, and the run fails. Its ".old" name taken: the file is the
// user's, left alone without a word. Nothing is renamed or written.
TEST_F(ConversionAlertsTest, FilesThatConvertNothingSayWhy)
{
	WriteMessageFile(dir + "/empty.qvdata", BMessage('QVda'));
	ASSERT_TRUE(WriteOldMessageFile(dir + "/whole.qvdata", 1, 5));
	std::string whole = ReadFile(dir + "/whole.qvdata");
	WriteFile(dir + "/cut.qvdata", whole.substr(0, whole.size() - 1));
	ASSERT_TRUE(WriteOldMessageFile(dir + "/taken.qvdata", 1, 1));
	WriteMessageFile(dir + "/taken.qvdata.old", BMessage('keep'));
	std::string takenBytes = ReadFile(dir + "/taken.qvdata");

	WriteFile(dir + "/table.qvdata", "x,y\n1,2\n");

	Drop({"empty.qvdata", "cut.qvdata", "taken.qvdata", "table.qvdata"});

	const std::string unread = " not converted: its content does not read as a message, it is "
	                           "cut short or damaged (";
	ASSERT_EQ(alerts.size(), 3u);
	EXPECT_EQ(alerts[0].text, "empty.qvdata not converted: it holds no data set");
	EXPECT_EQ(alerts[1].text.rfind("cut.qvdata" + unread, 0), 0u) << alerts[1].text;
	EXPECT_EQ(alerts[2].text.rfind("table.qvdata" + unread, 0), 0u) << alerts[2].text;
	for (const alert_record& alert : alerts) {
		EXPECT_EQ(alert.title, "Conversion");
		EXPECT_EQ(alert.type, B_WARNING_ALERT);
	}
	EXPECT_TRUE(conversion->Failed());
	EXPECT_FALSE(Exists(dir + "/empty.qvdata.old"));
	EXPECT_FALSE(Exists(dir + "/cut.qvdata.old"));
	EXPECT_EQ(ReadFile(dir + "/taken.qvdata"), takenBytes);
}

// Started without files (from the desktop's menu), the program shows a window
// that says what it does; files dragged onto it are converted, the window
// lists what became of each and stays until it is closed.
TEST_F(ConversionAlertsTest, StartedWithoutFilesItTakesDroppedFiles)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/good.qvdata", 1, 3));
	WriteFile(dir + "/notes.txt", "a note");
	conversion->ReadyToRun();
	QVDropWindow* window = conversion->DropWindow();
	ASSERT_NE(window, nullptr);
	conversion->BLooper::Run();

	QMimeData data;
	data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir + "/good.qvdata")),
	              QUrl::fromLocalFile(QString::fromStdString(dir + "/notes.txt"))});
	QWidget* target = window->DropView()->Widget();
	QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(target, &enter);
	EXPECT_TRUE(enter.isAccepted()) << "the window does not take files";
	QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(target, &drop);

	ASSERT_TRUE(PumpUntil([window] { return window->DropView()->Lines().size() == 2; }));
	EXPECT_EQ(window->DropView()->Lines(),
	          (std::vector<std::string>{
	              "good.qvdata converted; the old file is good.qvdata.old",
	              "notes.txt not converted: it is not an old data file (its type is "
	              "application/octet-stream)"}));
	EXPECT_EQ(ReadFile(dir + "/good.qvdata").substr(0, 4), "2vFD");
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].text, "Not A Recognized FileType");
	EXPECT_FALSE(PumpUntil([window] { return !BMessenger(window).IsValid(); }, 0.2))
	    << "the window went before the user closed it";
}

// Only the message at the start of the file is read; bytes after it do not
// stop the conversion.
TEST_F(ConversionAlertsTest, BytesAfterTheMessageAreIgnored)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/padded.qvdata", 1, 2));
	WriteFile(dir + "/padded.qvdata", ReadFile(dir + "/padded.qvdata") + "trailing");
	Drop({"padded.qvdata"});
	EXPECT_TRUE(alerts.empty());
	EXPECT_EQ(ReadFile(dir + "/padded.qvdata").substr(0, 4), "2vFD");
}

// The set count of a version-2 file, or -1 when it is none.
int SetCount(const std::string& path)
{
	QVDataFile file(path.c_str());
	return file.InitCheck() == B_OK ? file.CountSets() : -1;
}

// The ninth set and those after it do not fit a version-2 file: the first
// eight are converted, and the user learns where the rest are.
TEST_F(ConversionAlertsTest, SetsPastEightStayInTheOldFile)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/many.qvdata", 10, 2));
	std::string oldBytes = ReadFile(dir + "/many.qvdata");
	Drop({"many.qvdata"});
	EXPECT_EQ(SetCount(dir + "/many.qvdata"), 8);
	EXPECT_EQ(ReadFile(dir + "/many.qvdata.old"), oldBytes);
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].type, B_INFO_ALERT);
	EXPECT_EQ(alerts[0].text, "many.qvdata holds 10 data sets, and a version-2 file takes 8: "
	                          "the other 2 stay in many.qvdata.old");
	EXPECT_FALSE(conversion->Failed());
}

// Whatever fails once the old file has its ".old" name, the file gets its
// name back, no temporary file is left, and the user is told what failed.
TEST_F(ConversionAlertsTest, AFailureAfterTheRenameGivesTheNameBack)
{
	const struct
	{
		const char* variable;
		const char* value;
		const char* beyond;
		const char* told;
	} cases[] = {
	    {"QV_FAIL_WRITE", kTemporaryPrefix, "0",
	     "the new file could not be written (No space left on device)"},
	    {"QV_FAIL_WRITE", kTemporaryPrefix, "88",
	     "writing data set 1 into the new file failed (No space left on device)"},
	    {"QV_FAIL_RENAME", kTemporaryPrefix, "0", "the new file could not be given the name"},
	};
	ASSERT_TRUE(WriteOldMessageFile(dir + "/data.qvdata", 2, 50));
	std::string oldBytes = ReadFile(dir + "/data.qvdata");
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.variable) + " beyond " + c.beyond);
		alerts.clear();
		{
			ScopedVariable fault(c.variable, c.value);
			ScopedVariable beyond("QV_FAIL_WRITE_BEYOND", c.beyond);
			Drop({"data.qvdata"});
		}
		EXPECT_EQ(ReadFile(dir + "/data.qvdata"), oldBytes);
		EXPECT_EQ(EntriesIn(dir), std::vector<std::string>{"data.qvdata"});
		ASSERT_EQ(alerts.size(), 1u);
		EXPECT_EQ(alerts[0].title, "Conversion");
		EXPECT_EQ(alerts[0].type, B_WARNING_ALERT);
		EXPECT_EQ(alerts[0].text.rfind("data.qvdata not converted: ", 0), 0u) << alerts[0].text;
		EXPECT_NE(alerts[0].text.find(c.told), std::string::npos) << alerts[0].text;
		EXPECT_TRUE(conversion->Failed());
	}
	// Nothing stops the next attempt.
	alerts.clear();
	Drop({"data.qvdata"});
	EXPECT_TRUE(alerts.empty());
	EXPECT_EQ(SetCount(dir + "/data.qvdata"), 2);
}

// An exception out of the mapping leaves the files as a failure does.
TEST_F(ConversionAlertsTest, AnExceptionWhileWritingGivesTheNameBack)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/data.qvdata", 1, 3));
	std::string oldBytes = ReadFile(dir + "/data.qvdata");
	std::vector<std::unique_ptr<QVOldData>> sets;
	std::string why;
	entry_ref ref(dir.c_str(), "data.qvdata");
	ASSERT_EQ(ReadOldSets(&ref, &sets, &why), B_OK);
	auto throwing = [](QVOldData*) -> QVData* { throw std::bad_alloc(); };
	EXPECT_THROW(WriteVersion2File(&ref, sets, throwing), std::bad_alloc);
	EXPECT_EQ(ReadFile(dir + "/data.qvdata"), oldBytes);
	EXPECT_EQ(EntriesIn(dir), std::vector<std::string>{"data.qvdata"});
}

// A type attribute that cannot be written is reported; the file is converted
// and still known by its magic.
TEST_F(ConversionAlertsTest, AnUnwrittenTypeIsReported)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/data.qvdata", 1, 3));
	{
		ScopedVariable fault("QV_FAIL_XATTR", "user.mime_type");
		Drop({"data.qvdata"});
	}
	EXPECT_EQ(SetCount(dir + "/data.qvdata"), 1);
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].type, B_INFO_ALERT);
	EXPECT_EQ(alerts[0].text, "data.qvdata converted, but its type could not be written "
	                          "(unsupported); it is still known as a version-2 data file by "
	                          "its content");
	EXPECT_FALSE(conversion->Failed());
	entry_ref ref(dir.c_str(), "data.qvdata");
	EXPECT_EQ(CheckFileType(&ref), kFileOtherType);
}

// A temporary file nobody holds any more was left by a killed run and goes;
// one that is being written stays.
TEST_F(ConversionAlertsTest, AKilledRunsTemporaryFileIsRemoved)
{
	std::string stale = dir + "/" + kTemporaryPrefix + "4000000";
	std::string held = dir + "/" + kTemporaryPrefix + "4000001";
	WriteFile(stale, "2vFD");
	WriteFile(held, "2vFD");
	int fd = open(held.c_str(), O_RDONLY);
	ASSERT_EQ(flock(fd, LOCK_EX), 0);
	ASSERT_TRUE(WriteOldMessageFile(dir + "/data.qvdata", 1, 3));
	Drop({"data.qvdata"});
	close(fd);
	EXPECT_FALSE(Exists(stale));
	EXPECT_TRUE(Exists(held));
	EXPECT_EQ(SetCount(dir + "/data.qvdata"), 1);
}

// Any name that leaves room for ".old" converts, whatever the temporary name;
// the new file has the old one's permissions.
TEST_F(ConversionAlertsTest, LongNamesConvertAndPermissionsCarryOver)
{
	const struct
	{
		size_t length;
		mode_t mode;
	} cases[] = {{239, 0600}, {251, 0640}, {20, 0604}};
	for (const auto& c : cases) {
		std::string name = std::string(c.length - 7, 'n') + ".qvdata";
		SCOPED_TRACE(name.size());
		std::string path = dir + "/" + name;
		ASSERT_TRUE(WriteOldMessageFile(path, 1, 2));
		ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
		alerts.clear();
		Drop({name});
		EXPECT_TRUE(alerts.empty());
		EXPECT_EQ(SetCount(path), 1);
		EXPECT_TRUE(Exists(path + ".old"));
		struct stat info;
		ASSERT_EQ(stat(path.c_str(), &info), 0);
		EXPECT_EQ(info.st_mode & 07777, c.mode);
	}
}

// A record whose field count its values do not bear out stops the file's
// conversion, which would lose it: the file keeps its name, the user learns
// which record it is, and a small file costs little however large the count.
TEST_F(ConversionAlertsTest, ARecordWithALyingFieldCountStopsTheConversion)
{
	BMessage set = OldSetArchive(3);
	BMessage lying('QVDr');
	lying.AddString("class", "QVDataRec");
	lying.AddInt16("drnumf", 32767);
	lying.AddData("drdata", B_ANY_TYPE, "12345678", 8, true);
	lying.AddBool("drvalid", true);
	for (int i = 0; i < 2000; i++)
		set.AddMessage("qvrecs", &lying);
	BMessage file('QVda');
	file.AddMessage("qvdataset", &set);
	file.AddMessage("qvdataset", &set);
	WriteMessageFile(dir + "/lying.qvdata", file);
	std::string oldBytes = ReadFile(dir + "/lying.qvdata");

	Drop({"lying.qvdata"});
	EXPECT_EQ(ReadFile(dir + "/lying.qvdata"), oldBytes);
	EXPECT_FALSE(Exists(dir + "/lying.qvdata.old"));
	ASSERT_EQ(alerts.size(), 1u);
	EXPECT_EQ(alerts[0].text, "lying.qvdata not converted, the file keeps its name: data set 1, "
	                          "record 3 declares 32767 fields but holds 1 values and 1 valid "
	                          "flags");
	EXPECT_TRUE(conversion->Failed());
}

} // namespace
