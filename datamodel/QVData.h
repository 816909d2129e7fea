// A data set: a named table of field types (columns) and records (rows), a
// selection of up to three fields for the roles X, Y and Z, a current record
// used as a cursor, and flags for marked, suppressed and deleted records. Built
// in both data-model generations; the version-2 one also has a stream form.
// Not locked: whoever owns a set serialises its use.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "datamodel/RecordArchive.h"
#include "platform/support/BArchivable.h"
#include "platform/support/BString.h"
#include "services/broadcast/EDataStatus.h"

class BDataIO;

namespace QV_GENERATION {

class QVDataRec;
class QVDataType;

class QVData : public BArchivable
{
public:
	QVData();
	explicit QVData(BMessage* archive);
#if QV_DATAMODEL_GENERATION >= 2
	explicit QVData(BDataIO* stream);
#endif
	~QVData() override;
	QVData(const QVData&) = delete;
	QVData& operator=(const QVData&) = delete;

	static BArchivable* Instantiate(BMessage* archive);
	// What instantiate_object gives for the archive that FindMessage(name,
	// index) would copy out of `message`, and B_OK; or what FindMessage
	// returns. A set's records are read in place from `message`'s bytes, which
	// spares copying them.
	static status_t InstantiateItem(const BMessage& message, const char* name, int32 index,
	                                std::unique_ptr<BArchivable>* object);
	// Deep: every field and the X/Y/Z selection. Otherwise the sub-set of the
	// selected fields, in the order X, Y, Z; with no X field that is an
	// "archAlert" and B_ERROR, and nothing is written.
	status_t Archive(BMessage* into, bool deep = true) const override;
	// The deep archive as a message item `name` of `message`, the bytes that
	// AddMessage(name, archive) gives for the archive Archive(archive) makes
	// in a message of `what` 0. Version 1 writes them straight from the
	// records, on several threads for a large set. B_MESSAGE_TOO_BIG, and
	// nothing added, for an archive larger than a message holds;
	// `archiveSize` (when given) is the archive's size all the same.
	status_t AddArchiveTo(BMessage* message, const char* name, uint64* archiveSize = nullptr) const;
#if QV_DATAMODEL_GENERATION >= 2
	// The set chunk of the data file; the same sub-set rule as above.
	status_t Archive(BDataIO* into, bool deep) const;
	// The bytes of the deep set chunk: what a chunk read whole has taken.
	size_t StreamSize() const;
#endif

	// Every field to its default, a new key, no fields and no records.
	void Initialize();

	// Both take ownership. AddField gives every record one more empty slot;
	// AddRecord does not check the record's slot count and makes it current;
	// it takes the record's key as it is then, for the key range and the
	// lookup by key alike, so a key is set before the record is added.
	void AddField(QVDataType* type);
	void AddRecord(QVDataRec* record);

	// Where AddRecords's `make` puts the records it makes: by list position.
	class RecordPlaces
	{
	public:
		QVDataRec*& operator[](long position) const
		{
			return fBlocks[size_t(position / kRecordBlock)][position % kRecordBlock];
		}

	private:
		friend class QVData;
		explicit RecordPlaces(std::unique_ptr<QVDataRec*[]>* blocks) : fBlocks(blocks) {}
		std::unique_ptr<QVDataRec*[]>* fBlocks;
	};
	// Adds `count` records at once, as AddRecord would add them in turn, and
	// notes their statuses as a set read from an archive does. make(from, to,
	// places) makes the records of list positions from … to - 1 into
	// places[from] …, each call a run of its own on one of several threads.
	// When a call returns false (it leaves each of its places a record or
	// nullptr), the set is left as it was and what was made is deleted: false.
	bool AddRecords(long count, const std::function<bool(long, long, const RecordPlaces&)>& make);

	int64 Key() const
	{
		return fKey;
	}
	const char* SetName() const
	{
		return fName;
	}
	// Keeps at most 31 bytes.
	void SetSetName(const char* name);
	long NumRecords() const
	{
		return fRecordCount;
	}
	short NumFields() const
	{
		return short(fTypes.size());
	}
	QVDataType* FieldType(short i) const;
	QVDataRec* DataRecord(long i) const;
	// The records from position `first` to the end of its block of the list,
	// so that a walk over every record looks up a block, not each record;
	// nullptr and 0 outside the list.
	QVDataRec* const* RecordRun(long first, long* count) const
	{
		if (first < 0 || first >= fRecordCount) {
			*count = 0;
			return nullptr;
		}
		long offset = first % kRecordBlock;
		*count = std::min(kRecordBlock - offset, fRecordCount - first);
		return fRecordBlocks[size_t(first / kRecordBlock)].get() + offset;
	}
	QVDataRec* CurrentRec() const
	{
		return fCurrent;
	}
	short XField() const
	{
		return fX;
	}
	short YField() const
	{
		return fY;
	}
	short ZField() const
	{
		return fZ;
	}
	bool HasMarkedData() const
	{
		return fHasMarked;
	}
	bool HasSuppressedData() const
	{
		return fHasSuppressed;
	}
	bool HasDeletedData() const
	{
		return fHasDeleted;
	}
	// The records of the archive read that were refused because their field
	// count disagrees with their values; the set holds the others. The first
	// refusal says which record and how, as "record 3 declares …".
	long RefusedRecords() const
	{
		return fRefusedRecords;
	}
	const char* FirstRefusal() const
	{
		return fFirstRefusal.c_str();
	}

