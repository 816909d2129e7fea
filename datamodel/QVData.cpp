// Data sets: building, lookup, selection, marks and the message archive, the
// same in both generations.
#include "datamodel/QVData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"
#include "platform/support/FlatFieldWriter.h"
#include "platform/support/MessageReader.h"
#include "platform/support/Parallel.h"
#include "services/AppServices.h"
#include "services/Formatting.h"
#include "services/broadcast/SuiteProtocol.h"
#if QV_DATAMODEL_GENERATION == 1
#include "datamodel/gen1/FlatRecordArchives.h"
#endif

namespace QV_GENERATION {

static constexpr uint32 kEmptySlot = UINT32_MAX;

QVData::QVData()
{
	Initialize();
}

void QVData::Initialize()
{
	strcpy(fName, "Untitled Set");
	fKey = QVDataRec::MakeKey();
	fLargestKey = 0;
	fSmallestKey = 0;
	fCurrent = nullptr;
	fTypes.clear();
	fTypes.reserve(32);
	fRecordBlocks.clear();
	fRecordCount = 0;
	fKeysAscending = true;
	fKeySlots.clear();
	fIndexed = 0;
	fX = fY = fZ = -1;
	fHasMarked = fHasSuppressed = fHasDeleted = false;
	fRefusedRecords = 0;
	fFirstRefusal.clear();
}

// The records go a run of blocks to a task: a set of ten million records
// is freed in a fraction of the time one thread takes.
QVData::~QVData()
{
	constexpr size_t kBlocksPerTask = 100;
	ParallelFor(0, fRecordBlocks.size(), kBlocksPerTask, [this](size_t from, size_t to) {
		for (size_t block = from; block < to; block++) {
			long first = long(block) * kRecordBlock;
			QVDataRec::DeleteRecords(fRecordBlocks[block].get(),
			                         std::min(kRecordBlock, fRecordCount - first));
		}
	});
	for (QVDataType* type : fTypes)
		delete type;
}

void QVData::SetSetName(const char* name)
{
	CopyText(fName, sizeof(fName), name != nullptr ? name : "");
}

// #pragma mark - building

void QVData::AddField(QVDataType* type)
{
	if (type == nullptr)
		return;
	fTypes.push_back(type);
	for (long i = 0; i < fRecordCount; i++)
		DataRecord(i)->AddField();
}

inline int64 QVData::_KeyAt(long position) const
{
	return fRecordBlocks[size_t(position / kRecordBlock)][position % kRecordBlock]->Key();
}

void QVData::AddRecord(QVDataRec* record)
{
	if (record == nullptr)
		return;
	int64 key = record->Key();
	if (fRecordCount == 0) {
		fLargestKey = fSmallestKey = key;
	} else if (key > fLargestKey) {
		fLargestKey = key;
	} else if (key < fSmallestKey) {
		fSmallestKey = key;
	}
	if (fKeysAscending && fRecordCount > 0 && key < _KeyAt(fRecordCount - 1))
		fKeysAscending = false;
	if (fRecordCount % kRecordBlock == 0)
		fRecordBlocks.emplace_back(new QVDataRec*[kRecordBlock]);
	fRecordBlocks.back()[fRecordCount % kRecordBlock] = record;
	fRecordCount++;
	if (!fKeysAscending)
		_HashInsert(fRecordCount - 1);
	fCurrent = record;
}

// Each run notes what AddRecord would of its records; the runs are then
// joined in list order.
bool QVData::AddRecords(long count,
                        const std::function<bool(long, long, const RecordPlaces&)>& make)
{
	if (count <= 0)
		return true;
	struct SRun
	{
		long from = 0;
		bool made = false;
		bool ascending = true;
		int64 firstKey = 0;
		int64 lastKey = 0;
		int64 smallest = 0;
		int64 largest = 0;
		bool statuses[eDataDeleted + 1] = {};
	};
	const long first = fRecordCount;
	const long total = first + count;
	const size_t blocksBefore = fRecordBlocks.size();
	while (long(fRecordBlocks.size()) * kRecordBlock < total)
		fRecordBlocks.emplace_back(new QVDataRec*[kRecordBlock]);
	const RecordPlaces places(fRecordBlocks.data());
	std::mutex lock;
	std::vector<SRun> runs;
	constexpr size_t kRecordsPerRun = 1 << 16;
	ParallelFor(0, size_t(count), kRecordsPerRun, [&](size_t begin, size_t end) {
		long from = long(begin), to = long(end);
		SRun run;
		run.from = from += first;
		to += first;
		for (long i = from; i < to; i++)
			places[i] = nullptr;
		run.made = make(from, to, places);
		for (long i = from; run.made && i < to; i++) {
			const QVDataRec* record = places[i];
			if (record == nullptr) {
				run.made = false;
				break;
			}
			int64 key = record->Key();
			if (i == from)
				run.firstKey = run.smallest = run.largest = key;
			else if (key < run.lastKey)
				run.ascending = false;
			run.smallest = std::min(run.smallest, key);
			run.largest = std::max(run.largest, key);
			run.lastKey = key;
			int status = record->DataStatus();
			if (status >= 0 && status <= eDataDeleted)
				run.statuses[status] = true;
		}
		std::lock_guard<std::mutex> guard(lock);
		runs.push_back(run);
	});

	bool made = std::all_of(runs.begin(), runs.end(), [](const SRun& run) { return run.made; });
	if (!made) {
		for (long i = first; i < total;) {
			long run = std::min(kRecordBlock - i % kRecordBlock, total - i);
			QVDataRec::DeleteRecords(&places[i], run);
			i += run;
		}
		fRecordBlocks.resize(blocksBefore);
		return false;
	}
	std::sort(runs.begin(), runs.end(),
	          [](const SRun& a, const SRun& b) { return a.from < b.from; });
	bool ascending = fKeysAscending;
	int64 previous = first > 0 ? _KeyAt(first - 1) : runs.front().firstKey;
	for (const SRun& run : runs) {
		ascending = ascending && run.ascending && run.firstKey >= previous;
		previous = run.lastKey;
		if (fRecordCount == 0 && run.from == first) {
			fSmallestKey = run.smallest;
			fLargestKey = run.largest;
		}
		fSmallestKey = std::min(fSmallestKey, run.smallest);
		fLargestKey = std::max(fLargestKey, run.largest);
		for (int status = eDataMarked; status <= eDataDeleted; status++) {
			if (run.statuses[status])
				_NoteStatus(EDataStatus(status));
		}
	}
	const bool wasAscending = fKeysAscending;
	fRecordCount = total;
	fKeysAscending = ascending;
	fCurrent = places[total - 1];
	if (wasAscending && !ascending)
		_HashGrow();
	else if (!ascending) {
		for (long i = first; i < total; i++)
			_HashInsert(i);
	}
	return true;
}

QVDataType* QVData::FieldType(short i) const
{
	return i >= 0 && size_t(i) < fTypes.size() ? fTypes[size_t(i)] : nullptr;
}

QVDataRec* QVData::DataRecord(long i) const
{
	if (i < 0 || i >= fRecordCount)
		return nullptr;
	return fRecordBlocks[size_t(i / kRecordBlock)][i % kRecordBlock];
}

// #pragma mark - the key index

// Keys are microsecond times, close together: Fibonacci hashing spreads them.
static size_t KeyHash(int64 key, size_t mask)
{
	return size_t((uint64(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// Where `key` would lie among keys[lo, hi) if the keys were evenly spaced, for
// keys[lo] < key <= keys[hi - 1]. The differences are taken unsigned, so that
// keys of any sign and spread give their true distance.
template <typename KeyAt> static long GuessPosition(const KeyAt& keyAt, long lo, long hi, int64 key)
{
	double span = double(uint64(keyAt(hi - 1)) - uint64(keyAt(lo)));
	double part = double(uint64(key) - uint64(keyAt(lo)));
	long guess = lo + long(part / span * double(hi - 1 - lo));
	return std::clamp(guess, lo, hi - 1);
}

// The first record added with a key keeps it; later ones are found only by
// position or name, as a scan in list order would have it.
long QVData::_KeyPosition(int64 key) const
{
	return fKeysAscending ? _SearchAscending(key) : _HashFind(key);
}

// The first position whose key is not below `key`: a few guesses from the
// spread of the keys, which as clock readings are close to evenly spaced, and
// then halving, so that keys spaced any other way still take no more than
// about twice the steps of a binary search.
long QVData::_SearchAscending(int64 key) const
{
	auto keyAt = [this](long position) { return _KeyAt(position); };
	long lo = 0;
	long hi = fRecordCount;
	for (int guesses = 0; lo < hi;) {
		if (keyAt(lo) >= key)
			break;
		if (keyAt(hi - 1) < key) {
			lo = hi;
			break;
		}
		long middle =
		    guesses++ < kKeyGuesses ? GuessPosition(keyAt, lo, hi, key) : lo + (hi - lo) / 2;
		if (keyAt(middle) < key)
			lo = middle + 1;
		else
			hi = middle;
	}
	return lo < fRecordCount && keyAt(lo) == key ? lo : -1;
}

long QVData::_HashFind(int64 key) const
{
	if (fKeySlots.empty())
		return -1;
	size_t mask = fKeySlots.size() - 1;
	for (size_t slot = KeyHash(key, mask);; slot = (slot + 1) & mask) {
		uint32 position = fKeySlots[slot];
		if (position == kEmptySlot)
			return -1;
		if (_KeyAt(long(position)) == key)
			return long(position);
	}
}

void QVData::_HashInsert(long position)
{
	if (size_t(fIndexed + 1) * 2 > fKeySlots.size()) {
		_HashGrow();
		return;
	}
	_HashPlace(position);
}

void QVData::_HashPlace(long position)
{
	int64 key = _KeyAt(position);
	size_t mask = fKeySlots.size() - 1;
	for (size_t slot = KeyHash(key, mask);; slot = (slot + 1) & mask) {
		uint32 held = fKeySlots[slot];
		if (held == kEmptySlot) {
			fKeySlots[slot] = uint32(position);
			fIndexed++;
			return;
		}
		if (_KeyAt(long(held)) == key)
			return;
	}
}

// Rebuilt in list order, so that the first of equal keys stays first.
void QVData::_HashGrow()
{
	size_t size = std::max<size_t>(1024, fKeySlots.size() * 2);
	while (size < size_t(fRecordCount) * 2)
		size *= 2;
	fKeySlots.assign(size, kEmptySlot);
	fIndexed = 0;
	for (long i = 0; i < fRecordCount; i++)
		_HashPlace(i);
}

// Brings what the lookups of a batch of keys will read into the cache together,
// so that their memory is waited for once rather than once per key: the first
// guess among the keys, or the hash slot and the position it holds, and then
// the record found there.
void QVData::_PrefetchKeys(const int64* keys, int count) const
{
	if (fRecordCount == 0)
		return;
	long positions[kPrefetchBatch];
	if (fKeysAscending) {
		auto keyAt = [this](long position) { return _KeyAt(position); };
		const long last = fRecordCount - 1;
		const int64 smallest = keyAt(0);
		const int64 largest = keyAt(last);
		for (int i = 0; i < count; i++) {
			positions[i] = keys[i] > smallest && keys[i] <= largest
			                   ? GuessPosition(keyAt, 0, last + 1, keys[i])
			                   : 0;
		}
	} else {
		size_t mask = fKeySlots.size() - 1;
		size_t slots[kPrefetchBatch];
		for (int i = 0; i < count; i++) {
			slots[i] = KeyHash(keys[i], mask);
			__builtin_prefetch(&fKeySlots[slots[i]]);
		}
		for (int i = 0; i < count; i++) {
			uint32 position = fKeySlots[slots[i]];
			positions[i] = position != kEmptySlot ? long(position) : 0;
		}
	}
	for (int i = 0; i < count; i++)
		__builtin_prefetch(
		    &fRecordBlocks[size_t(positions[i] / kRecordBlock)][positions[i] % kRecordBlock]);
	for (int i = 0; i < count; i++)
		__builtin_prefetch(DataRecord(positions[i]));
}

// #pragma mark - lookup

bool QVData::FindRecord(int64 key)
{
	fCurrent = nullptr;
	if (key < fSmallestKey || key > fLargestKey)
		return false;
	long position = _KeyPosition(key);
	if (position < 0)
		return false;
	fCurrent = DataRecord(position);
	return true;
}

bool QVData::FindRecord(const char* name, short occurrence)
{
	fCurrent = nullptr;
	if (name == nullptr)
		return false;
	int remaining = occurrence;
	for (long i = 0; i < fRecordCount; i++) {
		QVDataRec* record = DataRecord(i);
		if (strcmp(record->RecordName(), name) == 0 && --remaining < 0) {
			fCurrent = record;
			return true;
		}
	}
	return false;
}

bool QVData::FindRecord(int32 index)
{
	fCurrent = DataRecord(index);
	return fCurrent != nullptr;
}

bool QVData::_RoleValue(short role, float& value) const
{
	value = 0;
	if (fCurrent == nullptr || role < 0)
		return false;
	return fCurrent->Value(role, value);
}

bool QVData::XValue(float& value) const
{
	return _RoleValue(fX, value);
}

bool QVData::YValue(float& value) const
{
	return _RoleValue(fY, value);
}

bool QVData::ZValue(float& value) const
{
	return _RoleValue(fZ, value);
}

// #pragma mark - selection, status and marks

void QVData::SetXYZFields(short x, short y, short z)
{
	if (x >= 0 && y == x)
		y = -1;
	if (y >= 0 && z == y)
		z = -1;
	short count = NumFields();
	fX = x >= 0 && x < count ? x : -1;
	fY = y >= 0 && y < count ? y : -1;
	fZ = z >= 0 && z < count ? z : -1;
}

void QVData::_NoteStatus(EDataStatus status)
{
	switch (status) {
	case eDataMarked:
		fHasMarked = true;
		break;
	case eDataSuppressed:
		fHasSuppressed = true;
		break;
	case eDataDeleted:
		fHasDeleted = true;
		break;
	default:
		break;
	}
}

void QVData::ClearStatus(EDataStatus status)
{
	for (long i = 0; i < fRecordCount; i++) {
		fCurrent = DataRecord(i);
		if (fCurrent->DataStatus() == status)
			fCurrent->SetDataStatus(eDataNormal);
	}
	switch (status) {
	case eDataMarked:
		fHasMarked = false;
		break;
	case eDataSuppressed:
		fHasSuppressed = false;
		break;
	case eDataDeleted:
		fHasDeleted = false;
		break;
	default:
		break;
	}
}

// Every key of the message is applied, however many there are. Without
// "mkcolor" the records get the default mark colour.
void QVData::MarkData(BMessage* marks)
{
	if (marks == nullptr)
		return;
	type_code type;
	int32 count = 0;
	if (marks->GetInfo(kRecordKeysField, &type, &count) != B_OK || type != B_INT64_TYPE)
		return;
	int16 status = eDataNormal;
	marks->FindInt16(kMarkStatusField, &status);
	int32 packed;
	rgb_color color = marks->FindInt32(kMarkColorField, &packed) == B_OK ? ValueToColor(packed)
	                                                                     : kDefaultMarkColor;
	for (int32 start = 0; start < count; start += kPrefetchBatch) {
		int batch = int(std::min<int32>(kPrefetchBatch, count - start));
		int64 keys[kPrefetchBatch] = {};
		bool present[kPrefetchBatch];
		for (int i = 0; i < batch; i++)
			present[i] = marks->FindInt64(kRecordKeysField, start + i, &keys[i]) == B_OK;
		_PrefetchKeys(keys, batch);
		for (int i = 0; i < batch; i++) {
			if (!present[i] || !FindRecord(keys[i]))
				continue;
			fCurrent->SetDataStatus(EDataStatus(status));
			fCurrent->SetMarkColor(color);
			_NoteStatus(EDataStatus(status));
		}
	}
}

void QVData::MakeTitleString(BString* title, bool withSetName) const
{
	if (title == nullptr)
		return;
	if (withSetName) {
		title->Append(fName);
		if (fX >= 0 || fY >= 0)
			title->Append(":");
	}
	if (QVDataType* type = FieldType(fX))
		title->Append(type->FieldName()).Append("/");
	if (QVDataType* type = FieldType(fY))
		title->Append(type->FieldName());
	title->Truncate(int32(TextPrefixLength(title->String(), size_t(title->Length()), 32)));
}

// #pragma mark - the message archive

void QVData::_SubsetRoles(short* x, short* y, short* z) const
{
	*x = fX >= 0 ? 0 : -1;
	*y = *x == 0 && fY >= 0 ? 1 : -1;
	*z = *y == 1 && fZ >= 0 ? 2 : -1;
}

bool QVData::_CheckSubset(bool deep) const
{
	if (deep || fX >= 0)
		return true;
	BString text("No Data Fields Were Selected For ");
	text.Append(fName);
	ShowDataAlert("archAlert", text.String());
	return false;
}

// The sub-set holds every selected field in the order X, Y, Z, so that a Z
// without a Y moves up into the Y position.
std::vector<QVDataType*> QVData::_ArchivedTypes(bool deep) const
{
	if (deep)
		return fTypes;
	std::vector<QVDataType*> types;
	for (short role : {fX, fY, fZ}) {
		if (QVDataType* type = FieldType(role))
			types.push_back(type);
	}
	return types;
}

void QVData::_ArchiveHead(BMessage* into, bool deep) const
{
	into->AddString("class", "QVData");
	into->AddInt64("qvkey", fKey);
	into->AddString("qvname", fName);
	into->AddBool("qvsubs", deep);
	for (QVDataType* type : _ArchivedTypes(deep)) {
		BMessage typeArchive('QVTy');
		type->Archive(&typeArchive, true);
		into->AddMessage("qvtypes", &typeArchive);
	}
	if (deep) {
		into->AddInt16("qvfsel", fX);
		into->AddInt16("qvfsel", fY);
		into->AddInt16("qvfsel", fZ);
	}
}

status_t QVData::Archive(BMessage* into, bool deep) const
{
	if (into == nullptr)
		return B_BAD_VALUE;
	if (!_CheckSubset(deep))
		return B_ERROR;
	_ArchiveHead(into, deep);
	BMessage recordArchive('QVDr');
	for (long i = 0; i < fRecordCount; i++) {
		const QVDataRec* record = DataRecord(i);
#if QV_DATAMODEL_GENERATION == 1
		// The archive of the record before is rewritten where it can be.
		bool replaced =
		    deep && i > 0 && record->ReplaceArchive(&recordArchive, *DataRecord(i - 1)) == B_OK;
#else
		bool replaced = false;
#endif
		if (!replaced) {
			recordArchive.MakeEmpty();
			if (deep)
				record->Archive(&recordArchive, true);
			else
				record->Archive(&recordArchive, fX, fY, fZ);
		}
		// A set too large for one message is not archived in part.
		if (status_t status = into->AddMessage("qvrecs", &recordArchive); status != B_OK)
			return status;
	}
	return B_OK;
}

// Version 1 flattens the archive's entries but the records as a message and
// writes the records after them, the last entries; a set whose archive would
// not fit in a message is refused before anything is built.
status_t QVData::AddArchiveTo(BMessage* message, const char* name, uint64* archiveSize) const
{
	if (archiveSize != nullptr)
		*archiveSize = 0;
	if (message == nullptr)
		return B_BAD_VALUE;
#if QV_DATAMODEL_GENERATION == 1
	BMessage head;
	_ArchiveHead(&head, true);
	const FlatRecordArchives records(*this);
	const size_t headSize = size_t(head.FlattenedSize());
	const size_t size = headSize + records.Size();
	if (archiveSize != nullptr)
		*archiveSize = size;
	if (size > kMaxFlattenedSize)
		return B_MESSAGE_TOO_BIG;
	if (records.Size() > 0) {
		return message->AddFlattenedMessage(name, size, [&](char* out) -> status_t {
			status_t status = head.Flatten(out, ssize_t(headSize));
			if (status != B_OK)
				return status;
			// The records take the place of the end mark, which follows them.
			message_format::WriteHeader(out, head.what, size);
			records.Write(out + headSize - 1);
			out[size - 1] = 0;
			return B_OK;
		});
	}
	return message->AddMessage(name, &head);
#else
	BMessage archive;
	status_t status = Archive(&archive, true);
	if (archiveSize != nullptr)
		*archiveSize = uint64(archive.FlattenedSize());
	if (status != B_OK)
		return status;
	return message->AddMessage(name, &archive);
#endif
}

QVData::QVData(BMessage* archive)
{
	Initialize();
	if (archive == nullptr)
		return;
	_ReadHead(archive);
#if QV_DATAMODEL_GENERATION == 1
	std::vector<FlatRecordArchive> records;
	const void* bytes;
	ssize_t size;
	while (archive->FindData("qvrecs", B_MESSAGE_TYPE, int32(records.size()), &bytes, &size) ==
	       B_OK)
		records.push_back({bytes, size_t(size)});
	_AddFlatRecords(records, [archive](int32 index, BMessage* item) {
		return archive->FindMessage("qvrecs", index, item);
	});
#else
	BMessage item;
	for (int32 i = 0; archive->FindMessage("qvrecs", i, &item) == B_OK; i++)
		_AddArchivedRecord(static_cast<QVDataRec*>(QVDataRec::Instantiate(&item)), &item, i);
#endif
	_ReadRoles(archive);
}

void QVData::_ReadHead(BMessage* archive)
{
	archive->FindInt64("qvkey", &fKey);
	const char* name;
	if (archive->FindString("qvname", &name) == B_OK)
		SetSetName(name);

	BMessage item;
	for (int32 i = 0; archive->FindMessage("qvtypes", i, &item) == B_OK; i++) {
		std::unique_ptr<BArchivable> object(instantiate_object(&item));
		if (auto* type = dynamic_cast<QVDataType*>(object.get())) {
			object.release();
			AddField(type);
		}
	}
}

void QVData::_AddArchivedRecord(QVDataRec* record, BMessage* item, int32 index)
{
	if (record == nullptr) {
		_NoteRefusal(item, index);
		return;
	}
	AddRecord(record);
	_NoteStatus(record->DataStatus());
}

#if QV_DATAMODEL_GENERATION == 1
// The records are read in place from their flattened archives; only those the
// reader leaves to a message are made one, in turn, so that refusals are noted
// and new keys made in the order of the records.
void QVData::_AddFlatRecords(const std::vector<FlatRecordArchive>& archives,
                             const std::function<status_t(int32, BMessage*)>& asMessage)
{
	std::vector<QVDataRec*> built(archives.size());
	QVDataRec::InstantiateFlattened(archives.data(), long(archives.size()), built.data());
	// Each record is owned here until the set takes it.
	std::vector<std::unique_ptr<QVDataRec>> records(built.begin(), built.end());
	built = {};
	fRecordBlocks.reserve(fRecordBlocks.size() + records.size() / size_t(kRecordBlock) + 1);
	BMessage item;
	for (size_t i = 0; i < records.size(); i++) {
		std::unique_ptr<QVDataRec> record = std::move(records[i]);
		if (record == nullptr) {
			// Nothing after a message item that does not read is a record.
			if (asMessage(int32(i), &item) != B_OK)
				break;
			record.reset(static_cast<QVDataRec*>(QVDataRec::Instantiate(&item)));
		}
		_AddArchivedRecord(record.release(), &item, int32(i));
	}
}

QVData::QVData(BMessage* head, const std::vector<FlatRecordArchive>& records)
{
	Initialize();
	_ReadHead(head);
	_AddFlatRecords(records, [&records](int32 index, BMessage* item) {
		const FlatRecordArchive& archive = records[size_t(index)];
		return item->Unflatten(archive.data, archive.size);
	});
	_ReadRoles(head);
}

namespace {

// The entries of a set archive, read from its flattened bytes: all but the
// records copied into a message, as the first field of each name is all a
// message's lookups find; the records left where they lie. Incomplete when an
// entry would not go into a message as it is.
class SetEntries : public message_format::MessageVisitor
{
public:
	explicit SetEntries(const uint8* base) : fBase(base) {}

	void BeginField(const message_format::FieldRecord& field, int depth) override
	{
		fName.assign(field.name, field.nameLength);
		fSkipped = depth != 0 || !fNames.insert(fName).second;
		fIsRecords = !fSkipped && fName == "qvrecs" && field.type == B_MESSAGE_TYPE;
		if (fIsRecords)
			fRecords.reserve(size_t(field.count));
		for (int32 i = 0; !fSkipped && field.fixedSize && i < field.count; i++)
			_Add(field, field.dataOffset + size_t(i) * field.ItemSize(), field.ItemSize());
	}

	void VariableItem(const message_format::FieldRecord& field, int32, size_t offset, size_t size,
	                  int) override
	{
		if (fSkipped)
			return;
		if (fIsRecords)
			fRecords.push_back({fBase + offset, size});
		else
			_Add(field, offset, size);
	}

	BMessage* Head() { return &fHead; }
	const std::vector<FlatRecordArchive>& Records() const { return fRecords; }
	bool Complete() const { return fComplete; }

private:
	void _Add(const message_format::FieldRecord& field, size_t offset, size_t size)
	{
		if (fHead.AddData(fName.c_str(), field.type, fBase + offset, ssize_t(size),
		                  field.fixedSize) != B_OK)
			fComplete = false;
	}

	const uint8* fBase;
	BMessage fHead;
	std::vector<FlatRecordArchive> fRecords;
	std::unordered_set<std::string> fNames;
	std::string fName;
	bool fSkipped = false;
	bool fIsRecords = false;
	bool fComplete = true;
};

} // namespace
#endif

status_t QVData::InstantiateItem(const BMessage& message, const char* name, int32 index,
                                 std::unique_ptr<BArchivable>* object)
{
	object->reset();
#if QV_DATAMODEL_GENERATION == 1
	const void* bytes;
	ssize_t size;
	status_t status = message.FindData(name, B_MESSAGE_TYPE, index, &bytes, &size);
	if (status != B_OK)
		return status;
	const uint8* base = static_cast<const uint8*>(bytes);
	SetEntries entries(base);
	message_format::MessageReader reader(base, message_format::MessageReader::kTrusted, &entries);
	const char* className;
	if (reader.Read(0, size_t(size), 0) && entries.Complete() &&
	    entries.Head()->FindString("class", &className) == B_OK &&
	    strcmp(className, "QVData") == 0 && find_instantiation_func("QVData") == &Instantiate) {
		object->reset(new QVData(entries.Head(), entries.Records()));
		return B_OK;
	}
#endif
	BMessage archive;
	status_t found = message.FindMessage(name, index, &archive);
	if (found == B_OK)
		object->reset(instantiate_object(&archive));
	return found;
}

// A sub-message of another class is no record and passes without a word.
void QVData::_NoteRefusal(BMessage* item, int32 index)
{
	std::string why;
	if (!validate_instantiation(item, "QVDataRec") || QVDataRec::CheckArchive(item, &why) == B_OK)
		return;
	if (fRefusedRecords++ == 0)
		fFirstRefusal = "record " + std::to_string(index) + " " + why;
}

void QVData::_ReadRoles(BMessage* archive)
{
	bool deep = false;
	if (archive->FindBool("qvsubs", &deep) == B_OK && deep) {
		archive->FindInt16("qvfsel", 0, &fX);
		archive->FindInt16("qvfsel", 1, &fY);
		archive->FindInt16("qvfsel", 2, &fZ);
		return;
	}
	short count = NumFields();
	fX = 0;
	fY = count > 1 ? 1 : -1;
	fZ = count > 2 ? 2 : -1;
}

BArchivable* QVData::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "QVData"))
		return nullptr;
	return new QVData(archive);
}

// #pragma mark - the sets of a message

// Each item of a message field takes its bytes, a length and padding to 8.
constexpr uint64 kItemOverhead = 4 + 7;

status_t ArchiveDataSets(const std::vector<const QVData*>& sets, BMessage* message,
                         std::string* whyNot)
{
	message->what = kMsgDataSets;
	for (const QVData* set : sets) {
		uint64 archiveSize = 0;
		status_t status = set->AddArchiveTo(message, kDataSetField, &archiveSize);
		if (status == B_MESSAGE_TOO_BIG) {
			*whyNot = MessageTooBig(uint64(message->FlattenedSize()) + archiveSize + kItemOverhead);
			return status;
		}
		if (status != B_OK) {
			*whyNot = strerror_status(status);
			return status;
		}
	}
	uint64 size = uint64(message->FlattenedSize());
	if (size > kMaxFlattenedSize) {
		*whyNot = MessageTooBig(size);
		return B_MESSAGE_TOO_BIG;
	}
	return B_OK;
}

status_t ArchiveDataSets(const std::vector<std::unique_ptr<QVData>>& sets, BMessage* message,
                         std::string* whyNot)
{
	std::vector<const QVData*> shown;
	for (const std::unique_ptr<QVData>& set : sets)
		shown.push_back(set.get());
	return ArchiveDataSets(shown, message, whyNot);
}

} // namespace QV_GENERATION
