// QVDistribution: freqchart's application. It registers the program and its
// document type, owns the displayed sets and their settings, shows the main
// window, and takes what the other programs send: data sets, marks, a set's
// colour, the group width, and plot documents opened from the desktop.
#pragma once

#include "BApplication.h"
#include "QVDistSets.h"

class QVData;
class QVDistData;
class QVDistWindow;

class QVDistribution : public BApplication
{
public:
	QVDistribution();
	~QVDistribution() override;

	void MessageReceived(BMessage* message) override;
	void RefsReceived(BMessage* message) override;
	void AboutRequested() override;

	// Takes the data set.
	QVDistData* AddDisplaySet(QVData* data);
	void SetDisplays(BMessage* message);
	// Takes the message.
	void MarkData(BMessage* message);

	QVDistSets& Sets() { return fSets; }
	QVDistWindow* Window() const { return fWindow; }

	static constexpr char kDocumentType[] = "application/x-ruvazoze-native";

private:
	void _AddDataSets(BMessage* message);

	QVDistSets fSets;
	QVDistWindow* fWindow;
};
