// PlotUndo: a plot window's undo and redo. A step is what one command did:
// the records whose status or mark colour it changed, each with its colour
// and status before and after, and the window's choices (plot type, group
// size, axes…) before and after as the window writes them into a message.
// The stack also knows which step the document was saved at, so that undoing
// back to it tells the window its document is unchanged again.
//
// It holds no pointer it follows: a set is named by its address only to be
// found again among the sets the window shows, and a set no longer shown, or
// one whose record count changed, is left alone.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/support/BMessage.h"
#include "platform/support/GraphicsDefs.h"
#include "services/broadcast/EDataStatus.h"

struct SRecordLook
{
	EDataStatus status = eDataNormal;
	rgb_color color = {0, 0, 0, 255};
};

struct SRecordChange
{
	const QVData* set = nullptr;
	long record = 0;
	SRecordLook before, after;
};

struct SUndoStep
{
	std::vector<SRecordChange> records;
	// Empty (no fields) when the step changed no choice.
	BMessage choicesBefore, choicesAfter;
	// Whether the step changed what a document keeps (records, the sets'
	// looks); one that changed the view only leaves the document as saved.
	bool changesDocument = false;

	bool IsEmpty() const { return records.empty() && choicesBefore.IsEmpty(); }
};

// Every record's status and colour of the sets, taken before a command so
// that what it changed can be told afterwards.
class RecordLooks
{
public:
	// A large set's records are read on several threads.
	void Take(const std::vector<QVData*>& sets);
	// The records of the same sets whose status or colour differ now.
	std::vector<SRecordChange> Changes(const std::vector<QVData*>& sets) const;
	// Gives back the room of the looks taken.
	void Clear() { fSets.clear(); }

private:
	// Six bytes a record, not cleared when made: a set of a hundred million
	// records holds 600 MB while a step is made.
	struct SLook
	{
		int16 status;
		rgb_color color;
	};
	struct SSetLooks
	{
		const QVData* set;
		long count;
		std::unique_ptr<SLook[]> looks;
	};
	std::vector<SSetLooks> fSets;
};

// Gives the records of a step the looks they had before it (kBackward) or
// after it (kForward), among `sets`; true when a record changed.
enum EStepDirection
{
	kBackward,
	kForward,
};
bool ApplyRecordChanges(const SUndoStep& step, EStepDirection direction,
                        const std::vector<QVData*>& sets);

class PlotUndoStack
{
public:
	// A new step after the current one; what could be redone is gone. An
	// empty step is not kept.
	void Push(SUndoStep step);
	// The step to undo, nullptr when there is none; the next Redo gives it back.
	const SUndoStep* Undo();
	const SUndoStep* Redo();
	bool CanUndo() const { return fDone > 0; }
	bool CanRedo() const { return fDone < fSteps.size(); }

	// The document was saved (or opened) at the current step.
	void MarkSaved() { fSaved = fDone; }
	// Whether the document is as saved: no step between the one it was
	// saved at and the current one changed it.
	bool AtSaved() const;

	// Keeps at most this many steps, the oldest dropped first.
	static constexpr size_t kMaxSteps = 100;

private:
	std::vector<SUndoStep> fSteps;
	// Steps 0 … fDone - 1 are done; the rest can be redone.
	size_t fDone = 0;
	// The count of steps done when the document was saved; kNever once that
	// state cannot come back.
	static constexpr size_t kNever = size_t(-1);
	size_t fSaved = 0;
};
