// Version-1 records, their slots and their message archive.
#include "datamodel/gen1/QVDataRec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <string_view>
#include <vector>

#include "datamodel/RecordArchive.h"
#include "datamodel/RecordKey.h"
#include "platform/support/MessageReader.h"
#include "platform/support/Parallel.h"
#include "services/AppServices.h"
#include "services/Formatting.h"

namespace v1 {

QVDataRec::QVDataRec(short fieldCount)
    : fKey(MakeKey()), fStatus(eDataNormal), fFieldCount(0), fSlots{},
      fMarkColor(kDefaultMarkColor), fName(0)
{
	_Resize(std::max<short>(fieldCount, 0));
}

QVDataRec::QVDataRec(KeyGiven, int64 key)
    : fKey(key), fStatus(eDataNormal), fFieldCount(0), fSlots{}, fMarkColor(kDefaultMarkColor),
      fName(0)
{
}

QVDataRec::QVDataRec(int64 key, short fieldCount) : QVDataRec(KeyGiven{}, key)
{
	_Resize(std::max<short>(fieldCount, 0));
}

QVDataRec::QVDataRec(QVDataRec* other)
    : fKey(other->fKey), fStatus(other->fStatus), fFieldCount(0), fSlots{},
      fMarkColor(other->fMarkColor), fName(0)
{
	SetRecordName(other->RecordName());
	_Resize(other->fFieldCount);
	for (short i = 0; i < fFieldCount; i++)
		_CopySlot(*other, i, i);
}

// Indices that are not slots of `other` are left out, as the version-2 sub-set
// archive does: stored X/Y/Z selections are not checked against the records.
QVDataRec::QVDataRec(QVDataRec* other, short x, short y, short z)
    : fKey(other->fKey), fStatus(other->fStatus), fFieldCount(0), fSlots{},
      fMarkColor(kDefaultMarkColor), fName(0)
{
	SetRecordName(other->RecordName());
	short picked[3];
	short count = 0;
	for (short index : {x, y, z}) {
		if (other->_InRange(index))
			picked[count++] = index;
	}
	_Resize(count);
	for (short i = 0; i < count; i++)
		_CopySlot(*other, picked[i], i);
}

// A missing "drkey" gets a new key; a missing or negative "drnumf" gives no
// slots, and a larger one than the "drdata" items gives as many slots as there
// are items; a "drdata" item that is not 8 bytes leaves its value 0.
QVDataRec::QVDataRec(BMessage* archive)
    : fKey(0), fStatus(eDataNormal), fFieldCount(0), fSlots{}, fMarkColor(kDefaultMarkColor),
      fName(0)
{
	if (archive->FindInt64("drkey", &fKey) != B_OK)
		fKey = MakeKey();
	const char* name;
	if (archive->FindString("drname", &name) == B_OK)
		SetRecordName(name);
	int16 count = 0;
	CountRecordSlots(archive, &count, nullptr);
	int16 status = eDataNormal;
	archive->FindInt16("drstat", &status);
	fStatus = status;
	int32 color;
	if (archive->FindInt32("drmkcol", &color) == B_OK)
		fMarkColor = ValueToColor(color);

	_Resize(count);
	// One entry after the other, as the message finds them fastest.
	for (short i = 0; i < fFieldCount; i++) {
		const void* bytes;
		ssize_t size;
		if (archive->FindData("drdata", B_ANY_TYPE, i, &bytes, &size) == B_OK && size == 8)
			memcpy(_Slots() + 8 * i, bytes, 8);
	}
	for (short i = 0; i < fFieldCount; i++) {
		bool valid = false;
		archive->FindBool("drvalid", i, &valid);
		_UseFlags()[i] = valid;
		_ValidFlags()[i] = valid;
	}
}

QVDataRec::~QVDataRec()
{
	SetRecordName(nullptr);
	if (!_IsInline())
		delete[] _Heap();
}

BArchivable* QVDataRec::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVDataRec") || CheckArchive(archive, nullptr) != B_OK)
		return nullptr;
	return new QVDataRec(archive);
}

