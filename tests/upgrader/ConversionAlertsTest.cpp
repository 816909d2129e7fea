// The converter's flow in process: what each dropped entry gets, read from the
// alerts it shows (recorded instead of shown) and the files it leaves.
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BAlert.h"
#include "DataModel.h"
#include "MessageFiles.h"
#include "OldMessageFile.h"
#include "PrivateUserFolders.h"
#include "QVDataConversion.h"
#include "Recorders.h"
#include "TempFolder.h"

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

// A version-2 file is of another type; a folder named as an old file has the
// old type but cannot be opened as a file; an entry that does not exist is
// passed over without a word; the old file among them is still converted.
TEST_F(ConversionAlertsTest, EachEntryGetsItsAlertAndTheOldFileIsConverted)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/good.qvdata", 2, 3));
	WriteMessageFile(dir + "/newer.qvd2", BMessage('keep'));
	ASSERT_EQ(mkdir((dir + "/folder.qvdata").c_str(), 0700), 0);

	Drop({"newer.qvd2", "folder.qvdata", "missing.qvdata", "good.qvdata"});

	ASSERT_EQ(alerts.size(), 2u);
	EXPECT_EQ(alerts[0].title, "theAlert");
	EXPECT_EQ(alerts[0].text, "Not A Recognized FileType");
	EXPECT_EQ(alerts[1].title, "OFile");
	EXPECT_EQ(alerts[1].text, "Can't Open The File");
	for (const alert_record& alert : alerts) {
		EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
		EXPECT_EQ(alert.type, B_INFO_ALERT);
	}
	EXPECT_TRUE(Exists(dir + "/good.qvdata.old"));
	EXPECT_EQ(ReadFile(dir + "/good.qvdata").substr(0, 4), "2vFD");
	EXPECT_FALSE(Exists(dir + "/folder.qvdata.old"));
	EXPECT_FALSE(Exists(dir + "/newer.qvd2.old"));
}

// Nothing readable in the file (no sets, or a message cut short), or its
// ".old" name taken: no alert, nothing renamed or written.
TEST_F(ConversionAlertsTest, FilesThatConvertNothingStaySilent)
{
	WriteMessageFile(dir + "/empty.qvdata", BMessage('QVda'));
	ASSERT_TRUE(WriteOldMessageFile(dir + "/whole.qvdata", 1, 5));
	std::string whole = ReadFile(dir + "/whole.qvdata");
	WriteFile(dir + "/cut.qvdata", whole.substr(0, whole.size() - 1));
	ASSERT_TRUE(WriteOldMessageFile(dir + "/taken.qvdata", 1, 1));
	WriteMessageFile(dir + "/taken.qvdata.old", BMessage('keep'));
	std::string takenBytes = ReadFile(dir + "/taken.qvdata");

	Drop({"empty.qvdata", "cut.qvdata", "taken.qvdata"});

	EXPECT_TRUE(alerts.empty());
	EXPECT_FALSE(Exists(dir + "/empty.qvdata.old"));
	EXPECT_FALSE(Exists(dir + "/cut.qvdata.old"));
	EXPECT_EQ(ReadFile(dir + "/taken.qvdata"), takenBytes);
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

} // namespace
