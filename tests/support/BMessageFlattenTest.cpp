// The flattened form: exact bytes, order, the mini form, and refusal of
// anything that does not add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/support/BMessage.h"
#include "platform/support/MessageReader.h"

// Pins down the flattened form of a message byte by byte, then damages such bytes to see what
// Unflatten refuses and what it says. Messages are flattened into a vector, patched in place and,
// where the header changed, given a fresh checksum, so that the reader gets as far as the intended
// fault. The offsets rest on the layout that the exact-bytes test spells out: a 17-byte header,
// the fields, one end byte. Numbers are patched in with memcpy, which supposes a little-endian
// host.
typedef std::vector<uint8> Bytes;

static Bytes Flatten(const BMessage& message)
{
	BMallocIO io;
	// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
	EXPECT_EQ(message.Flatten(&io), B_OK);
	const uint8* p = static_cast<const uint8*>(io.Buffer());
	// The bytes are copied out, since the stream and its buffer end with this call.
	return Bytes(p, p + io.BufferLength());
}

// The checksum, written out again here from its definition rather than shared
// with the code under test.
static void FixChecksum(Bytes& bytes, size_t headerSize = 17)
{
	// The sum starts at byte 8, past the magic and the checksum itself, and reads big-endian
	// words. For the small message below that is 0x62000000 + 0x6b726d4d + 0x01 = 0xcd726d4e,
	// stored as 4e 6d 72 cd.
	uint32 sum = 0;
	size_t i = 8;
	for (; i + 4 <= headerSize; i += 4)
		sum += uint32(bytes[i]) << 24 | uint32(bytes[i + 1]) << 16 | uint32(bytes[i + 2]) << 8 |
		       bytes[i + 3];
	// Both header sizes used here, 17 and 21, leave one byte after the whole words. It is added as
	// a number of its own, in the low bits.
	uint32 rest = 0;
	for (; i < headerSize; i++)
		rest = rest << 8 | bytes[i];
	sum += rest;
	memcpy(&bytes[4], &sum, 4);
}

static BMessage SmallMessage()
{
	BMessage message('Mmrk');
	message.AddInt16("mkstat", 3);
	message.AddString("recname", "ab");
	BMessage nested(1);
	message.AddMessage("sub", &nested);
	return message;
}

TEST(BMessageFlatten, SmallMessageHasTheExactBytes)
{
	const Bytes expected = {
	    // header: magic, checksum, size 98, what 'Mmrk', flags valid
	    0x31, 0x42, 0x4f, 0x46, 0x4e, 0x6d, 0x72, 0xcd, 0x62, 0x00, 0x00, 0x00, 0x6b, 0x72, 0x6d,
	    0x4d, 0x01,
	    // "mkstat": valid|fixed|single, 'SHRT', 2 bytes, the name, 3
	    0x0d, 0x54, 0x52, 0x48, 0x53, 0x02, 0x00, 0x00, 0x00, 0x06, 'm', 'k', 's', 't', 'a', 't',
	    0x03, 0x00,
	    // "recname": valid|single, 'CSTR', 8 bytes: length 3, "ab\0", one pad byte
	    0x09, 0x52, 0x54, 0x53, 0x43, 0x08, 0x00, 0x00, 0x00, 0x07, 'r', 'e', 'c', 'n', 'a', 'm',
	    'e', 0x03, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00,
	    // "sub": valid|single, 'MSGG', 24 bytes: length 18, the empty message of what 1,
	    // two pad bytes
	    0x09, 0x47, 0x47, 0x53, 0x4d, 0x18, 0x00, 0x00, 0x00, 0x03, 's', 'u', 'b', 0x12, 0x00, 0x00,
	    0x00, 0x31, 0x42, 0x4f, 0x46, 0x01, 0x00, 0x00, 0x13, 0x12, 0x00, 0x00, 0x00, 0x01, 0x00,
	    0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
	    // end of the fields
	    0x00};
	BMessage message = SmallMessage();
	// 17 for the header, 18 for "mkstat", 25 for "recname", 37 for "sub" and 1 for the end byte
	// make 98.
	EXPECT_EQ(message.FlattenedSize(), 98);
	EXPECT_EQ(Flatten(message), expected);

	char buffer[98];
	// One byte short of the need is refused, not filled as far as it goes.
	EXPECT_EQ(message.Flatten(buffer, 97), B_BAD_VALUE);
	ASSERT_EQ(message.Flatten(buffer, sizeof(buffer)), B_OK);
	EXPECT_EQ(Bytes(buffer, buffer + 98), expected);

	BMessage back;
	// This form is given no length, so it has to go by the size in the header.
	ASSERT_EQ(back.Unflatten(reinterpret_cast<const char*>(expected.data())), B_OK);
	EXPECT_EQ(back.what, uint32('Mmrk'));
	EXPECT_EQ(back.FindInt16("mkstat", 0), 3);
	EXPECT_STREQ(back.FindString("recname"), "ab");
	BMessage sub;
	ASSERT_EQ(back.FindMessage("sub", &sub), B_OK);
	EXPECT_EQ(sub.what, 1u);
	EXPECT_TRUE(sub.IsEmpty());
}