status_t QVDataRec::CheckArchive(const BMessage* archive, std::string* whyNot)
{
	int16 count;
	return CountRecordSlots(archive, &count, whyNot);
}

status_t QVDataRec::Archive(BMessage* into, bool) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	into->AddString("class", "QVDataRec");
	into->AddInt64("drkey", fKey);
	into->AddString("drname", RecordName());
	into->AddInt16("drnumf", fFieldCount);
	into->AddInt16("drstat", int16(fStatus));
	into->AddInt32("drmkcol", int32(ColorToValue(fMarkColor)));
	for (short i = 0; i < fFieldCount; i++) {
		into->AddData("drdata", B_ANY_TYPE, _Slots() + 8 * i, 8, true);
		into->AddBool("drvalid", _ValidFlags()[i] != 0);
	}
	return B_OK;
}

status_t QVDataRec::ReplaceArchive(BMessage* archive, const QVDataRec& archived) const
{
	if (archive == nullptr || fFieldCount != archived.fFieldCount ||
	    strlen(RecordName()) > strlen(archived.RecordName()))
		return B_ERROR;
	// In the order of the entries, as the message finds them fastest.
	status_t status = archive->ReplaceInt64("drkey", fKey);
	if (status == B_OK && strcmp(RecordName(), archived.RecordName()) != 0)
		status = archive->ReplaceString("drname", RecordName());
	if (status == B_OK && fStatus != archived.fStatus)
		status = archive->ReplaceInt16("drstat", int16(fStatus));
	if (status == B_OK && fMarkColor != archived.fMarkColor)
		status = archive->ReplaceInt32("drmkcol", int32(ColorToValue(fMarkColor)));
	for (short i = 0; status == B_OK && i < fFieldCount; i++)
		status = archive->ReplaceData("drdata", B_ANY_TYPE, i, _Slots() + 8 * i, 8);
	for (short i = 0; status == B_OK && i < fFieldCount; i++) {
		if (_ValidFlags()[i] != archived._ValidFlags()[i])
			status = archive->ReplaceBool("drvalid", i, _ValidFlags()[i] != 0);
	}
	return status;
}

status_t QVDataRec::Archive(BMessage* into, short x, short y, short z) const
{
	QVDataRec subset(const_cast<QVDataRec*>(this), x, y, z);
	return subset.Archive(into, true);
}

// #pragma mark - the record pool

#if defined(__SANITIZE_ADDRESS__)
#define QV_RECORD_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_RECORD_POOL 0
#endif
#endif
#ifndef QV_RECORD_POOL
#define QV_RECORD_POOL 1
#endif

namespace {

static_assert(sizeof(QVDataRec) <= 48, "a record takes 48 bytes");

// Records carved one after another from slabs, so that a walk over a set in
// list order reads memory in order; freed blocks are kept for the next records.
// The plot programs only ever add data sets, so nothing is lost by never
// handing slabs back. Slabs start small and double up to 2 MiB; those are
// aligned to 2 MiB and asked to be backed by huge pages, which lets the
// processor stream through a large set without stopping at every 4 KiB page.
// Under AddressSanitizer every record is its own allocation, so that misuse is
// still caught.
class RecordPool
{
public:
	void* Take()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return _Take();
	}
	// The records of a set read at once come in list order. Under the lock
	// only the free blocks are taken and runs of new ones marked off; the
	// runs are handed out after, so that threads taking many at once do not
	// wait on one another for long.
	void Take(long count, void** blocks)
	{
		struct SRun
		{
			long first;
			long count;
			char* start;
		};
		std::vector<SRun> runs;
		{
			std::lock_guard<std::mutex> guard(fLock);
			long taken = 0;
			for (; taken < count && fFree != nullptr; taken++)
				blocks[taken] = _Take();
			while (taken < count) {
				if (size_t(fEnd - fNext) < kBlockSize)
					_NewSlab();
				long room = long(size_t(fEnd - fNext) / kBlockSize);
				long now = std::min(room, count - taken);
				runs.push_back({taken, now, fNext});
				fNext += size_t(now) * kBlockSize;
				taken += now;
			}
		}
		for (const SRun& run : runs) {
			for (long i = 0; i < run.count; i++)
				blocks[run.first + i] = run.start + size_t(i) * kBlockSize;
		}
	}
	void Give(void* memory)
	{
		std::lock_guard<std::mutex> guard(fLock);
		_Give(memory);
	}
	// Under one lock.
	void Give(long count, void* const* blocks)
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (long i = 0; i < count; i++)
			_Give(blocks[i]);
	}

