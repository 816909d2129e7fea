// qvimport: turns a table of text (CSV, TSV, or columns separated by spaces)
// into data sets, hands them to freqchart and fitchart, or writes them as a
// plot document or a version-2 data file. See `qvimport --help`.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "platform/support/MessageFrame.h"
#include "platform/support/OS.h"
#include "plotwindow/PlotDocument.h"
#include "services/broadcast/SuiteProtocol.h"
#include "services/clickhouse/TableSet.h"
#include "tools/common/ToolInput.h"
#include "tools/qvimport/ClickHouseSource.h"
#include "tools/qvimport/DataFileOutput.h"
#include "tools/qvimport/ImportCommand.h"
#include "tools/qvimport/ImportProgress.h"
#include "tools/qvimport/PlotterSend.h"
#include "tools/qvimport/SetsToSend.h"
#include "tools/qvimport/TableSets.h"

namespace {

// The plot documents as the two plotters save them.
const SPlotProgram kDistributionDocument = {"application/x-ruvazoze-native", kFreqchartSignature,
                                            "", ""};
const SPlotProgram kRegressionDocument = {"application/x-zoziraze-native", kFitchartSignature, "",
                                          ""};

bool SaveDistributionOrRegression(const SImportCommand& command, const BMessage& sets)
{
	const SPlotProgram& program =
	    command.output == kOutputDistribution ? kDistributionDocument : kRegressionDocument;
	std::string folder, name;
	SplitPath(command.out, &folder, &name);
	status_t status = SaveDocument(folder.c_str(), name.c_str(), sets, program);
	if (status == B_OK)
		return true;
	ImportError(command.out + ": cannot be written: " + strerror_status(status));
	return false;
}

// A message larger than one between programs may be is not sent in part.
bool SendAll(const SImportCommand& command, const BMessage* sets)
{
	uint64 size = uint64(sets->FlattenedSize());
	if (size > MessageFrame::kMaxMessageSize) {
		ImportError(InputName(command.table) + ": the sets cannot be sent: " +
		            MessageTooBig(size, MessageFrame::kMaxMessageSize));
		return false;
	}
	std::vector<std::string> errors;
	bool sent = SendToPlotters(command.send, sets, &errors);
	for (const std::string& error : errors)
		ImportError(error);
	return sent;
}

void PrintSet(const QVData& set, long records)
{
	BString title;
	set.MakeTitleString(&title, false);
	printf("%s: %ld records, %s\n", set.SetName(), records, title.String());
}

void PrintSets(const std::vector<std::unique_ptr<QVData>>& sets)
{
	for (const auto& set : sets)
		PrintSet(*set, set->NumRecords());
}

// Sets that went as a data file were never built here: their names and
// fields, and their rows counted.
void PrintSetsOf(const STable& table, const SImportPlan& plan)
{
	SEmptySets made = MakeEmptySets(table, plan);
	std::vector<long> records(made.sets.size(), 0);
	if (made.setOfRow.empty() && !records.empty())
		records[0] = long(table.CountRows());
	for (uint8 set : made.setOfRow)
		records[set]++;
	for (size_t i = 0; i < made.sets.size(); i++)
		PrintSet(*made.sets[i], records[i]);
}

// Only sent, the sets are built as records only when they go inline: a data
// file of them is written straight from the table.
bool SendTable(const SImportCommand& command, const STable& table, const SImportPlan& plan)
{
	SSetsToSend sending;
	std::string whyNot;
	bool done = MakeTableMessage(table, plan, command.referenceSize, &sending, &whyNot) == B_OK;
	ReportNotes(command, sending.notes);
	if (!done)
		ImportError(InputName(command.table) + ": " + whyNot);
	else
		done = SendAll(command, &sending.message);
	if (sending.sets.empty())
		PrintSetsOf(table, plan);
	else
		PrintSets(sending.sets);
	return done;
}

// A column-store table larger than --rows-limit is sent and kept as table
// sets, its rows staying on the server. -1 when the table is read whole (or
// refused as it is read).
int RunTableSets(const SImportCommand& command)
{
	if (command.source.kind != kSourceClickHouse)
		return -1;
	const std::string name = InputName(command.table);
	bool document = command.output == kOutputDistribution || command.output == kOutputRegression;
	if (!document && command.output != kOutputVersion2 && command.send.empty())
		return -1;
	std::string whyNot;
	int64 rows = 0;
	if (!CountClickHouseTable(command.source, &rows, &whyNot)) {
		ImportError(name + ": " + whyNot);
		return 1;
	}
	if (rows <= command.source.rowsLimit)
		return -1;
	if (command.output == kOutputVersion2) {
		ImportError(name + ": " + std::to_string(rows) + " rows: more than --rows-limit " +
		            std::to_string(command.source.rowsLimit) + ", which stay on the server; " +
		            command.out + " would hold them all: write a .qvdist or .qvregr document");
		return 1;
	}
	std::vector<STableSet> sets;
	std::vector<std::string> notes;
	if (!MakeClickHouseTableSets(command.source, command.choice, &sets, &notes, &whyNot)) {
		ImportError(name + ": " + whyNot);
		return 1;
	}
	ReportNotes(command, notes);
	BMessage message(kMsgDataSets);
	for (const STableSet& set : sets) {
		BMessage item;
		ArchiveTableSet(set, &item);
		message.AddMessage(kTableSetField, &item);
	}
	bool done = !document || SaveDistributionOrRegression(command, message);
	if (done && !command.send.empty())
		done = SendAll(command, &message);
	printf("%s: %lld rows, more than --rows-limit %lld: %zu table %s, the rows staying on the "
	       "server\n",
	       name.c_str(), static_cast<long long>(rows),
	       static_cast<long long>(command.source.rowsLimit), sets.size(),
	       sets.size() == 1 ? "set" : "sets");
	for (const STableSet& set : sets)
		printf("%s: table set, %s%s%s\n", set.name.c_str(), set.x.c_str(), set.y.empty() ? "" : "/",
		       set.y.c_str());
	return done ? 0 : 1;
}

int Run(int argc, char** argv)
{
	SImportCommand command;
	int status = ParseImportCommand("qvimport", argc, argv, &command);
	if (status >= 0)
		return status;
	status = RunTableSets(command);
	if (status >= 0)
		return status;
	ImportProgress progress(!command.quiet);
	STable table;
	SImportPlan plan;
	if (!ReadImport(command, kPrintMessages, &table, &plan))
		return 1;
	bool dataFile = command.output == kOutputVersion2;
	if (dataFile && !WriteDataFile(command, table, plan))
		return 1;
	bool done = true;
	bool document = command.output == kOutputDistribution || command.output == kOutputRegression;
	if (!dataFile && !document && !command.send.empty()) {
		done = SendTable(command, table, plan);
	} else if (!dataFile || !command.send.empty()) {
		std::vector<std::string> notes;
		std::vector<std::unique_ptr<QVData>> sets = BuildDataSets(table, plan, &notes);
		// A data file's notes were given as it was written.
		if (!dataFile)
			ReportNotes(command, notes);
		if (document) {
			BMessage message;
			std::string whyNot;
			if (ArchiveDataSets(sets, &message, &whyNot) != B_OK) {
				// Nothing is written: the message would not hold the sets.
				ImportError(command.out + ": cannot be written: " + whyNot);
				return 1;
			}
			done = SaveDistributionOrRegression(command, message);
		}
		if (done && !command.send.empty()) {
			BMessage message;
			std::string whyNot;
			int64 firstKey = 0;
			done = MakeSetsMessage(sets, table, plan, command.referenceSize, &message, &firstKey,
			                       &whyNot) == B_OK;
			if (!done)
				ImportError(InputName(command.table) + ": " + whyNot);
			else
				done = SendAll(command, &message);
		}
		// A data file's sets are not listed.
		if (!dataFile)
			PrintSets(sets);
	}
	ReportSkippedRows(command, table);
	return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
	return RunImportProgram(Run, argc, argv);
}