TEST(BMessageFlatten, FieldsAndItemsKeepTheirOrder)
{
	BMessage message('QVds');
	const char* names[] = {"zeta", "alpha", "mid", "beta"};
	for (int round = 0; round < 3; round++) {
		// Adding round by round makes the later adds return to fields that already exist, and the
		// names are in no sorted order. A value has the round in its tens and the name's length in
		// its ones, so "alpha" holds 5, 15 and 25.
		for (const char* name : names)
			message.AddInt32(name, round * 10 + int32(strlen(name)));
	}
	message.AddString("class", "QVData");
	Bytes flat = Flatten(message);
	BMessage back;
	ASSERT_EQ(back.Unflatten(flat.data(), flat.size()), B_OK);

	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; i < 4; i++) {
		ASSERT_EQ(back.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
		EXPECT_STREQ(name, names[i]);
		EXPECT_EQ(count, 3);
		for (int32 round = 0; round < 3; round++)
			EXPECT_EQ(back.FindInt32(name, round), round * 10 + int32(strlen(name)));
	}
	ASSERT_EQ(back.GetInfo(B_ANY_TYPE, 4, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "class");
	// Equal bytes also cover what the lookups above do not show, such as flags and padding.
	EXPECT_EQ(Flatten(back), flat);
}

TEST(BMessageFlatten, ReadsTheMiniFormAndSkipsWhatTheHeaderAnnounces)
{
	// A mini field gives its data size in one byte instead of four. "n" is not marked single, so a
	// count byte comes before the size; "s" is single and has none.
	Bytes bytes = {0x31, 0x42, 0x4f, 0x46, 0, 0, 0, 0, 0, 0, 0, 0, 'k', 'r', 'a', 'M',
	               0x03,                   // valid, and a target token follows
	               0x78, 0x56, 0x34, 0x12, // the token
	               // "n": valid|mini|fixed, 'LONG', count 2, size 8, name, 1 and 2
	               0x07, 'G', 'N', 'O', 'L', 0x02, 0x08, 0x01, 'n', 1, 0, 0, 0, 2, 0, 0, 0,
	               // "s": valid|mini|single, 'CSTR', size 8: length 2, "x\0", padding
	               0x0b, 'R', 'T', 'S', 'C', 0x08, 0x01, 's', 2, 0, 0, 0, 'x', 0, 0, 0, 0x00};
	uint32 size = uint32(bytes.size());
	// The size has to be in place before the checksum is taken, which covers it.
	memcpy(&bytes[8], &size, 4);
	// The token makes the header 21 bytes long, and the sum covers it too. If it were not skipped,
	// its 0x78 would be read as the flags of a field.
	FixChecksum(bytes, 21);

	BMessage message;
	std::string why;
	ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size(), &why), B_OK) << why;
	EXPECT_EQ(message.what, uint32('Mark'));
	EXPECT_EQ(message.FindInt32("n", 0), 1);
	EXPECT_EQ(message.FindInt32("n", 1), 2);
	EXPECT_STREQ(message.FindString("s"), "x");
}

