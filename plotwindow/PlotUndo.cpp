// A plot window's undo stack and the record looks it keeps.
#include "plotwindow/PlotUndo.h"

#include <algorithm>
#include <utility>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "platform/support/Parallel.h"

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

namespace {

// The records a task reads at least.
const long kRecordsEach = 1 << 16;

// Calls visit(record, position) for every record of the set, a task a run of
// positions, and gives each task's index to `visit` as its first argument.
template <typename Visit> void ForEachRecord(const QVData& data, size_t tasks, const Visit& visit)
{
	const long records = data.NumRecords();
	ParallelForEach(tasks, [&](size_t task) {
		// Neighbouring tasks share a bound, so the runs cover every position once: 10 records over
		// 3 tasks give 0 to 3, 3 to 6 and 6 to 10, each end excluded.
		const long begin = long(size_t(records) * task / tasks);
		const long end = long(size_t(records) * (task + 1) / tasks);
		for (long first = begin; first < end;) {
			long length;
			QVDataRec* const* run = data.RecordRun(first, &length);
			if (run == nullptr)
				break;
			// A run may reach past this task's end; without the cut, the next task would visit the
			// same records too.
			length = std::min(length, end - first);
			for (long i = 0; i < length; i++)
				visit(task, run[i], first + i);
			first += length;
		}
	});
}

size_t TasksFor(const QVData& data)
{
	// 200,000 records make 3 tasks; a set below 65,536, even an empty one, still gets one, and the
	// upper bound is four per thread.
	return size_t(std::clamp<long>(data.NumRecords() / kRecordsEach, 1, 4 * ParallelThreads()));
}

} // namespace

void RecordLooks::Take(const std::vector<QVData*>& sets)
{
	fSets.clear();
	for (const QVData* data : sets) {
		const long count = data->NumRecords();
		SSetLooks set{data, count,
		              std::unique_ptr<SLook[]>(new SLook[size_t(std::max(count, 1L))])};
		SLook* looks = set.looks.get();
		// Tasks write to separate positions of the array, so no lock is needed.
		ForEachRecord(*data, TasksFor(*data), [looks](size_t, const QVDataRec* record, long i) {
			looks[i] = {int16(record->DataStatus()), record->MarkColor()};
		});
		fSets.push_back(std::move(set));
	}
}

std::vector<SRecordChange> RecordLooks::Changes(const std::vector<QVData*>& sets) const
{
	std::vector<SRecordChange> changes;
	for (const SSetLooks& taken : fSets) {
		// The address is looked up before anything is read through it, since the set may be gone
		// by now; the order of the two tests matters.
		if (std::find(sets.begin(), sets.end(), taken.set) == sets.end() ||
		    taken.set->NumRecords() != taken.count)
			continue;
		const size_t tasks = TasksFor(*taken.set);
		// One list per task lets them append without a lock; joined in task order, the changes
		// stay in record order.
		std::vector<std::vector<SRecordChange>> found(tasks);
		const SLook* looks = taken.looks.get();
		ForEachRecord(*taken.set, tasks, [&](size_t task, const QVDataRec* record, long i) {
			const SRecordLook now = LookOf(record);
			const SRecordLook before = {EDataStatus(looks[i].status), looks[i].color};
			if (!SameLook(now, before))
				found[task].push_back(SRecordChange{taken.set, i, before, now});
		});
		for (const std::vector<SRecordChange>& some : found)
			changes.insert(changes.end(), some.begin(), some.end());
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
	// Leaving before the resize keeps the redoable steps when a command changed nothing.
	if (step.IsEmpty())
		return;
	fSteps.resize(fDone);
	// The saved state lay among the steps just dropped, so no undo or redo can reach it.
	if (fSaved != kNever && fSaved > fDone)
		fSaved = kNever;
	fSteps.push_back(std::move(step));
	fDone++;
	if (fSteps.size() <= kMaxSteps)
		return;
	fSteps.erase(fSteps.begin());
	fDone--;
	// Counts shift down with the oldest step gone: saved at 40 becomes 39. Saved at 0 was the
	// state before that step, which undo can no longer reach.
	fSaved = fSaved == 0 || fSaved == kNever ? kNever : fSaved - 1;
}

bool PlotUndoStack::AtSaved() const
{
	if (fSaved == kNever)
		return false;
	// Works in both directions: saved at 2 with 5 done, or the reverse, checks steps 2, 3 and 4.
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
	// The pointer leads into the vector, so it holds only until the next Push or until the stack
	// is replaced.
	return &fSteps[fDone];
}

const SUndoStep* PlotUndoStack::Redo()
{
	if (!CanRedo())
		return nullptr;
	fDone++;
	return &fSteps[fDone - 1];
}
