// The table on QTableView, its rows in an order the model keeps.
#include "platform/interface/BTableView.h"

#include <algorithm>
#include <numeric>

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

// The source's rows in the order shown: a permutation sorted by one column.
class TableModel : public QAbstractTableModel
{
public:
	// The source is kept by pointer and read at once by _Order, then again for the cells shown, so
	// it must not be null and must outlive the model.
	explicit TableModel(BTableSource* source) : fSource(source) { _Order(); }

	int rowCount(const QModelIndex& parent) const override
	{
		// A valid parent is a cell, and cells have no children. The count comes from fOrder, so
		// rows added to the source appear only after a reload.
		return parent.isValid() ? 0 : int(fOrder.size());
	}
	int columnCount(const QModelIndex& parent) const override
	{
		return parent.isValid() ? 0 : int(fSource->CountColumns());
	}
	QVariant headerData(int section, Qt::Orientation orientation, int role) const override
	{
		if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
			return QVariant();
		return QString::fromStdString(fSource->ColumnTitle(int32(section)));
	}
	QVariant data(const QModelIndex& index, int role) const override
	{
		int32 row = SourceRow(index.row());
		if (row < 0)
			return QVariant();
		if (role == Qt::DisplayRole)
			return QString::fromStdString(fSource->CellText(row, int32(index.column())));
		rgb_color color;
		if (role == Qt::DecorationRole && fSource->CellColor(row, int32(index.column()), &color))
			return QColor(color.red, color.green, color.blue);
		return QVariant();
	}
	void sort(int column, Qt::SortOrder order) override
	{
		layoutAboutToBeChanged();
		fColumn = int32(column);
		fAscending = order == Qt::AscendingOrder;
		_Order();
		layoutChanged();
	}

	int32 SourceRow(int place) const
	{
		// Returns -1 for a place outside the table, which data turns into an empty value.
		return place >= 0 && size_t(place) < fOrder.size() ? fOrder[size_t(place)] : -1;
	}
	// Where each source row is shown.
	std::vector<int> Places() const
	{
		// The inverse of fOrder: with {2, 0, 1}, place 0 shows source row 2, and the result is {1,
		// 2, 0}.
		std::vector<int> places(fOrder.size(), -1);
		for (size_t place = 0; place < fOrder.size(); place++)
			places[size_t(fOrder[place])] = int(place);
		return places;
	}
	void Reload()
	{
		// A reset makes attached views drop their selection, which is why BTableView::Reload saves
		// and restores it.
		beginResetModel();
		_Order();
		endResetModel();
	}
	int32 Column() const { return fColumn; }

private:
	// Numbers before texts, each in order; equal cells keep the source's order.
	void _Order()
	{
		int32 count = std::max(fSource->CountRows(), int32(0));
		fOrder.resize(size_t(count));
		// Starting from the source's order each time keeps earlier sorts from influencing how
		// equal cells are placed.
		std::iota(fOrder.begin(), fOrder.end(), 0);
		// Column -1 means unsorted. A column the source no longer has also leaves the source's
		// order.
		if (fColumn < 0 || fColumn >= fSource->CountColumns())
			return;
		struct SKey
		{
			bool number;
			double value;
			std::string text;
		};
		// Each row's key is read once, up front, so the many comparisons of the sort do not call
		// the source.
		std::vector<SKey> keys(fOrder.size());
		for (int32 row = 0; row < count; row++) {
			SKey& key = keys[size_t(row)];
			key.number = fSource->CellNumber(row, fColumn, &key.value);
			if (!key.number)
				key.text = fSource->CellText(row, fColumn);
		}
		auto less = [&](int32 a, int32 b) {
			const SKey& x = keys[size_t(a)];
			const SKey& y = keys[size_t(b)];
			// Cells b, 10, a, 2 come out ascending as 2, 10, a, b and descending as b, a, 10, 2.
			// Texts compare byte by byte, so capitals come before small ASCII letters.
			if (x.number != y.number)
				return x.number;
			return x.number ? x.value < y.value : x.text < y.text;
		};
		// Descending swaps the arguments instead of reversing the sorted result, so equal rows 0
		// and 1 stay in that order both ways.
		if (fAscending)
			std::stable_sort(fOrder.begin(), fOrder.end(), less);
		else
			std::stable_sort(fOrder.begin(), fOrder.end(),
			                 [&](int32 a, int32 b) { return less(b, a); });
	}

	BTableSource* fSource;
	std::vector<int32> fOrder;
	int32 fColumn = -1;
	bool fAscending = true;
};

BTableView::BTableView(BRect frame, const char* name, BTableSource* source, uint32 resizingMode)
    : BView(frame, name, resizingMode, B_WILL_DRAW | B_NAVIGABLE),
      fModel(std::make_unique<TableModel>(source)), fTable(new QTableView)
{
	// The table does not take ownership of the model; fModel keeps it.
	fTable->setModel(fModel.get());
	fTable->setSelectionBehavior(QAbstractItemView::SelectRows);
	fTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
	fTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
	fTable->setWordWrap(false);
	// Rows of one height: the view places a million of them without asking
	// each for its size.
	fTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
	fTable->verticalHeader()->hide();
	fTable->horizontalHeader()->setSortIndicatorShown(true);
	// Set before sorting is enabled, because enabling it sorts at once by the column the indicator
	// shows; with -1 the rows start in the source's order.
	fTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
	fTable->setSortingEnabled(true);
	SetContentWidget(fTable);
}

BTableView::~BTableView()
{
	// fModel is destroyed after this body, so the table lets go of the model first.
	fTable->setModel(nullptr);
}

void BTableView::Reload()
{
	// The selection is kept as source row numbers, because places change with the order. If the
	// source inserted or removed rows, a number now selects whatever row carries it.
	std::vector<int32> chosen = SelectedRows();
	fModel->Reload();
	SelectRows(chosen);
}

void BTableView::SortBy(int32 column, bool ascending)
{
	// Moving the indicator makes the table call the model's sort, the same path as a click on the
	// header, so arrow and order agree.
	fTable->horizontalHeader()->setSortIndicator(int(column), ascending ? Qt::AscendingOrder
	                                                                    : Qt::DescendingOrder);
}

int32 BTableView::SortColumn() const
{
	return fModel->Column();
}

int32 BTableView::SourceRowAt(int32 place) const
{
	return fModel->SourceRow(int(place));
}

std::vector<int32> BTableView::SelectedRows() const
{
	std::vector<int> places;
	for (const QModelIndex& index : fTable->selectionModel()->selectedRows())
		places.push_back(index.row());
	// The selection model promises no order, so places are sorted to return rows from top to
	// bottom as shown. With order {2, 0, 1} and places 0 and 2 chosen, the result is {2, 1}.
	std::sort(places.begin(), places.end());
	std::vector<int32> rows;
	for (int place : places)
		rows.push_back(fModel->SourceRow(place));
	return rows;
}

void BTableView::SelectRows(const std::vector<int32>& sourceRows)
{
	QItemSelection selection;
	const std::vector<int> places = fModel->Places();
	for (int32 row : sourceRows) {
		// Rows that are negative or past the end are skipped, as when a reload left fewer rows
		// than were selected.
		int place = row >= 0 && size_t(row) < places.size() ? places[size_t(row)] : -1;
		if (place >= 0)
			selection.select(fModel->index(place, 0),
			                 fModel->index(place, fModel->columnCount(QModelIndex()) - 1));
	}
	// Applied in one step that replaces the old selection, so an empty list clears it.
	fTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
	                                                QItemSelectionModel::Rows);
}