// Each case changes one thing in a good message; every one is refused whole.
TEST(BMessageFlatten, RefusesWholeWhatDoesNotAddUp)
{
	BMessage good('QVda');
	good.AddInt32("long", 5);
	good.AddString("text", "hello");
	BMessage inner('QVin');
	inner.AddInt16("n", 1);
	good.AddMessage("sub", &inner);
	const Bytes base = Flatten(good);
	// "long" was added first, so its place is fixed: 17 header bytes and one flags byte put the
	// type code at 18 and the data size at 22.
	const size_t longType = 17 + 1;              // type code of "long"
	const size_t longSize = longType + 4;        // its data size
	const size_t subData = base.size() - 1 - 32; // the nested message inside "sub"

	struct Case
	{
		const char* what;
		// A plain function pointer takes only lambdas without captures, so the offsets come in as
		// arguments.
		void (*mutate)(Bytes&, size_t, size_t, size_t);
		// Off for the two cases in which the magic or the checksum is itself the fault. The cases
		// that change the declared size need it, or the reader could stop at the checksum; changes
		// behind the header do not alter the sum.
		bool fixHeader;
	} cases[] = {
	    {"bad magic", [](Bytes& b, size_t, size_t, size_t) { b[0] = 'X'; }, false},
	    {"wrong checksum", [](Bytes& b, size_t, size_t, size_t) { b[4] ^= 1; }, false},
	    {"declared size too large", [](Bytes& b, size_t, size_t, size_t) { b[8] += 1; }, true},
	    {"trailing bytes",
	     [](Bytes& b, size_t, size_t, size_t) {
		     b.push_back(0);
		     // The declared size grows with the vector, so the byte after the end byte is the only
		     // thing wrong.
		     b[8] += 1;
	     },
	     true},
	    {"item of the wrong size for its type",
	     [](Bytes& b, size_t t, size_t, size_t) { memcpy(&b[t], "TRHS", 4); }, true},
	    {"data size past the end", [](Bytes& b, size_t, size_t s, size_t) { b[s] = 0xf0; }, true},
	    {"negative data size", [](Bytes& b, size_t, size_t s, size_t) { b[s + 3] = 0x80; }, true},
	    {"field not marked valid", [](Bytes& b, size_t t, size_t, size_t) { b[t - 1] = 0x0c; },
	     true},
	    {"no end byte", [](Bytes& b, size_t, size_t, size_t) { b.back() = 0x01; }, true},
	    {"nested message garbage", [](Bytes& b, size_t, size_t, size_t n) { b[n] = 'Z'; }, true},
	    {"nested message lies about its size",
	     [](Bytes& b, size_t, size_t, size_t n) { b[n + 8] += 8; }, true},
	};
	for (const Case& c : cases) {
		Bytes bytes = base;
		c.mutate(bytes, longType, longSize, subData);
		if (c.fixHeader)
			FixChecksum(bytes);
		// The message starts out filled, to show that a refusal also clears what was there before,
		// the old field and what alike.
		BMessage message('keep');
		message.AddInt32("old", 1);
		std::string why;
		EXPECT_EQ(message.Unflatten(bytes.data(), bytes.size(), &why), B_BAD_VALUE) << c.what;
		EXPECT_FALSE(why.empty()) << c.what;
		EXPECT_TRUE(message.IsEmpty()) << c.what;
		EXPECT_EQ(message.what, 0u) << c.what;
	}

	// Every truncation too.
	for (size_t length = 0; length < base.size(); length++) {
		BMessage message;
		EXPECT_EQ(message.Unflatten(base.data(), length), B_BAD_VALUE) << length << " bytes";
	}
}

TEST(BMessageFlatten, TruncationIsReportedWithFieldAndByte)
{
	BMessage message('QVda');
	std::string payload(200, 'x');
	message.AddData("qvrecs", B_RAW_TYPE, payload.data(), ssize_t(payload.size()), false);
	Bytes bytes = Flatten(message);
	// The whole is 17 + 16 + 208 + 1 = 242 bytes: header, field head with its name, data (4 length
	// bytes and 200 of payload, padded to 208) and end byte. Cut to 72, it leaves 72 - 33 = 39
	// bytes where the data begins.
	bytes.resize(bytes.size() - 170);
	uint32 size = uint32(bytes.size());
	// The header is made to agree with the cut, so that the fault is found in the field and not in
	// the declared size.
	memcpy(&bytes[8], &size, 4);
	FixChecksum(bytes);
	BMessage back;
	std::string why;
	ASSERT_EQ(back.Unflatten(bytes.data(), bytes.size(), &why), B_BAD_VALUE);
	EXPECT_EQ(why, "truncated at byte 33: field \"qvrecs\" declares 208 bytes, 39 remain");
}

