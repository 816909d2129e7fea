// The plot window's undo stack: the records a command changed and their looks
// before and after, the choices, and the step the document was saved at.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "plotwindow/PlotUndo.h"
#include "tests/common/SetBuilder.h"

namespace {

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};

struct Look
{
	EDataStatus status;
	uint8 blue;
};

std::vector<Look> LooksOf(const QVData& data)
{
	std::vector<Look> looks;
	for (long i = 0; i < data.NumRecords(); i++)
		looks.push_back({data.DataRecord(i)->DataStatus(), data.DataRecord(i)->MarkColor().blue});
	return looks;
}

void ExpectLooks(const QVData& data, const std::vector<Look>& expected, const char* when)
{
	std::vector<Look> looks = LooksOf(data);
	ASSERT_EQ(looks.size(), expected.size()) << when;
	for (size_t i = 0; i < looks.size(); i++) {
		EXPECT_EQ(looks[i].status, expected[i].status) << when << ", record " << i;
		EXPECT_EQ(looks[i].blue, expected[i].blue) << when << ", record " << i;
	}
}

// What a command does to the records, as the window records it.
SUndoStep Record(const std::vector<QVData*>& sets, void (*command)(const std::vector<QVData*>&))
{
	RecordLooks looks;
	looks.Take(sets);
	command(sets);
	SUndoStep step;
	step.records = looks.Changes(sets);
	return step;
}

SUndoStep ChoiceStep(int32 before, int32 after)
{
	SUndoStep step;
	step.choicesBefore.AddInt32("width", before);
	step.choicesAfter.AddInt32("width", after);
	step.changesDocument = true;
	return step;
}

} // namespace

// A set large enough to be read in many pieces: the changes are exactly the
// records changed, in the order of the records, each with its looks.
TEST(PlotUndoTest, ChangesOfALargeSetAreTheRecordsChangedInOrder)
{
	std::vector<Row> rows(1000003, Row{{1}});
	std::unique_ptr<QVData> data(MakeSet(1, rows));
	const std::vector<QVData*> sets = {data.get()};
	RecordLooks looks;
	looks.Take(sets);
	std::vector<long> changed;
	for (long i = 0; i < data->NumRecords(); i += 65531)
		changed.push_back(i);
	changed.push_back(data->NumRecords() - 1);
	for (long i : changed) {
		data->DataRecord(i)->SetDataStatus(i % 2 == 0 ? eDataSuppressed : eDataMarked);
		data->DataRecord(i)->SetMarkColor(kBlue);
	}
	std::vector<SRecordChange> changes = looks.Changes(sets);
	ASSERT_EQ(changes.size(), changed.size());
	for (size_t k = 0; k < changes.size(); k++) {
		EXPECT_EQ(changes[k].record, changed[k]);
		EXPECT_EQ(changes[k].before.status, eDataNormal);
		EXPECT_EQ(changes[k].before.color, kDefaultMarkColor);
		EXPECT_EQ(changes[k].after.status, changed[k] % 2 == 0 ? eDataSuppressed : eDataMarked);
		EXPECT_EQ(changes[k].after.color, kBlue);
	}
}

// Marks in red over records of two sets, one of them suppressed in blue
// before: undo gives each record the status and colour it had, redo the
// marks again; only the records the marks changed are kept.
TEST(PlotUndoTest, UndoGivesEachRecordItsStatusAndColourBack)
{
	std::unique_ptr<QVData> first(MakeSet(1, {{{1}}, {{2}, eDataSuppressed, kBlue}, {{3}}}));
	std::unique_ptr<QVData> second(MakeSet(1, {{{4}, eDataDeleted, kBlue}, {{5}}}));
	const std::vector<QVData*> sets = {first.get(), second.get()};
	const std::vector<Look> firstBefore = LooksOf(*first), secondBefore = LooksOf(*second);

	SUndoStep step = Record(sets, [](const std::vector<QVData*>& shown) {
		for (long i : {0L, 1L}) {
			shown[0]->DataRecord(i)->SetDataStatus(eDataMarked);
			shown[0]->DataRecord(i)->SetMarkColor(kRed);
		}
		shown[1]->DataRecord(0)->SetDataStatus(eDataMarked);
		shown[1]->DataRecord(0)->SetMarkColor(kRed);
	});
	ASSERT_EQ(step.records.size(), 3u);
	const std::vector<Look> firstAfter = LooksOf(*first), secondAfter = LooksOf(*second);

	PlotUndoStack stack;
	stack.Push(std::move(step));
	ASSERT_TRUE(stack.CanUndo());
	EXPECT_TRUE(ApplyRecordChanges(*stack.Undo(), kBackward, sets));
	ExpectLooks(*first, firstBefore, "undone");
	ExpectLooks(*second, secondBefore, "undone");
	EXPECT_FALSE(stack.CanUndo());
	ASSERT_TRUE(stack.CanRedo());
	EXPECT_TRUE(ApplyRecordChanges(*stack.Redo(), kForward, sets));
	ExpectLooks(*first, firstAfter, "redone");
	ExpectLooks(*second, secondAfter, "redone");
	EXPECT_FALSE(stack.CanRedo());
}