private:
	struct Block
	{
		Block* next;
	};
	static constexpr size_t kBlockSize = 48;
	static constexpr size_t kFirstSlab = 64 * 1024;
	static constexpr size_t kLargeSlab = 2 * 1024 * 1024;

	void _Give(void* memory)
	{
		Block* block = static_cast<Block*>(memory);
		block->next = fFree;
		fFree = block;
	}
	void* _Take()
	{
		if (fFree != nullptr) {
			Block* block = fFree;
			fFree = block->next;
			return block;
		}
		if (size_t(fEnd - fNext) < kBlockSize)
			_NewSlab();
		void* block = fNext;
		fNext += kBlockSize;
		return block;
	}

	void _NewSlab()
	{
		char* slab = fSlabSize < kLargeSlab ? _SmallSlab(fSlabSize) : _LargeSlab();
		if (slab == nullptr) {
			fSlabSize = kFirstSlab;
			slab = _SmallSlab(fSlabSize);
		}
		fNext = slab;
		fEnd = slab + fSlabSize;
		if (fSlabSize < kLargeSlab)
			fSlabSize *= 2;
	}
	static char* _SmallSlab(size_t size)
	{
		return static_cast<char*>(::operator new(size, std::align_val_t(64)));
	}
	// Mapped with room to cut an aligned slab out of it; nullptr when the
	// system has no memory to map.
	static char* _LargeSlab()
	{
		size_t mapped = 2 * kLargeSlab;
		void* memory =
		    mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (memory == MAP_FAILED)
			return nullptr;
		uintptr_t start = reinterpret_cast<uintptr_t>(memory);
		uintptr_t aligned = (start + kLargeSlab - 1) & ~uintptr_t(kLargeSlab - 1);
		if (aligned > start)
			munmap(memory, aligned - start);
		if (aligned + kLargeSlab < start + mapped)
			munmap(reinterpret_cast<void*>(aligned + kLargeSlab),
			       start + mapped - aligned - kLargeSlab);
		char* slab = reinterpret_cast<char*>(aligned);
		madvise(slab, kLargeSlab, MADV_HUGEPAGE);
		return slab;
	}

	std::mutex fLock;
	Block* fFree = nullptr;
	char* fNext = nullptr;
	char* fEnd = nullptr;
	size_t fSlabSize = kFirstSlab;
};

RecordPool& ThePool()
{
	static RecordPool* pool = new RecordPool;
	return *pool;
}

} // namespace

void* QVDataRec::operator new(size_t size)
{
	if (!QV_RECORD_POOL || size != sizeof(QVDataRec))
		return ::operator new(size);
	return ThePool().Take();
}

void QVDataRec::operator delete(void* block, size_t size)
{
	if (block == nullptr)
		return;
	if (!QV_RECORD_POOL || size != sizeof(QVDataRec)) {
		::operator delete(block);
		return;
	}
	ThePool().Give(block);
}

// #pragma mark - reading a flattened archive in place

namespace {

using message_format::FieldRecord;

enum ERecordEntry
{
	kClassEntry,
	kKeyEntry,
	kNameEntry,
	kCountEntry,
	kStatusEntry,
	kColorEntry,
	kDataEntry,
	kValidEntry,
	kRecordEntries,
};

constexpr std::string_view kEntryNames[kRecordEntries] = {"class",  "drkey",   "drname", "drnumf",
                                                          "drstat", "drmkcol", "drdata", "drvalid"};

// One entry of a record archive where it lies in the flattened bytes: the first
// field of its name, the one a message's lookups find.
struct FlatEntry
{
	type_code type = 0;
	int32 count = 0;
	bool fixedSize = false;
	// Fixed-size items lie back to back from `dataOffset`, each `itemSize` long;
	// item 0 is also kept for variable-size ones.
	size_t dataOffset = 0;
	size_t itemSize = 0;
	size_t firstOffset = 0;
	size_t firstSize = 0;
};

// Collects the entries a record is read from, and whether one of the "class"
// strings names a record, as validate_instantiation would find them.
class RecordEntries : public message_format::MessageVisitor
{
public:
	explicit RecordEntries(const uint8* base) : fBase(base) {}

