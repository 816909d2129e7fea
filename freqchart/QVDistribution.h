// QVDistribution: freqchart's application. It registers the program and its
// document type, owns the displayed sets and their settings, shows the main
// window, and takes what the other programs send: data sets, marks, a set's
// colour, the group width, and plot documents opened from the desktop.
#pragma once

#include "datamodel/Generation.h"
#include "freqchart/model/QVDistSets.h"
#include "plotwindow/PlotApplication.h"

class QVDistData;
class QVDistWindow;

class QVDistribution : public PlotApplication
{
public:
	QVDistribution();
	~QVDistribution() override;

	void MessageReceived(BMessage* message) override;
	void AboutRequested() override;

	QVDistSets& Sets() { return fSets; }
	QVDistWindow* Window() const { return fWindow; }

	static constexpr char kDocumentType[] = "application/x-ruvazoze-native";

protected:
	void AddDisplaySet(QVData* data, const SSetLook& look) override;
	// The first set's title string, whichever message brought it.
	std::string TitleFor(const std::vector<QVData*>& added) const override;
	void RecalculateSets() override;
	void SetDisplays(BMessage* message) override;

private:
	// The table sets of a 'QVda', shown at once (they are descriptions
	// only); one that does not read is told.
	void _ReceiveTableSets(const BMessage& message);

	QVDistSets fSets;
	QVDistWindow* fWindow;
};
