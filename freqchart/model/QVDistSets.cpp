// The displayed sets and their settings.
#include "QVDistSets.h"

#include "QVData.h"

// Keeps the displayed sets in arrival order and looks them up by index or record status. Each set
// sits behind its own unique_ptr, so pointers handed out stay good when the vector grows.
QVDistData* QVDistSets::AddSet(QVData* data)
{
	fSets.push_back(std::make_unique<QVDistData>(data));
	return fSets.back().get();
}

QVDistData* QVDistSets::DataSet(long index) const
{
	if (index < 0 || index >= NumSets())
		return nullptr;
	return fSets[size_t(index)].get();
}

QVData* QVDistSets::Data(long index) const
{
	// DataSet does the range check: -1 or NumSets() ends as nullptr here too.
	QVDistData* set = DataSet(index);
	return set != nullptr ? set->Data() : nullptr;
}

bool QVDistSets::HasStatus(EDataStatus status) const
{
	for (const auto& set : fSets) {
		const QVData* data = set->Data();
		if (data == nullptr)
			continue;
		if ((status == eDataMarked && data->HasMarkedData()) ||
		    (status == eDataSuppressed && data->HasSuppressedData()) ||
		    (status == eDataDeleted && data->HasDeletedData()))
			return true;
	}
	return false;
}