	void BeginField(const FieldRecord& field, int depth) override
	{
		fCurrent = depth == 0 ? _EntryOf(field) : kRecordEntries;
		if (fCurrent == kRecordEntries)
			return;
		if (fPresent[fCurrent]) {
			fCurrent = kRecordEntries;
			return;
		}
		fPresent[fCurrent] = true;
		FlatEntry& entry = fEntries[fCurrent];
		entry.type = field.type;
		entry.count = field.count;
		entry.fixedSize = field.fixedSize;
		entry.dataOffset = field.dataOffset;
		if (!field.fixedSize)
			return;
		entry.itemSize = field.ItemSize();
		entry.firstOffset = field.dataOffset;
		entry.firstSize = entry.itemSize;
		for (int32 i = 0; fCurrent == kClassEntry && i < field.count; i++)
			_ClassItem(field.dataOffset + size_t(i) * entry.itemSize, entry.itemSize);
	}

	void VariableItem(const FieldRecord&, int32 index, size_t offset, size_t size, int) override
	{
		if (fCurrent == kRecordEntries)
			return;
		if (index == 0) {
			fEntries[fCurrent].firstOffset = offset;
			fEntries[fCurrent].firstSize = size;
		}
		if (fCurrent == kClassEntry)
			_ClassItem(offset, size);
	}

	const FlatEntry* Entry(ERecordEntry which) const
	{
		return fPresent[which] ? &fEntries[which] : nullptr;
	}
	bool IsRecord() const { return fIsRecord; }

private:
	ERecordEntry _EntryOf(const FieldRecord& field) const
	{
		std::string_view name(field.name, field.nameLength);
		for (int i = 0; i < kRecordEntries; i++) {
			if (kEntryNames[i] == name)
				return ERecordEntry(i);
		}
		return kRecordEntries;
	}
	// The class names are tried in order up to the first that is no string.
	void _ClassItem(size_t offset, size_t size)
	{
		if (fClassEnded || fIsRecord)
			return;
		const FlatEntry& entry = fEntries[kClassEntry];
		if (entry.type != B_STRING_TYPE || size == 0 || fBase[offset + size - 1] != '\0') {
			fClassEnded = true;
			return;
		}
		fIsRecord = strcmp(reinterpret_cast<const char*>(fBase + offset), "QVDataRec") == 0;
	}

	const uint8* fBase;
	FlatEntry fEntries[kRecordEntries];
	bool fPresent[kRecordEntries] = {};
	ERecordEntry fCurrent = kRecordEntries;
	bool fClassEnded = false;
	bool fIsRecord = false;
};

// Item 0 of a fixed-size type, as FindInt16 and its kind read it: only of that
// type and size.
template <typename T>
bool FirstValue(const uint8* base, const FlatEntry* entry, type_code type, T* value)
{
	if (entry == nullptr || entry->type != type || entry->firstSize != sizeof(T))
		return false;
	memcpy(value, base + entry->firstOffset, sizeof(T));
	return true;
}

// Room for `count` records: from the pool, or one block each without it.
std::vector<void*> TakeBlocks(long count)
{
	std::vector<void*> blocks(size_t(std::max<long>(count, 0)));
	QVDataRec::TakeRooms(count, blocks.data());
	return blocks;
}

} // namespace

