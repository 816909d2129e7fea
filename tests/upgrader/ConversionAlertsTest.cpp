// The converter's flow in process: what each dropped entry gets, read from the
// alerts it shows (recorded instead of shown) and the files it leaves.
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BAlert.h"
#include "DataModel.h"
#include "E2EUtil.h"
#include "OldMessageFile.h"
#include "QVDataConversion.h"

namespace {

bool Exists(const std::string& path)
{
	struct stat info;
	return lstat(path.c_str(), &info) == 0;
}

class ConversionAlertsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		// A private roster folder for the application object.
		session = std::make_unique<e2e::Session>(false);
		dir = session->Dir();
		set_alert_hook([this](const alert_record& alert) {
			alerts.push_back(alert);
			return int32(0);
		});
		conversion = std::make_unique<QVDataConversion>();
	}
	void TearDown() override
	{
		conversion.reset();
		set_alert_hook(nullptr);
		session.reset();
	}

	void Drop(const std::vector<std::string>& names)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& name : names) {
			entry_ref ref(dir.c_str(), name.c_str());
			refs.AddRef("refs", &ref);
		}
		conversion->RefsReceived(&refs);
	}

	std::unique_ptr<e2e::Session> session;
	std::string dir;
	std::vector<alert_record> alerts;
	std::unique_ptr<QVDataConversion> conversion;
};

// A version-2 file is of another type; a folder named as an old file has the
// old type but cannot be opened as a file; an entry that does not exist is
// passed over without a word; the old file among them is still converted.
TEST_F(ConversionAlertsTest, EachEntryGetsItsAlertAndTheOldFileIsConverted)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/good.qvdata", 2, 3));
	e2e::WriteMessage(BMessage('keep'), dir + "/newer.qvd2");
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
	EXPECT_EQ(e2e::ReadFile(dir + "/good.qvdata").substr(0, 4), "2vFD");
	EXPECT_FALSE(Exists(dir + "/folder.qvdata.old"));
	EXPECT_FALSE(Exists(dir + "/newer.qvd2.old"));
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

// Nothing readable in the file (no sets, or a message cut short), or its
// ".old" name taken: no alert, nothing renamed or written.
TEST_F(ConversionAlertsTest, FilesThatConvertNothingStaySilent)
{
	e2e::WriteMessage(BMessage('QVda'), dir + "/empty.qvdata");
	ASSERT_TRUE(WriteOldMessageFile(dir + "/whole.qvdata", 1, 5));
	std::string whole = e2e::ReadFile(dir + "/whole.qvdata");
	WriteBytes(dir + "/cut.qvdata", whole.substr(0, whole.size() - 1));
	ASSERT_TRUE(WriteOldMessageFile(dir + "/taken.qvdata", 1, 1));
	e2e::WriteMessage(BMessage('keep'), dir + "/taken.qvdata.old");
	std::string takenBytes = e2e::ReadFile(dir + "/taken.qvdata");

	Drop({"empty.qvdata", "cut.qvdata", "taken.qvdata"});

	EXPECT_TRUE(alerts.empty());
	EXPECT_FALSE(Exists(dir + "/empty.qvdata.old"));
	EXPECT_FALSE(Exists(dir + "/cut.qvdata.old"));
	EXPECT_EQ(e2e::ReadFile(dir + "/taken.qvdata"), takenBytes);
}

// Only the message at the start of the file is read; bytes after it do not
// stop the conversion.
TEST_F(ConversionAlertsTest, BytesAfterTheMessageAreIgnored)
{
	ASSERT_TRUE(WriteOldMessageFile(dir + "/padded.qvdata", 1, 2));
	WriteBytes(dir + "/padded.qvdata", e2e::ReadFile(dir + "/padded.qvdata") + "trailing");
	Drop({"padded.qvdata"});
	EXPECT_TRUE(alerts.empty());
	EXPECT_EQ(e2e::ReadFile(dir + "/padded.qvdata").substr(0, 4), "2vFD");
}

} // namespace