TEST(BMessageFlatten, NestingStopsAtDepth64)
{
	// Builds from the inside out: the innermost message has depth as its what and is wrapped depth
	// times, so nest(64) is 65 messages with what 0 outermost.
	auto nest = [](int depth) {
		BMessage message{uint32(depth)};
		for (int i = depth - 1; i >= 0; i--) {
			BMessage outer{uint32(i)};
			outer.AddMessage("m", &message);
			message = outer;
		}
		return Flatten(message);
	};
	BMessage message;
	Bytes ok = nest(64);
	EXPECT_EQ(message.Unflatten(ok.data(), ok.size()), B_OK);
	Bytes deep = nest(65);
	std::string why;
	EXPECT_EQ(message.Unflatten(deep.data(), deep.size(), &why), B_BAD_VALUE);
	EXPECT_NE(why.find("nested deeper than 64"), std::string::npos) << why;
}

TEST(BMessageFlatten, StreamsRefuseALyingSizeWithoutReadingFar)
{
	Bytes bytes = Flatten(SmallMessage());
	// Declares 1 GiB over a stream of 98 bytes; with the checksum put right, only the missing
	// bytes can give it away.
	uint32 lie = 1u << 30;
	memcpy(&bytes[8], &lie, 4);
	FixChecksum(bytes);
	BMemoryIO stream(bytes.data(), bytes.size());
	BMessage message;
	std::string why;
	EXPECT_EQ(message.Unflatten(&stream, &why), B_BAD_VALUE);
	EXPECT_NE(why.find("truncated"), std::string::npos) << why;

	Bytes good = Flatten(SmallMessage());
	good.push_back(0xaa); // the next thing in the stream stays unread
	BMemoryIO next(good.data(), good.size());
	ASSERT_EQ(message.Unflatten(&next), B_OK);
	// 98 is the message's own size, so whatever follows could be read from here.
	EXPECT_EQ(next.Position(), 98);
}

static Bytes ReadFixture(const char* name)
{
	std::string path = std::string(QV_SOURCE_DIR) + "/tests/data/malformed/" + name;
	FILE* file = fopen(path.c_str(), "rb");
	EXPECT_NE(file, nullptr) << path;
	Bytes bytes;
	// c is an int so that EOF stays distinct from a byte of 0xff. A file that did not open skips
	// the loop and gives no bytes.
	for (int c; file != nullptr && (c = fgetc(file)) != EOF;)
		bytes.push_back(uint8(c));
	if (file != nullptr)
		fclose(file);
	return bytes;
}

// Two fields of one name ("dup": 1, then "dup": 2, 3) are both kept, in their
// order; a lookup by name reaches the first, and flattening gives the bytes back.
TEST(BMessageFlatten, KeepsFieldsThatShareAName)
{
	const Bytes bytes = ReadFixture("message-duplicate-names.msg");
	ASSERT_EQ(bytes.size(), 60u);
	BMessage message;
	std::string why;
	ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size(), &why), B_OK) << why;
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
	const char* name;
	type_code type;
	int32 count;
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "dup");
	EXPECT_EQ(count, 2);
	// The second pass sees that one lookup does not change what the next one finds.
	for (int pass = 0; pass < 2; pass++) {
		EXPECT_EQ(message.FindInt32("dup", 0), 1);
		EXPECT_EQ(message.FindInt32("dup", 1), 0) << "the first field has one item";
	}
	EXPECT_EQ(Flatten(message), bytes);
	// Without the first, the second is found.
	ASSERT_EQ(message.RemoveName("dup"), B_OK);
	// The remaining field holds 2 and 3, so index 1, which gave 0 before, now gives 3. One
	// RemoveName took away one field, not both.
	EXPECT_EQ(message.FindInt32("dup", 1), 3);
}

