// qvmsg as a user runs it: files in, text and files out, one line on a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/support/BMessage.h"
#include "tests/common/MessageFiles.h"
#include "tests/common/Programs.h"
#include "tests/common/TempFolder.h"

namespace {

// Runs the qvmsg executable on small messages and checks its exit status, both output streams and
// the files it writes. A test builds a BMessage, flattens it into a folder of its own, then hands
// the file to the json or dump command. The JSON text is fed back through build, and the result is
// compared with the first file byte for byte. The remaining checks give qvmsg input it has to
// refuse, and expect status 1 with a complaint on stderr.
struct Result
{
	int status;
	std::string out;
	std::string err;
};

class QvmsgTest : public ::testing::Test
{
protected:
	// qvmsg with `arguments`, reading `stdinText` on its stdin.
	static Result Qvmsg(std::vector<std::string> arguments, const std::string& stdinText = "")
	{
		// The program's path has to come first in the list. The vector is a copy, so the caller's
		// arguments stay as they were.
		arguments.insert(arguments.begin(), std::string(QV_BINARY_DIR) + "/tools/qvmsg/qvmsg");
		Result result;
		// RunProgram takes the stderr string before the stdout one, the reverse of their order in
		// Result; swapping them would still compile.
		result.status = RunProgram(arguments, &result.err, &result.out, stdinText);
		return result;
	}

	std::string WriteMessage(const BMessage& message, const char* name) const
	{
		// The bytes returned are the very ones written, so a test can later compare a rebuilt file
		// with them.
		std::string bytes = FlatBytes(message);
		WriteFile(fFolder / name, bytes);
		return bytes;
	}

	// GoogleTest makes a new fixture for each test, so tests can reuse file names without meeting
	// each other's files.
	TempFolder fFolder;
};

} // namespace

TEST_F(QvmsgTest, JsonAndBuildGiveBackTheSameBytes)
{
	BMessage record('QVrc');
	record.AddInt64("reckey", 9007199254740993LL); // not exact in a double
	record.AddString("recname", "caf\xc3\xa9");
	record.AddString("odd", "\xff\xfe bytes");
	// Adding under one name again appends an item, so "value" is a single field of four floats.
	record.AddFloat("value", 0.1f);
	record.AddFloat("value", 1.0999998f);
	float nan = std::numeric_limits<float>::quiet_NaN();
	// NaN is unequal to itself; comparing whole files as bytes at the end still covers it.
	record.AddFloat("value", nan);
	record.AddFloat("value", -std::numeric_limits<float>::infinity());
	record.AddDouble("precise", 1.0 / 3.0);
	record.AddBool("ok", true);
	record.AddPoint("where", BPoint(40, 120));
	record.AddRect("frame", BRect(40, 80, 100, 120));
	record.AddInt16("stat", -3);
	record.AddInt8("byte", -128);
	// The 45 bytes after 1, 2, 3 are zero and must survive the round trip too.
	uint8 block[48] = {1, 2, 3};
	record.AddData("typedata", B_ANY_TYPE, block, sizeof(block));
	record.AddData("raw", B_RAW_TYPE, "abc", 3, false);
	BMessage top(0x01020304); // not printable: the what code is a number
	top.AddMessage("qvrecs", &record);
	top.AddMessage("qvrecs", &record);
	top.AddInt32("count", 2);
	std::string original = WriteMessage(top, "in.msg");

	Result json = Qvmsg({"json", fFolder / "in.msg"});
	// Stops here on failure, so that build is not fed the output of a failed run.
	ASSERT_EQ(json.status, 0) << json.err;
	EXPECT_NE(json.out.find("\"reckey\""), std::string::npos);
	EXPECT_NE(json.out.find("9007199254740993"), std::string::npos);
	// 0x01020304 is 1 * 16777216 + 2 * 65536 + 3 * 256 + 4 = 16909060.
	EXPECT_NE(json.out.find("\"what\": 16909060"), std::string::npos);
	EXPECT_NE(json.out.find("\"nan\""), std::string::npos);
	EXPECT_NE(json.out.find("\"hex\": \"fffe206279746573\""), std::string::npos);

	Result build = Qvmsg({"build", "-", fFolder / "out.msg"}, json.out);
	ASSERT_EQ(build.status, 0) << build.err;
	EXPECT_EQ(ReadFile(fFolder / "out.msg"), original);
}

TEST_F(QvmsgTest, DumpShowsTheTree)
{
	BMessage inner('QVrc');
	inner.AddString("recname", "run 1");
	BMessage top('QVda');
	top.AddMessage("qvdataset", &inner);
	top.AddInt32("n", 1);
	top.AddInt32("n", 2);
	WriteMessage(top, "tree.msg");
	Result dump = Qvmsg({"dump", fFolder / "tree.msg"});
	ASSERT_EQ(dump.status, 0) << dump.err;
	// A lone string stays on its field's line, while two integers get an indexed line each. A
	// nested message goes below its index even when alone, and each level indents by two more
	// spaces.
	EXPECT_EQ(dump.out, "'QVda'\n"
	                    "  qvdataset 'MSGG' [1]\n"
	                    "    [0]\n"
	                    "      'QVrc'\n"
	                    "        recname 'CSTR' [1] \"run 1\"\n"
	                    "  n 'LONG' [2]\n"
	                    "    [0] 1\n"
	                    "    [1] 2\n");
}

