// The listed records as tab-separated text.
#include "markdesk/RecordsText.h"

#include "markdesk/QVDataItemRow.h"
#include "markdesk/QVDataList.h"

namespace {

// A cell keeps its row and column: a tab or a line break in it is a space.
std::string Cell(const char* text)
{
	std::string cell = text != nullptr ? text : "";
	for (char& c : cell)
		if (c == '\t' || c == '\n' || c == '\r')
			c = ' ';
	return cell;
}

} // namespace

std::string RecordsAsText(const QVDataList* list)
{
	std::string text = "Record\tX\tY\tKey\n";
	for (int32 i = 0; i < list->CountItems(); i++) {
		const QVDataItem* item = list->RowAt(i)->Item();
		text += Cell(item->ItemName()) + "\t" + Cell(item->XText()) + "\t" + Cell(item->YText()) +
		        "\t" + std::to_string(item->ItemKey()) + "\n";
	}
	return text;
}
