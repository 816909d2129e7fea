// QVRegression: fitchart's application. It owns the displayed sets and shows
// the main window; besides what every plotter takes it sets a set's mark,
// colour and line from 'SDsp' and accepts 'Rdat' without doing anything.
#pragma once

#include "datamodel/Generation.h"
#include "fitchart/model/QVRegrSets.h"
#include "plotwindow/PlotApplication.h"

class QVRegrWindow;

class QVRegression : public PlotApplication
{
public:
	QVRegression();

	void MessageReceived(BMessage* message) override;
	void AboutRequested() override;

	QVData* DataSet(int16 index) const { return fSets.DataSet(index); }
	QVRegrData* DisplayData(int16 index) const { return fSets.DisplayData(index); }
	long NumSets() const { return fSets.NumSets(); }
	// Sets are never removed while the program runs.
	void ClearDataSets() {}

	QVRegrSets& Sets() { return fSets; }
	QVRegrWindow* Window() const { return fWindow; }

protected:
	void AddDisplaySet(QVData* data, const SSetLook& look) override;
	// The names of the message's sets joined by "+".
	std::string TitleFor(const std::vector<QVData*>& added) const override;
	void RecalculateSets() override;
	// A missing mark, colour or line reads as 0.
	void SetDisplays(BMessage* message) override;

private:
	void _ReceiveTableSets(BMessage* message);

	QVRegrSets fSets;
	QVRegrWindow* fWindow;
};