// "dup" holding 1, then "dup" holding 2 and 3: each field shows its own items.
TEST_F(QvmsgTest, FieldsThatShareANameShowTheirOwnItems)
{
	// A stored file is needed because adding "dup" again to a BMessage would extend the first
	// field instead of making a second.
	std::string fixture =
	    std::string(QV_SOURCE_DIR) + "/tests/data/malformed/message-duplicate-names.msg";
	Result dump = Qvmsg({"dump", fixture});
	ASSERT_EQ(dump.status, 0) << dump.err;
	EXPECT_EQ(dump.out, "'QVrc'\n"
	                    "  dup 'LONG' [1] 1\n"
	                    "  dup 'LONG' [2]\n"
	                    "    [0] 2\n"
	                    "    [1] 3\n");

	Result json = Qvmsg({"json", fixture});
	ASSERT_EQ(json.status, 0) << json.err;
	// The inner search finds the first "dup" and the outer one starts a character later. Without a
	// second field this is npos, and the search from there fails the check below.
	size_t second = json.out.find("\"dup\"", json.out.find("\"dup\"") + 1);
	EXPECT_NE(json.out.find("[\n        2,\n        3\n      ]", second), std::string::npos)
	    << json.out;
	// A message built here holds each name once: no silent merge.
	Result build = Qvmsg({"build", "-", fFolder / "again.msg"}, json.out);
	EXPECT_EQ(build.status, 1);
	EXPECT_NE(build.err.find("field \"dup\": a second field of this name"), std::string::npos)
	    << build.err;
}

// Names and strings that are not UTF-8 print as their bytes' hex form in JSON
// and escaped in the tree, and build back to the same bytes.
TEST_F(QvmsgTest, TextThatIsNotUtf8PrintsAndBuildsBack)
{
	BMessage inner('QVrc');
	inner.AddString("recname", "Caf\xe9 runs");
	// The escape ends at the "s", which is no hex digit; a letter from a to f there would be read
	// as part of it.
	inner.AddInt32("D\xf6se", 4);
	BMessage top('QVda');
	top.AddMessage("s\xe9ts", &inner);
	std::string original = WriteMessage(top, "latin1.msg");

	Result json = Qvmsg({"json", fFolder / "latin1.msg"});
	ASSERT_EQ(json.status, 0) << json.err;
	EXPECT_NE(json.out.find("\"hex\": \"44f67365\""), std::string::npos) << json.out;
	EXPECT_NE(json.out.find("\"hex\": \"436166e92072756e73\""), std::string::npos);
	Result build = Qvmsg({"build", "-", fFolder / "back.msg"}, json.out);
	ASSERT_EQ(build.status, 0) << build.err;
	EXPECT_EQ(ReadFile(fFolder / "back.msg"), original);

	Result dump = Qvmsg({"dump", fFolder / "latin1.msg"});
	ASSERT_EQ(dump.status, 0) << dump.err;
	// The doubled backslash expects the four characters \xe9 in the output, not the byte itself.
	// The escaped name is quoted, while the plain recname is not.
	EXPECT_NE(dump.out.find("  \"s\\xe9ts\" 'MSGG' [1]\n"), std::string::npos) << dump.out;
	EXPECT_NE(dump.out.find("recname 'CSTR' [1] \"Caf\\xe9 runs\"\n"), std::string::npos);
}

TEST_F(QvmsgTest, BadInputGetsOneLineAndNoOutputFile)
{
	WriteFile(fFolder / "text.msg", "this is not a message at all");
	Result notMessage = Qvmsg({"dump", fFolder / "text.msg"});
	EXPECT_EQ(notMessage.status, 1);
	EXPECT_EQ(notMessage.out, "");
	// Position 0 means that the line begins with the file's path.
	EXPECT_EQ(notMessage.err.find((fFolder / "text.msg") + ": "), 0u) << notMessage.err;
	EXPECT_EQ(std::count(notMessage.err.begin(), notMessage.err.end(), '\n'), 1);

	Result missing = Qvmsg({"json", fFolder / "absent.msg"});
	EXPECT_EQ(missing.status, 1);
	EXPECT_NE(missing.err.find("absent.msg: "), std::string::npos);

	// Each input breaks a different rule: the syntax, a what code of three characters, 40000 in a
	// 16-bit field that ends at 32767, an empty item list, and a nested message without "fields".
	struct
	{
		const char* json;
		const char* complaint;
	} cases[] = {
	    {"{not json", "not valid JSON"},
	    {R"({"what": "QVd", "fields": []})", "four characters"},
	    {R"({"what": 1, "fields": [{"name": "n", "type": "SHRT", "items": [40000]}]})",
	     "field \"n\": item 0: expected an integer that fits"},
	    {R"({"what": 1, "fields": [{"name": "n", "type": "LONG", "items": []}]})",
	     "at least one item"},
	    {R"({"what": 1, "fields": [{"name": "m", "type": "MSGG", "items": [{"what": 2}]}]})",
	     "field \"m\": item 0: expected"},
	};
	for (const auto& c : cases) {
		Result build = Qvmsg({"build", "-", fFolder / "never.msg"}, c.json);
		EXPECT_EQ(build.status, 1) << c.json;
		EXPECT_NE(build.err.find(c.complaint), std::string::npos) << build.err;
		// All cases share this output name, so a file left by one would fail the later ones as
		// well.
		EXPECT_FALSE(Exists(fFolder / "never.msg")) << c.json;
	}
}