	// Each makes what it finds the current record, and clears it when it finds
	// nothing. By key: the first record added with that key; keys outside the
	// range of the keys added are refused at once.
	bool FindRecord(int64 key);
	// The match number `occurrence` (from 0) of an exact name.
	bool FindRecord(const char* name, short occurrence);
	// By list position. The position is an int32: with 64-bit longs a long
	// would be taken for a key.
	bool FindRecord(int32 index);

	// The current record's float in the role's slot; 0 and false without one.
	bool XValue(float& value) const;
	bool YValue(float& value) const;
	bool ZValue(float& value) const;

	// A repeated index drops the later role (Y equal to X, Z equal to Y);
	// indices outside the fields become -1.
	void SetXYZFields(short x, short y, short z);
	// Every record of `status` becomes eDataNormal, and its flag is cleared.
	void ClearStatus(EDataStatus status);
	// Applies "mkstat" and "mkcolor" to every record listed in "reckeys".
	void MarkData(BMessage* marks);
	// Appends "Set:X/Y" (or less, when roles are unselected), at most 32 bytes
	// in all.
	void MakeTitleString(BString* title, bool withSetName) const;

private:
	bool _RoleValue(short role, float& value) const;
	void _NoteStatus(EDataStatus status);
	void _NoteRefusal(BMessage* item, int32 index);
	// A record read from `item`, the archive's record `index`; nullptr for one
	// it refused.
	void _AddArchivedRecord(QVDataRec* record, BMessage* item, int32 index);
	// Key, name and field types.
	void _ReadHead(BMessage* archive);
	// `asMessage` gives the record archive `index` as a message.
	void _AddFlatRecords(const std::vector<FlatRecordArchive>& archives,
	                     const std::function<status_t(int32, BMessage*)>& asMessage);
	// A set archive's entries but its records, and the records flattened.
	QVData(BMessage* head, const std::vector<FlatRecordArchive>& records);
	// The roles renumbered as a sub-set archive counts them: (0, 1, 2) while
	// they are selected, -1 from the first unselected one.
	void _SubsetRoles(short* x, short* y, short* z) const;
	bool _CheckSubset(bool deep) const;
	// Every entry of the archive but the records.
	void _ArchiveHead(BMessage* into, bool deep) const;
	// The field types an archive holds, in the order written.
	std::vector<QVDataType*> _ArchivedTypes(bool deep) const;
	void _ReadRoles(BMessage* archive);

	// The key index. While keys arrive in ascending order, as MakeKey issues
	// them, a key is searched for among the records themselves, which keep
	// it; from the first one out of order on, a hash table of positions is
	// kept as well. No list of the keys beside the records: a set of ten
	// million records would hold 80 MB twice.
	long _KeyPosition(int64 key) const;
	int64 _KeyAt(long position) const;
	long _SearchAscending(int64 key) const;
	long _HashFind(int64 key) const;
	void _HashInsert(long position);
	void _HashPlace(long position);
	void _HashGrow();
	void _PrefetchKeys(const int64* keys, int count) const;

	static constexpr long kRecordBlock = 1000;
	static constexpr int kPrefetchBatch = 16;
	// Guesses from the spread of ascending keys before a search halves.
	static constexpr int kKeyGuesses = 4;

	char fName[32];
	int64 fKey;
	int64 fLargestKey;
	int64 fSmallestKey;
	QVDataRec* fCurrent;
	std::vector<QVDataType*> fTypes;
	// Records in insertion order, in blocks of kRecordBlock.
	std::vector<std::unique_ptr<QVDataRec*[]>> fRecordBlocks;
	long fRecordCount;
	bool fKeysAscending;
	// The hash table, empty while the keys are ascending: open addressing over
	// record positions.
	std::vector<uint32> fKeySlots;
	long fIndexed;
	short fX;
	short fY;
	short fZ;
	bool fHasMarked;
	bool fHasSuppressed;
	bool fHasDeleted;
	long fRefusedRecords;
	std::string fFirstRefusal;
};

// The 'QVda' message the plotters receive and keep as their documents: each
// set's deep archive under "qvdataset", in order. B_OK; or, when the message
// would not hold them, B_MESSAGE_TOO_BIG with `whyNot` saying how large it
// would be ("the message would be 2.2 GB: more than a message holds"), and the
// message is not to be used.
status_t ArchiveDataSets(const std::vector<const QVData*>& sets, BMessage* message,
                         std::string* whyNot);
status_t ArchiveDataSets(const std::vector<std::unique_ptr<QVData>>& sets, BMessage* message,
                         std::string* whyNot);

} // namespace QV_GENERATION

using QV_GENERATION::ArchiveDataSets;
