// qvmsg on version-2 data files, run as the real program.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datamodel/gen2/QVDataFile.h"
#include "tests/common/Programs.h"
#include "tests/datamodel/DataModelTestUtil.h"

namespace {

// Writes a set to a temporary data file through QVDataFile, runs the qvmsg binary on it and checks
// the exit code, the error text and what it prints. The JSON is parsed and compared with the set
// still in memory, while the dump is only searched for a line. Process ids in the file names keep
// parallel runs apart.
const std::string kQvmsg = std::string(QV_BINARY_DIR) + "/tools/qvmsg/qvmsg";

TEST(QvmsgDataFile, JsonAndDumpShowTheSets)
{
	std::string path =
	    std::filesystem::temp_directory_path() / ("qvmsg-" + std::to_string(getpid()) + ".qvd2");
	std::unique_ptr<QVData> set(test::MakeSet("Trial", {"Dose", "Weight"}, {{1.5f, 60}, {2, 71}}));
	QVDataType* wide = new QVDataType(B_DOUBLE_TYPE);
	wide->SetFieldName("Exact");
	set->AddField(wide);
	// Only record 0 gets a value in the added field, so the same slot of record 1 must come out as
	// not valid.
	set->DataRecord(0)->SetFieldValue(2, 0.1);
	set->SetXYZFields(0, 1, -1);
	set->DataRecord(1)->SetDataStatus(eDataMarked);
	{
		// The block ends the life of the file object before qvmsg, a separate process, opens the
		// path.
		QVDataFile file(path.c_str());
		file.Clear();
		ASSERT_EQ(file.AddData(set.get(), true), B_OK);
	}

	std::string out, errors;
	ASSERT_EQ(RunProgram({kQvmsg, "json", path}, &errors, &out), 0) << errors;
	EXPECT_EQ(errors, "");
	nlohmann::json file = nlohmann::json::parse(out);
	EXPECT_EQ(file["magic"], "DFv2");
	EXPECT_EQ(file["count"], 1);
	EXPECT_EQ(file["table"].size(), 8u);
	EXPECT_EQ(file["table"][0], 88);
	EXPECT_EQ(file["end"], std::filesystem::file_size(path));
	const nlohmann::json& first = file["sets"][0];
	EXPECT_EQ(first["key"], set->Key());
	EXPECT_EQ(first["name"], "Trial");
	EXPECT_EQ(first["x"], 0);
	EXPECT_EQ(first["y"], 1);
	// Compares the whole object, so a missing or additional member fails too.
	EXPECT_EQ(
	    first["types"][2],
	    (nlohmann::json{{"name", "Exact"}, {"kind", "DBLE"}, {"precision", 4}, {"format", 0}}));
	const nlohmann::json& record = first["records"][1];
	EXPECT_EQ(record["key"], set->DataRecord(1)->Key());
	EXPECT_EQ(record["status"], 1);
	EXPECT_EQ(record["color"], (nlohmann::json{255, 0, 0, 0}));
	EXPECT_EQ(record["slots"][1]["value"], 71.0);
	// 71 as a float is 0x428E0000; its bytes stand lowest first, and four zero bytes fill the
	// 8-byte slot.
	EXPECT_EQ(record["slots"][1]["hex"], "00008e4200000000");
	EXPECT_FALSE(record["slots"][2]["valid"]);
	// Holds only if the value stays a double throughout: 0.1 passed through a float would differ.
	EXPECT_EQ(first["records"][0]["slots"][2]["value"], 0.1);

	EXPECT_EQ(RunProgram({kQvmsg, "dump", path}, &errors, &out), 0) << errors;
	EXPECT_NE(out.find("name: \"Weight\""), std::string::npos) << out;

	std::string cut = path + ".cut";
	std::filesystem::copy_file(path, cut);
	// Forty bytes leave the file incomplete, which must give exit code 1 and a message, not
	// partial success.
	std::filesystem::resize_file(cut, 40);
	EXPECT_EQ(RunProgram({kQvmsg, "json", cut}, &errors, &out), 1);
	EXPECT_NE(errors.find("cut short"), std::string::npos) << errors;
	std::filesystem::remove(path);
	std::filesystem::remove(cut);
}

// Set, field and record names as an old file may hold them, in Latin-1: the
// JSON parses and holds their bytes' hex form; the tree prints.
TEST(QvmsgDataFile, NamesThatAreNotUtf8)
{
	std::string path = std::filesystem::temp_directory_path() /
	                   ("qvmsg-latin1-" + std::to_string(getpid()) + ".qvd2");
	std::unique_ptr<QVData> set(test::MakeSet("Caf\xe9 runs", {"D\xf6se"}, {{1.5f}}));
	// Split because c is a hex digit and would be read as part of the \xe9 escape.
	set->DataRecord(0)->SetRecordName("r\xe9"
	                                  "cord");
	{
		QVDataFile file(path.c_str());
		file.Clear();
		ASSERT_EQ(file.AddData(set.get(), true), B_OK);
	}
	std::string out, errors;
	ASSERT_EQ(RunProgram({kQvmsg, "json", path}, &errors, &out), 0) << errors;
	EXPECT_EQ(errors, "");
	nlohmann::json file = nlohmann::json::parse(out);
	const nlohmann::json& first = file["sets"][0];
	// Byte e9 would open a three-byte UTF-8 sequence, but 20, a space, follows it. The whole name
	// is therefore given in hex, its ASCII letters included.
	EXPECT_EQ(first["name"], (nlohmann::json{{"hex", "436166e92072756e73"}}));
	EXPECT_EQ(first["types"][0]["name"], (nlohmann::json{{"hex", "44f67365"}}));
	EXPECT_EQ(first["records"][0]["name"], (nlohmann::json{{"hex", "72e9636f7264"}}));

	EXPECT_EQ(RunProgram({kQvmsg, "dump", path}, &errors, &out), 0) << errors;
	EXPECT_NE(out.find("    hex: \"436166e92072756e73\"\n"), std::string::npos) << out;
	std::filesystem::remove(path);
}

} // namespace
