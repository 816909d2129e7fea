// qvimport --send from a statistics file and from an SQLite query: the sets
// reach a program registered as freqchart (qvsend listening in its place)
// exactly as a CSV's do.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "platform/app/BRoster.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/PrivateUserFolders.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"
#include "tests/common/Waiting.h"
#include "tests/qvimport/StatisticsFiles.h"

namespace {

// Runs the real qvimport against a listening qvsend and checks what arrives. One listener serves
// both imports and saves each message it receives as a numbered file, so the survey's sets must
// land in 0001.msg before the query's land in 0002.msg. After each import the test waits for the
// expected file, then SetNames rebuilds the sets from it and gives their names in message order.
const std::string kQvimport = QV_BINARY_DIR "/tools/qvimport/qvimport";
const std::string kQvsend = QV_BINARY_DIR "/tools/qvsend/qvsend";

// The names of the sets of the message the listener saved as `file`.
std::vector<std::string> SetNames(const std::string& file)
{
	RegisterDataModelClasses();
	BMessage sets;
	EXPECT_TRUE(ReadMessageFile(file, &sets)) << file;
	EXPECT_EQ(sets.what, uint32(kMsgDataSets));
	std::vector<std::string> names;
	BMessage archive;
	// FindMessage fails at the first index past the last set, which ends the loop; a message
	// without sets gives an empty list.
	for (int32 i = 0; sets.FindMessage(kDataSetField, i, &archive) == B_OK; i++)
		names.emplace_back(QVData(&archive).SetName());
	return names;
}

TEST(SourcesE2ETest, SetsFromAStatisticsFileAndAQueryAreSent)
{
	PrivateUserFolders userFolders;
	ChildPrograms programs;
	TempFolder folder;
	TempFolder received;
	pid_t listener = programs.Start({kQvsend, "--listen", kFreqchartSignature, received.Path()});
	// The listener has to be in the roster before anything is sent to freqchart, and comparing
	// with its process id rules out another program running under that signature.
	ASSERT_TRUE(WaitUntil([&] { return BRoster().TeamFor(kFreqchartSignature) == listener; }));

	std::string survey = folder / "survey.sav";
	ASSERT_TRUE(WriteFile(survey, StatisticsFileBytes(kFormatSav, SurveyFile(kFormatSav))));
	std::string errors;
	ASSERT_EQ(RunProgram({kQvimport, "--by", "sex", "--send", "freqchart", survey}, &errors), 0)
	    << errors;
	ASSERT_TRUE(WaitUntil([&] { return Exists(received / "0001.msg"); }));
	EXPECT_EQ(SetNames(received / "0001.msg"), (std::vector<std::string>{"male", "female"}));

	std::string database = folder / "lab.db";
	sqlite3* db = nullptr;
	ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
	ASSERT_EQ(sqlite3_exec(db,
	                       "CREATE TABLE t (site TEXT, ph REAL); INSERT INTO t VALUES "
	                       "('weir', 7.1), ('ford', 6.8), ('weir', 7.3);",
	                       nullptr, nullptr, nullptr),
	          SQLITE_OK);
	sqlite3_close(db);
	ASSERT_EQ(RunProgram({kQvimport, "--sqlite", database, "--query", "SELECT * FROM t", "--by",
	                      "site", "--send", "freqchart"},
	                     &errors),
	          0)
	    << errors;
	ASSERT_TRUE(WaitUntil([&] { return Exists(received / "0002.msg"); }));
	// Sets come in the order their groups first appear: the rows read weir, ford, weir, so the
	// third row joins the first set.
	EXPECT_EQ(SetNames(received / "0002.msg"), (std::vector<std::string>{"weir", "ford"}));
}

} // namespace
