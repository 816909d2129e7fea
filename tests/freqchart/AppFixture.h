// freqchart's application in process with its main window, in folders of the
// test's own, and the messages other programs send it.
#pragma once

#include "FreqchartTestUtil.h"

#include "PlotAppFixture.h"
#include "PlotChrome.h"
#include "QVDistWindow.h"
#include "QVDistribution.h"
#include "Recorders.h"

class AppTest : public PlotAppTest<QVDistribution, QVDistWindow>
{
protected:
	long Samples(long set) { return app->Sets().DisplayData(set)->DistributionData()->Points(); }
};