// A message flattened by its owner into the item goes out as AddMessage's
// would; a write that fails, or a size no message has, adds nothing.
TEST(BMessageFlatten, AddsAMessageItsOwnerFlattened)
{
	const BMessage nested = SmallMessage();
	const Bytes flat = Flatten(nested);
	BMessage expected('QVda');
	BMessage added('QVda');
	for (BMessage* message : {&expected, &added})
		message->AddInt32("before", 1);
	expected.AddMessage("sub", &nested);
	ASSERT_EQ(added.AddFlattenedMessage("sub", flat.size(),
	                                    [&](char* out) {
		                                    memcpy(out, flat.data(), flat.size());
		                                    return status_t(B_OK);
	                                    }),
	          B_OK);
	EXPECT_EQ(Flatten(added), Flatten(expected));

	// "sub" already holds a good item, so the failed write must take back only what it began.
	EXPECT_EQ(
	    added.AddFlattenedMessage("sub", flat.size(), [](char*) { return status_t(B_NO_MEMORY); }),
	    B_NO_MEMORY);
	// The smallest message is 18 bytes, a 17-byte header and the end byte, so 17 is refused
	// although the writer reports success.
	EXPECT_EQ(added.AddFlattenedMessage("other", 17, [](char*) { return status_t(B_OK); }),
	          B_BAD_VALUE);
	EXPECT_EQ(added.AddFlattenedMessage("other", size_t(INT32_MAX) + 1,
	                                    [](char*) { return status_t(B_OK); }),
	          B_MESSAGE_TOO_BIG);
	EXPECT_EQ(Flatten(added), Flatten(expected));
	BMessage found;
	ASSERT_EQ(added.FindMessage("sub", 0, &found), B_OK);
	EXPECT_EQ(found.FindInt16("mkstat", 0), 3);
}

// A set's records are many messages in one field, which are checked on
// several threads: what is refused, and in which words, is the first fault in
// the order of the bytes, as item by item.
TEST(BMessageFlatten, ManyMessagesAreRefusedForTheirFirstFault)
{
	const int32 count = message_format::MessageReader::kManyMessages + 5000;
	BMessage set('QVda');
	for (int32 i = 0; i < count; i++) {
		BMessage record('QVDr');
		record.AddInt32("drkey", i);
		set.AddMessage("qvrecs", &record);
	}
	const Bytes good = Flatten(set);
	BMessage record('QVDr');
	record.AddInt32("drkey", 0);
	const Bytes first = Flatten(record);
	// Every record flattens to the same size; where record i begins.
	size_t start =
	    size_t(std::search(good.begin(), good.end(), first.begin(), first.end()) - good.begin());
	ASSERT_LT(start, good.size());
	// Each item is a 4-byte length and the message, padded to a multiple of 8: a record of 37
	// bytes takes (37 + 4 + 7) / 8 * 8 = 48. The offsets from at() point at the message, so its
	// length lies in the 4 bytes before.
	const size_t stride = (first.size() + 4 + 7) / 8 * 8;
	auto at = [&](int32 i) { return start + size_t(i) * stride; };
	BMessage back;
	ASSERT_EQ(back.Unflatten(good.data(), good.size()), B_OK);
	ASSERT_EQ(back.CountNames(B_ANY_TYPE), 1);

	auto magicFault = [&](int32 i) {
		return "bad message at byte " + std::to_string(at(i)) + ": no 'FOB1' magic";
	};
	// Lies a little before the end, so that a bad magic can be put on either side of the bad
	// length.
	const int32 cut = count - 100;
	const std::string lengthFault = "truncated at byte " + std::to_string(at(cut)) +
	                                ": field \"qvrecs\": item " + std::to_string(cut) +
	                                " declares 4294967280 bytes";
	const struct
	{
		std::vector<int32> badMagic;
		bool badLength;
		std::string told;
	} cases[] = {
	    {{12345}, false, magicFault(12345)},      {{count - 1, 3}, false, magicFault(3)},
	    {{9000, 10000}, false, magicFault(9000)}, {{}, true, lengthFault},
	    {{cut - 1}, true, magicFault(cut - 1)},   {{cut + 1}, true, lengthFault},
	};
	for (const auto& c : cases) {
		Bytes bytes = good;
		for (int32 i : c.badMagic)
			bytes[at(i)] ^= 0xff;
		if (c.badLength) {
			uint32 lie = 0xfffffff0;
			memcpy(&bytes[at(cut) - 4], &lie, 4);
		}
		std::string why;
		EXPECT_EQ(back.Unflatten(bytes.data(), bytes.size(), &why), B_BAD_VALUE) << c.told;
		// Only the front of the reason is compared. With faults in items 3 and count - 1 it has to
		// name item 3, whatever order the faults were made in.
		EXPECT_EQ(why.substr(0, c.told.size()), c.told);
		EXPECT_TRUE(back.IsEmpty());
	}
}
