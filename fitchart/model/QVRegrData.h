// QVRegrData: one data set as fitchart shows it — its mark, its line kind and
// the least-squares line of Y on X over its normal and marked records.
#pragma once

#include <memory>
#include <string>

#include "datamodel/Generation.h"
#include "fitchart/model/ERegrLineType.h"
#include "fitchart/model/QVStatData.h"
#include "graph/EPlotMark.h"
#include "services/clickhouse/TableRegression.h"
#include "services/clickhouse/TableSet.h"
#include "stats/KSLinearRegr.h"

class QVRegrData : public QVStatData
{
public:
	// Takes the set and calculates its regression.
	explicit QVRegrData(QVData* data);
	// A set that lives in a table: `sample` (taken) holds the rows drawn,
	// the figures come from the server's sums over the whole table
	// (SetTableSums), never from the records.
	QVRegrData(QVData* sample, const STableSet& table);

	bool IsTableSet() const { return fTable != nullptr; }
	// nullptr for a set in memory.
	const STableSet* TableSet() const { return fTable.get(); }
	STableSet* TableSet() { return fTable.get(); }
	// The figures over the table the sums give.
	void SetTableSums(const STableSums& sums);
	// Whether the figures shown are not yet those of the set's ranges: a
	// query is due or under way.
	bool TableStale() const { return fTableStale; }
	void SetTableStale(bool stale) { fTableStale = stale; }
	// What the box says of the figures: when they were computed, that they
	// are being asked for, or why they could not be.
	const std::string& TableNote() const { return fTableNote; }
	void SetTableNote(const std::string& note) { fTableNote = note; }
	// Whether the table's sample came.
	bool TableSampled() const { return fTableSampled; }
	void SetTableSampled() { fTableSampled = true; }
	// The sample's rows drawn (its records), -1 for a set in memory.
	int64 DrawnPoints() const;

	EPlotMark PlotMark() const { return fPlotMark; }
	void SetPlotMark(EPlotMark mark) { fPlotMark = mark; }
	ERegrLineType LineType() const { return fLineType; }
	void SetLineType(ERegrLineType type) { fLineType = type; }

	const KSLinearRegr* RegressionData() const { return &fRegression; }
	// The regression line for the graph to draw.
	KMFunctBase* PlotFunction() { return &fRegression; }

	// Marks reach the data set directly; nothing to do here.
	void MarkData() override {}
	// Clears the regression and feeds it every record that is normal or
	// marked and has both an X and a Y value. A table set's figures go stale
	// instead, until the server's sums come.
	void Recalculate() override;
	void UserSelections() override {}
	void MakePatternForFunct() override {}

	// Exchanges the set's X and Y fields and recalculates.
	void SwapAxes();

private:
	// Records whose pairs go to the regression at once (at most kBatch), how
	// many records ahead of the one being read the walk asks for, and the
	// batches a task reads at least.
	static constexpr long kBatch = 256;
	static constexpr long kAhead = 32;
	static constexpr size_t kBatchesEach = (1 << 15) / kBatch;

	struct SRecords
	{
		QVDataRec* const* records;
		long count;
	};

	void _AddRecords(const QVData& data, short xField, short yField);
	static KSLinearRegr::SBatch _BatchSums(const SRecords& batch, short xField, short yField,
	                                       double shiftX, double shiftY);

	KSLinearRegr fRegression;
	EPlotMark fPlotMark;
	ERegrLineType fLineType;
	std::unique_ptr<STableSet> fTable;
	bool fTableStale = false;
	bool fTableSampled = false;
	std::string fTableNote;
};
