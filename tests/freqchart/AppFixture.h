// freqchart's application in process with its main window, in folders of the
// test's own, and the messages other programs send it.
#pragma once

#include "tests/freqchart/FreqchartTestUtil.h"

#include "freqchart/QVDistWindow.h"
#include "freqchart/QVDistribution.h"
#include "plotwindow/PlotChrome.h"
#include "tests/common/PlotAppFixture.h"
#include "tests/common/Recorders.h"

class AppTest : public PlotAppTest<QVDistribution, QVDistWindow>
{
protected:
	long Samples(long set) { return app->Sets().DisplayData(set)->DistributionData()->Points(); }
};
