// Every write, fsync and rename of a version-2 file's growth and of a
// conversion failing in turn, with ENOSPC and with EIO: the old file keeps its
// bytes, nothing half-written takes the final name, and the user is told.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "datamodel/gen2/QVDataFile.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Recorders.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WriteFaults.h"
#include "tests/upgrader/OldMessageFile.h"
#include "upgrader/QVDataConversion.h"
#include "upgrader/QVOldData.h"
#include "upgrader/UpgradeFiles.h"

namespace {

// Sets large enough that each takes several writes of the file's buffer.
const int kRecords = 6000;

// The version-2 sets of an old file of `count` sets.
std::vector<std::unique_ptr<QVData>> ConvertedSets(const std::string& folder, int count)
{
	std::vector<std::unique_ptr<QVData>> converted;
	std::string path = folder + "/source.qvdata";
	if (!WriteOldMessageFile(path, count, kRecords))
		return converted;
	std::vector<std::unique_ptr<QVOldData>> sets;
	std::string why;
	entry_ref ref(folder.c_str(), "source.qvdata");
	if (ReadOldSets(&ref, &sets, &why) != B_OK)
		return converted;
	for (const auto& old : sets)
		converted.emplace_back(QVDataConversion::ConvertSet(old.get()));
	unlink(path.c_str());
	return converted;
}

// A set added to a version-2 file that holds two: a failure leaves the file's
// bytes as they were and the same file object adds the set once the disk
// takes it. The caller learns of it by the status (the converter turns it
// into its alert, below).
TEST(WriteFaultTest, AFailedSetLeavesTheVersion2FileAsItWas)
{
	RegisterDataModelClasses();
	TempFolder folder;
	std::vector<std::unique_ptr<QVData>> sets = ConvertedSets(folder.Path(), 3);
	ASSERT_EQ(sets.size(), 3u);
	std::string path = folder / "data.qvd2";
	{
		QVDataFile file(path.c_str());
		file.Clear();
		ASSERT_EQ(file.AddData(sets[0].get(), true), B_OK);
		ASSERT_EQ(file.AddData(sets[1].get(), true), B_OK);
	}
	std::string before = ReadFile(path);
	std::unique_ptr<QVDataFile> file;
	status_t status = B_OK;
	long calls = WalkWriteFaults(
	    folder.Path(),
	    [&] {
		    WriteFile(path, before);
		    file = std::make_unique<QVDataFile>(path.c_str());
		    ASSERT_EQ(file->InitCheck(), B_OK);
	    },
	    [&] { status = file->AddData(sets[2].get(), true); },
	    [&](const std::string&) {
		    EXPECT_NE(status, B_OK);
		    EXPECT_TRUE(ReadFile(path) == before) << "the file changed";
		    EXPECT_EQ(file->CountSets(), 2);
		    ASSERT_EQ(file->AddData(sets[2].get(), true), B_OK);
		    QVDataFile again(path.c_str());
		    ASSERT_EQ(again.InitCheck(), B_OK);
		    ASSERT_EQ(again.CountSets(), 3);
		    std::unique_ptr<QVData> third(again.GetSet(2));
		    ASSERT_NE(third, nullptr);
		    EXPECT_EQ(third->NumRecords(), kRecords);
	    });
	EXPECT_GE(calls, 3) << "the set and the header";
}

// An old file of two large sets dropped on the converter, in a folder of its
// own, with the alerts recorded.
class ConversionFaultTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterDataModelClasses();
		ASSERT_TRUE(WriteOldMessageFile(path, 2, kRecords));
		oldBytes = ReadFile(path);
	}
	void TearDown() override { conversion.reset(); }

	// The folder as it was before the first drop, and a new application.
	void Prepare()
	{
		for (const std::string& name : EntriesIn(dir))
			unlink((dir + "/" + name).c_str());
		WriteFile(path, oldBytes);
		recorder.alerts.clear();
		// One single-launch application at a time: the old one goes first.
		conversion.reset();
		conversion = std::make_unique<QVDataConversion>();
	}
	void Drop()
	{
		BMessage refs(B_REFS_RECEIVED);
		entry_ref ref(dir.c_str(), "data.qvdata");
		refs.AddRef("refs", &ref);
		conversion->RefsReceived(&refs);
	}
	// The one alert, which says the file was not converted.
	std::string FailureAlert()
	{
		if (recorder.alerts.size() != 1u)
			return std::to_string(recorder.alerts.size()).append(" alerts");
		const alert_record& alert = recorder.alerts[0];
		EXPECT_EQ(alert.title, "Conversion");
		EXPECT_EQ(alert.type, B_WARNING_ALERT);
		EXPECT_EQ(alert.text.rfind("data.qvdata not converted: ", 0), 0u) << alert.text;
		EXPECT_TRUE(conversion->Failed());
		return alert.text;
	}

	PrivateUserFolders userFolders;
	TempFolder folder;
	std::string dir = folder.Path();
	std::string path = dir + "/data.qvdata";
	std::string oldBytes;
	AlertRecorder recorder;
	std::unique_ptr<QVDataConversion> conversion;
};

// A conversion failing at any of its calls: the old file is back under its
// name with its bytes, no temporary file stays, and one alert says the file
// was not converted.
TEST_F(ConversionFaultTest, AFailedConversionGivesTheOldFileBackAndSaysSo)
{
	long calls = WalkWriteFaults(
	    dir, [&] { Prepare(); }, [&] { Drop(); },
	    [&](const std::string&) {
		    EXPECT_EQ(EntriesIn(dir), std::vector<std::string>{"data.qvdata"});
		    EXPECT_TRUE(ReadFile(path) == oldBytes) << "the old file changed";
		    EXPECT_NE(FailureAlert().find("not converted"), std::string::npos);
	    });
	EXPECT_GE(calls, 6) << "two renames, the header twice, the sets, the flush";
}

// When the new file cannot take the name and giving the old one its name back
// fails too, the old file stays whole as data.qvdata.old, nothing else is
// left, and the alert says where it is.
TEST_F(ConversionFaultTest, AnOldFileThatCannotGetItsNameBackIsNamedInTheAlert)
{
	Prepare();
	// The last two calls: the old file to ".old", the new one to the name.
	long calls = CountWriteCalls(dir, [&] { Drop(); });
	Prepare();
	std::string failed;
	{
		WriteFaults faults(dir, calls, EIO, calls + 1);
		Drop();
		failed = faults.Failed();
	}
	SCOPED_TRACE(failed);
	EXPECT_EQ(failed.rfind("rename of " + dir + "/" + kTemporaryPrefix, 0), 0u)
	    << "the last call was not the new file's rename";
	EXPECT_NE(failed.find(", then rename of " + path + ".old"), std::string::npos)
	    << "the next call was not the rename back";
	EXPECT_EQ(EntriesIn(dir), std::vector<std::string>{"data.qvdata.old"});
	EXPECT_TRUE(ReadFile(path + ".old") == oldBytes) << "the old file changed";
	EXPECT_NE(FailureAlert().find("the old file could not get its name back and is "
	                              "data.qvdata.old"),
	          std::string::npos);
}

} // namespace
