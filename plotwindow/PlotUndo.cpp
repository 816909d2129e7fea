// A plot window's undo stack and the record looks it keeps.
#include "plotwindow/PlotUndo.h"

#include <algorithm>
#include <utility>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"

namespace {

bool SameLook(const SRecordLook& a, const SRecordLook& b)
{
	return a.status == b.status && a.color.red == b.color.red && a.color.green == b.color.green &&
	       a.color.blue == b.color.blue && a.color.alpha == b.color.alpha;
}

SRecordLook LookOf(const QVDataRec* record)
{
	return SRecordLook{record->DataStatus(), record->MarkColor()};
}

} // namespace

void RecordLooks::Take(const std::vector<QVData*>& sets)
{
	fSets.clear();
	for (const QVData* data : sets) {
		SSetLooks set{data, {}};
		set.looks.reserve(size_t(data->NumRecords()));
		for (long i = 0; i < data->NumRecords(); i++)
			set.looks.push_back(LookOf(data->DataRecord(i)));
		fSets.push_back(std::move(set));
	}
}

std::vector<SRecordChange> RecordLooks::Changes(const std::vector<QVData*>& sets) const
{
	std::vector<SRecordChange> changes;
	for (const SSetLooks& taken : fSets) {
		if (std::find(sets.begin(), sets.end(), taken.set) == sets.end() ||
		    taken.set->NumRecords() != long(taken.looks.size()))
			continue;
		for (long i = 0; i < taken.set->NumRecords(); i++) {
			const SRecordLook now = LookOf(taken.set->DataRecord(i));
			if (!SameLook(now, taken.looks[size_t(i)]))
				changes.push_back(SRecordChange{taken.set, i, taken.looks[size_t(i)], now});
		}
	}
	return changes;
}

bool ApplyRecordChanges(const SUndoStep& step, EStepDirection direction,
                        const std::vector<QVData*>& sets)
{
	bool changed = false;
	for (const SRecordChange& change : step.records) {
		auto shown = std::find(sets.begin(), sets.end(), change.set);
		if (shown == sets.end() || change.record >= (*shown)->NumRecords())
			continue;
		QVDataRec* record = (*shown)->DataRecord(change.record);
		const SRecordLook& look = direction == kBackward ? change.before : change.after;
		record->SetDataStatus(look.status);
		record->SetMarkColor(look.color);
		changed = true;
	}
	return changed;
}

void PlotUndoStack::Push(SUndoStep step)
{
	if (step.IsEmpty())
		return;
	fSteps.resize(fDone);
	if (fSaved != kNever && fSaved > fDone)
		fSaved = kNever;
	fSteps.push_back(std::move(step));
	fDone++;
	if (fSteps.size() <= kMaxSteps)
		return;
	fSteps.erase(fSteps.begin());
	fDone--;
	fSaved = fSaved == 0 || fSaved == kNever ? kNever : fSaved - 1;
}

bool PlotUndoStack::AtSaved() const
{
	if (fSaved == kNever)
		return false;
	for (size_t i = std::min(fSaved, fDone); i < std::max(fSaved, fDone); i++)
		if (fSteps[i].changesDocument)
			return false;
	return true;
}

const SUndoStep* PlotUndoStack::Undo()
{
	if (!CanUndo())
		return nullptr;
	fDone--;
	return &fSteps[fDone];
}

const SUndoStep* PlotUndoStack::Redo()
{
	if (!CanRedo())
		return nullptr;
	fDone++;
	return &fSteps[fDone - 1];
}