QVDataRec* QVDataRec::_ReadFlattened(const FlatRecordArchive& archive, void* block)
{
	const uint8* base = static_cast<const uint8*>(archive.data);
	RecordEntries entries(base);
	message_format::MessageReader reader(base, message_format::MessageReader::kTrusted, &entries);
	if (base == nullptr || !reader.Read(0, archive.size, 0) || !entries.IsRecord())
		return nullptr;
	const FlatEntry* values = entries.Entry(kDataEntry);
	const FlatEntry* flags = entries.Entry(kValidEntry);
	int16 declared = 0;
	FirstValue(base, entries.Entry(kCountEntry), B_INT16_TYPE, &declared);
	if (declared != (values != nullptr ? values->count : 0) ||
	    declared != (flags != nullptr ? flags->count : 0))
		return nullptr;
	if ((values != nullptr && !values->fixedSize) || (flags != nullptr && !flags->fixedSize))
		return nullptr;

	int64 key;
	if (!FirstValue(base, entries.Entry(kKeyEntry), B_INT64_TYPE, &key))
		return nullptr;
	// The class's operator new would take a block of its own.
	auto* record = ::new (block) QVDataRec(KeyGiven{}, key);
	const FlatEntry* name = entries.Entry(kNameEntry);
	if (name != nullptr && name->type == B_STRING_TYPE && name->firstSize > 0 &&
	    base[name->firstOffset + name->firstSize - 1] == '\0')
		record->SetRecordName(reinterpret_cast<const char*>(base + name->firstOffset));
	int16 status = eDataNormal;
	FirstValue(base, entries.Entry(kStatusEntry), B_INT16_TYPE, &status);
	record->fStatus = status;
	int32 color;
	if (FirstValue(base, entries.Entry(kColorEntry), B_INT32_TYPE, &color))
		record->fMarkColor = ValueToColor(color);

	record->_Resize(declared);
	uint8* slots = record->_Slots();
	if (declared > 0 && values->itemSize == 8)
		memcpy(slots, base + values->dataOffset, 8 * size_t(declared));
	if (declared > 0 && flags->type == B_BOOL_TYPE && flags->itemSize == 1) {
		for (short i = 0; i < declared; i++) {
			uint8 valid = base[flags->dataOffset + size_t(i)] != 0;
			record->_UseFlags()[i] = valid;
			record->_ValidFlags()[i] = valid;
		}
	}
	return record;
}

// The blocks go back to the pool under one lock.
void QVDataRec::DeleteRecords(QVDataRec* const* records, long count)
{
	constexpr long kBatch = 256;
	void* blocks[kBatch];
	for (long first = 0; first < count; first += kBatch) {
		long batch = std::min(kBatch, count - first);
		long taken = 0;
		for (long i = 0; i < batch; i++) {
			QVDataRec* record = records[first + i];
			if (record == nullptr)
				continue;
			record->~QVDataRec();
			blocks[taken++] = record;
		}
		if (QV_RECORD_POOL) {
			ThePool().Give(taken, blocks);
			continue;
		}
		for (long i = 0; i < taken; i++)
			::operator delete(blocks[i]);
	}
}

void QVDataRec::TakeRooms(long count, void** rooms)
{
	if (QV_RECORD_POOL) {
		ThePool().Take(count, rooms);
		return;
	}
	for (long i = 0; i < count; i++)
		rooms[i] = ::operator new(sizeof(QVDataRec));
}

void QVDataRec::MakeRecords(long count, short fieldCount, int64 firstKey, QVDataRec** records)
{
	std::vector<void*> blocks = TakeBlocks(count);
	constexpr size_t kRecordsPerTask = 100000;
	ParallelFor(0, size_t(std::max(count, 0L)), kRecordsPerTask, [&](size_t from, size_t to) {
		for (size_t i = from; i < to; i++) {
			// The class's operator new would take a block of its own.
			auto* record = ::new (blocks[i]) QVDataRec(KeyGiven{}, firstKey + int64(i));
			record->_Resize(std::max<short>(fieldCount, 0));
			records[i] = record;
		}
	});
}

void QVDataRec::InstantiateFlattened(const FlatRecordArchive* archives, long count,
                                     QVDataRec** records)
{
	std::vector<void*> blocks = TakeBlocks(count);
	// On several threads once there are enough archives to pay for the
	// hand-over; each task takes a run of archives in order.
	constexpr size_t kArchivesPerTask = 50000;
	ParallelFor(0, size_t(std::max(count, 0L)), kArchivesPerTask, [&](size_t from, size_t to) {
		for (size_t i = from; i < to; i++)
			records[i] = _ReadFlattened(archives[i], blocks[i]);
	});
	for (long i = 0; i < count; i++) {
		if (records[i] == nullptr)
			operator delete(blocks[size_t(i)], sizeof(QVDataRec));
	}
}

