// Data sets from a table handed over from Python.
#include "python/FrameSets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/RecordKey.h"
#include "platform/storage/SetsByReference.h"
#include "platform/support/MessageFrame.h"
#include "tools/qvimport/PlotterSend.h"
#include "tools/qvimport/SetsToSend.h"
#include "tools/qvimport/TableSets.h"

namespace {

// The plan's messages name the importer's options; a Python caller knows
// send()'s arguments.
std::string InPythonTerms(std::string text)
{
	struct STerm
	{
		const char* option;
		const char* argument;
	};
	for (STerm term :
	     {STerm{"--label", "key"}, STerm{"--by", "by"}, STerm{"--x", "x"}, STerm{"--y", "y"}}) {
		size_t at = text.find(term.option);
		if (at != std::string::npos)
			text.replace(at, strlen(term.option), term.argument);
	}
	return text;
}

} // namespace

void SetNumberColumn(STableColumn* column, const float* values, size_t rows)
{
	column->numbers.assign(values, values + rows);
	const bool any = std::any_of(column->numbers.begin(), column->numbers.end(),
	                             [](float value) { return !std::isnan(value); });
	column->kind = any ? kColumnNumbers : kColumnEmpty;
}

void SetTableRows(STable* table, size_t rows)
{
	table->lines.resize(rows);
	std::iota(table->lines.begin(), table->lines.end(), int64(1));
	table->header = true;
}

status_t BuildFrameSets(const STable& table, const SFrameSend& send, SFrameSets* built,
                        std::string* whyNot)
{
	if (table.CountRows() == 0) {
		*whyNot = "the table has no rows";
		return B_BAD_VALUE;
	}
	SImportPlan plan;
	std::vector<std::string> notes;
	if (!PlanImport(table, send.choice, send.choice.name, &plan, &notes, whyNot)) {
		*whyNot = InPythonTerms(*whyNot);
		return B_BAD_VALUE;
	}
	// Too large for a message, the sets go by reference to a data file.
	SSetsToSend sending;
	if (MakeTableMessage(table, plan, kDefaultReferenceSize, &sending, whyNot) != B_OK)
		return B_BAD_VALUE;
	const int64 first = sending.firstKey;
	built->keys.resize(table.CountRows());
	if (plan.key >= 0) {
		for (size_t row = 0; row < table.CountRows(); row++)
			built->keys[row] = MakeValueKey(CellText(table.columns[size_t(plan.key)], row));
	} else {
		// Keys from the clock, taken in the order of the rows one after the other,
		// from the first of the sets the plotters are sent.
		std::iota(built->keys.begin(), built->keys.end(), first);
	}
	built->sets = std::move(sending.sets);
	built->message = std::move(sending.message);
	built->heldFile = sending.heldFile;
	built->notes = std::move(notes);
	built->notes.insert(built->notes.end(), sending.notes.begin(), sending.notes.end());
	return B_OK;
}

bool SendFrameSets(const SFrameSend& send, const BMessage& message, std::string* whyNot)
{
	std::vector<std::string> errors;
	if (SendToPlotters(send.to, &message, &errors))
		return true;
	whyNot->clear();
	for (const std::string& error : errors)
		*whyNot += (whyNot->empty() ? "" : "\n") + error;
	return false;
}
