// BTableView: a table of many rows drawn from a source that answers for one
// cell at a time, so that a million rows cost no object each: only the rows
// in sight are asked for. A click on a column's title sorts the rows by it
// (again: the other way), numbers as numbers; rows are chosen as in a file
// manager's list (click, Shift, Ctrl). On a QTableView.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/interface/BView.h"
#include "platform/support/GraphicsDefs.h"

class TableModel;
class QTableView;

// What a table shows. Rows and columns count from 0 in the source's order.
class BTableSource
{
public:
	virtual ~BTableSource() = default;
	virtual int32 CountColumns() const = 0;
	virtual std::string ColumnTitle(int32 column) const = 0;
	virtual int32 CountRows() const = 0;
	virtual std::string CellText(int32 row, int32 column) const = 0;
	// A cell that sorts as a number; false sorts it by its text, after the
	// numbers.
	virtual bool CellNumber(int32 row, int32 column, double* value) const = 0;
	// A swatch drawn before the cell's text; false for none.
	virtual bool CellColor(int32 row, int32 column, rgb_color* color) const = 0;
};

class BTableView : public BView
{
public:
	// The source outlives the view.
	BTableView(BRect frame, const char* name, BTableSource* source, uint32 resizingMode);
	~BTableView() override;

	// The source's rows or columns changed: read again, sorted as they were,
	// the chosen rows kept where they still are.
	void Reload();
	// Sorts as a click on the column's title does; -1 is the source's order.
	void SortBy(int32 column, bool ascending = true);
	int32 SortColumn() const;

	// The source row shown at a place from the top, -1 past the end.
	int32 SourceRowAt(int32 place) const;
	// The chosen rows, as source rows, in the order shown.
	std::vector<int32> SelectedRows() const;
	void SelectRows(const std::vector<int32>& sourceRows);

private:
	std::unique_ptr<TableModel> fModel;
	QTableView* fTable;
};