// #pragma mark - the record names

namespace {

// The names of the records, each up to 15 bytes and a NUL, in chunks that
// never move, so that a name's address holds while its record keeps it.
// Numbers go to each thread a chunk at a time, and a thread keeps the numbers
// its records give up for its next names: the threads that read a large set's
// records at once never wait for one another. The table's lock is taken once
// a chunk, and when a thread hands back what it holds (too many numbers given
// up, or its end). A chunk is made under the lock, before any of its numbers
// is handed out, and reaches a reader with the record that has the number.
class NameTable
{
public:
	uint32 Add()
	{
		SHeld* held = _Held();
		if (held == nullptr)
			return _AddLocked();
		if (held->given.empty() && held->next == held->end)
			_Refill(held);
		if (!held->given.empty()) {
			uint32 number = held->given.back();
			held->given.pop_back();
			return number;
		}
		return held->next++;
	}
	void Remove(uint32 number)
	{
		SHeld* held = _Held();
		if (held == nullptr) {
			std::lock_guard<std::mutex> guard(fLock);
			fFree.push_back(number);
			return;
		}
		held->given.push_back(number);
		if (held->given.size() >= 2 * kChunkNames)
			_HandBack(held, kChunkNames);
	}
	void Set(uint32 number, const char* name)
	{
		char* bytes = _Bytes(number);
		memset(bytes, 0, sizeof(NameBytes));
		CopyText(bytes, sizeof(NameBytes), name);
	}
	const char* Name(uint32 number) const { return _Bytes(number); }

private:
	typedef char NameBytes[16];
	static constexpr uint32 kChunkNames = 4096;
	// Enough for every number a uint32 gives; the table's pages are only
	// made resident as chunks are made.
	static constexpr uint32 kChunks = uint32((uint64(1) << 32) / kChunkNames);

	// What one thread holds: numbers never handed out, next … end - 1, and
	// numbers given up. All of it goes back to the table when the thread ends.
	struct SHeld
	{
		uint32 next = 0;
		uint32 end = 0;
		std::vector<uint32> given;
		~SHeld();
	};

	// Null once the thread's own has ended: a record freed by a static
	// object's destructor at the program's end.
	static SHeld* _Held()
	{
		static thread_local SHeld held;
		return sHeldEnded ? nullptr : &held;
	}
	static char* _Bytes(uint32 number)
	{
		uint32 position = number - 1;
		return sChunks[position / kChunkNames][position % kChunkNames];
	}

	// A chunk's worth of numbers given up elsewhere, else a new chunk.
	void _Refill(SHeld* held)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fFree.empty()) {
			size_t taken = std::min<size_t>(fFree.size(), kChunkNames);
			held->given.assign(fFree.end() - long(taken), fFree.end());
			fFree.resize(fFree.size() - taken);
			return;
		}
		held->next = _NewChunk();
		held->end = held->next + kChunkNames;
	}
	uint32 _AddLocked()
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fFree.empty()) {
			uint32 first = _NewChunk();
			for (uint32 number = first + kChunkNames - 1; number != first; number--)
				fFree.push_back(number);
			return first;
		}
		uint32 number = fFree.back();
		fFree.pop_back();
		return number;
	}
	// The first number of a new chunk; under the lock.
	uint32 _NewChunk()
	{
		sChunks[fUsed / kChunkNames] = new NameBytes[kChunkNames];
		uint32 first = fUsed + 1;
		fUsed += kChunkNames;
		return first;
	}
	void _HandBack(SHeld* held, size_t count)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fFree.insert(fFree.end(), held->given.end() - long(count), held->given.end());
		held->given.resize(held->given.size() - count);
	}
	void _HandBackAll(SHeld* held)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fFree.insert(fFree.end(), held->given.begin(), held->given.end());
		for (uint32 number = held->next; number != held->end; number++)
			fFree.push_back(number);
		held->given.clear();
		held->next = held->end = 0;
	}

	static NameBytes* sChunks[kChunks];
	static thread_local bool sHeldEnded;
	std::mutex fLock;
	std::vector<uint32> fFree;
	uint32 fUsed = 0;
};