// A command that changed nothing is no step; a set no longer shown, or one
// whose records are others now, is left alone.
TEST(PlotUndoTest, NothingChangedIsNoStepAndSetsGoneAreLeftAlone)
{
	std::unique_ptr<QVData> data(MakeSample({1, 2}));
	PlotUndoStack stack;
	stack.Push(Record({data.get()}, [](const std::vector<QVData*>&) {}));
	EXPECT_FALSE(stack.CanUndo());

	SUndoStep step = Record({data.get()}, [](const std::vector<QVData*>& shown) {
		shown[0]->DataRecord(1)->SetDataStatus(eDataSuppressed);
	});
	ASSERT_EQ(step.records.size(), 1u);
	EXPECT_FALSE(ApplyRecordChanges(step, kBackward, {}));
	EXPECT_EQ(data->DataRecord(1)->DataStatus(), eDataSuppressed);
	std::unique_ptr<QVData> shorter(MakeSample({1}));
	step.records[0].set = shorter.get();
	EXPECT_FALSE(ApplyRecordChanges(step, kBackward, {shorter.get()}));
	EXPECT_EQ(shorter->DataRecord(0)->DataStatus(), eDataNormal);
}

// The document is unchanged exactly at the step it was saved at, reached by
// undo or redo; a new step after undoing past it loses that state for good.
TEST(PlotUndoTest, TheSavedStepIsFoundAgainByUndoAndRedo)
{
	PlotUndoStack stack;
	EXPECT_TRUE(stack.AtSaved());
	stack.Push(ChoiceStep(1, 2));
	EXPECT_FALSE(stack.AtSaved());
	stack.MarkSaved();
	stack.Push(ChoiceStep(2, 3));
	EXPECT_FALSE(stack.AtSaved());
	const SUndoStep* undone = stack.Undo();
	ASSERT_NE(undone, nullptr);
	EXPECT_EQ(undone->choicesBefore.FindInt32("width", 0), 2);
	EXPECT_TRUE(stack.AtSaved());
	stack.Undo();
	EXPECT_FALSE(stack.AtSaved());
	EXPECT_EQ(stack.Undo(), nullptr);
	stack.Redo();
	EXPECT_TRUE(stack.AtSaved());

	stack.Undo();
	stack.Push(ChoiceStep(1, 5));
	EXPECT_FALSE(stack.CanRedo());
	EXPECT_FALSE(stack.AtSaved());
	stack.Undo();
	EXPECT_FALSE(stack.AtSaved());
}

// A step that changed the view only leaves the document as saved, before
// and after it.
TEST(PlotUndoTest, AViewOnlyStepLeavesTheDocumentAsSaved)
{
	PlotUndoStack stack;
	SUndoStep view = ChoiceStep(1, 2);
	view.changesDocument = false;
	stack.Push(std::move(view));
	EXPECT_TRUE(stack.AtSaved());
	stack.Push(ChoiceStep(2, 3));
	EXPECT_FALSE(stack.AtSaved());
	stack.Undo();
	EXPECT_TRUE(stack.AtSaved());
	stack.Undo();
	EXPECT_TRUE(stack.AtSaved());
}

// The oldest steps go once the stack is full; the newest stay undoable.
TEST(PlotUndoTest, AFullStackDropsItsOldestStep)
{
	PlotUndoStack stack;
	for (int32 i = 0; i < int32(PlotUndoStack::kMaxSteps) + 5; i++)
		stack.Push(ChoiceStep(i, i + 1));
	size_t undone = 0;
	int32 oldest = -1;
	while (const SUndoStep* step = stack.Undo()) {
		oldest = step->choicesBefore.FindInt32("width", 0);
		undone++;
	}
	EXPECT_EQ(undone, PlotUndoStack::kMaxSteps);
	EXPECT_EQ(oldest, 5);
	EXPECT_FALSE(stack.AtSaved());
}