NameTable::NameBytes* NameTable::sChunks[NameTable::kChunks];
thread_local bool NameTable::sHeldEnded = false;

NameTable& TheNames()
{
	static NameTable* names = new NameTable;
	return *names;
}

NameTable::SHeld::~SHeld()
{
	sHeldEnded = true;
	if (next != end || !given.empty())
		TheNames()._HandBackAll(this);
}

} // namespace

// #pragma mark - the record

int64 QVDataRec::MakeKey()
{
	return MakeRecordKey();
}

int64 QVDataRec::MakeKeys(long count)
{
	return MakeRecordKeys(count);
}

void QVDataRec::SetRecordName(const char* name)
{
	if (name == nullptr || name[0] == '\0') {
		if (fName != 0)
			TheNames().Remove(fName);
		fName = 0;
		return;
	}
	if (fName == 0)
		fName = TheNames().Add();
	TheNames().Set(fName, name);
}

const char* QVDataRec::_NameOf(uint32 number)
{
	return TheNames().Name(number);
}

void QVDataRec::AddField()
{
	if (fFieldCount < INT16_MAX)
		_Resize(short(fFieldCount + 1));
}

bool QVDataRec::ValidField(short i) const
{
	return _InRange(i) && _ValidFlags()[i] != 0;
}

bool QVDataRec::CanUseFld(short i) const
{
	return _InRange(i) && _UseFlags()[i] != 0;
}

void QVDataRec::SetUse(short i, bool use)
{
	if (ValidField(i))
		_UseFlags()[i] = use;
}

void QVDataRec::SetFieldValue(short i, float value)
{
	if (!_InRange(i))
		return;
	memcpy(_Slots() + 8 * i, &value, sizeof(value));
	_UseFlags()[i] = 1;
	_ValidFlags()[i] = 1;
}

void QVDataRec::SetFieldValue(short i, short value)
{
	if (!ValidField(i))
		return;
	memcpy(_Slots() + 8 * i, &value, sizeof(value));
	_UseFlags()[i] = 1;
}

const uint8* QVDataRec::ValueBytes(short i) const
{
	return _InRange(i) ? _Slots() + 8 * i : nullptr;
}

// Keeps the slots below the new count; new slots are empty. Inline slots past
// the count are kept empty, so that a record staying inline only has to empty
// the slots it gives up.
void QVDataRec::_Resize(short fieldCount)
{
	if (fieldCount <= kInlineFields && _IsInline()) {
		for (short i = fieldCount; i < fFieldCount; i++) {
			memset(fSlots + 8 * i, 0, 8);
			fSlots[8 * kInlineFields + i] = 0;
			fSlots[9 * kInlineFields + i] = 0;
		}
		fFieldCount = fieldCount;
		return;
	}
	const bool inPlace = fieldCount <= kInlineFields;
	const short stride = inPlace ? kInlineFields : fieldCount;
	uint8 fresh[kSlotBytes] = {};
	uint8* storage = inPlace ? fresh : new uint8[10 * size_t(fieldCount)]();
	const short kept = std::min(fieldCount, fFieldCount);
	memcpy(storage, _Slots(), 8 * size_t(kept));
	memcpy(storage + 8 * stride, _UseFlags(), size_t(kept));
	memcpy(storage + 9 * stride, _ValidFlags(), size_t(kept));
	if (!_IsInline())
		delete[] _Heap();
	fFieldCount = fieldCount;
	if (inPlace)
		memcpy(fSlots, fresh, sizeof(fresh));
	else
		memcpy(fSlots, &storage, sizeof(storage));
}

void QVDataRec::_CopySlot(const QVDataRec& from, short fromIndex, short toIndex)
{
	memcpy(_Slots() + 8 * toIndex, from._Slots() + 8 * fromIndex, 8);
	_UseFlags()[toIndex] = from._UseFlags()[fromIndex];
	_ValidFlags()[toIndex] = from._ValidFlags()[fromIndex];
}

} // namespace v1
