// Statistics of the data sets in a message, as the plot programs' panels show
// them.
#include "tools/qvstats/StatsReport.h"

#include <cstring>
#include <memory>
#include <vector>

#include "datamodel/DataModel.h"
#include "datamodel/QVData.h"
#include "fitchart/model/QVRegrData.h"
#include "fitchart/model/RegressionTexts.h"
#include "freqchart/model/DistGrouping.h"
#include "freqchart/model/QVDistData.h"
#include "graph/KGGraphAxis.h"
#include "platform/storage/BFile.h"
#include "platform/support/BArchivable.h"
#include "plotwindow/DataFileDocument.h"
#include "plotwindow/DataFileSets.h"
#include "services/broadcast/SuiteProtocol.h"
#include "tools/common/ToolInput.h"
#include "tools/qvmsg/JsonWriter.h"
#include "tools/qvmsg/MessageJson.h"

using json = nlohmann::ordered_json;

namespace {

// Turns each data set in a message into a JSON object with its name, distribution figures and
// regression figures. ReadMessageFile loads the message; StatsReport then builds two QVData
// objects from each archive and hands one to Distribution and the other to Regression. Both use
// Figure to give null for a number whose validity flag is off. The caller's report is assigned
// once, after the last set, so a failure leaves it as it was.
const float kPercentiles[] = {1, 3, 5, 10, 90, 95, 97, 99};

// `value` is already worked out by the time `shown` is looked at. Figure(false, 0) gives null and
// Figure(true, 0) gives a number, so a missing figure can be told from a real zero.
json Figure(bool shown, float value)
{
	return shown ? FloatToJson(value) : json(nullptr);
}

// The set is grouped as freqchart's window groups it when the file is the only
// one shown: the automatic width over its own range, from the axis minimum.
json Distribution(QVData* data)
{
	QVDistSets sets;
	QVDistData& set = *sets.AddSet(data);
	KGGraphAxis axis;
	// RecalculateSets runs first, as its result is an argument of RegroupSets. Both must come
	// before the figures are read through `stats`, because the mode depends on the grouping.
	SGrouping grouping = RegroupSets(sets, &axis, RecalculateSets(sets), 0);
	const KSDistribution& stats = *set.DistributionData();
	bool valid = stats.ValidDistribution();
	json percentiles = json::object();
	// The ordered JSON type keeps keys as inserted: "1", "3", "5", "10" and so on. Sorted as text,
	// "10" would come before "3".
	for (float percent : kPercentiles)
		percentiles[std::to_string(int(percent))] = Figure(valid, stats.ValueAtPercentile(percent));
	return json{
	    {"points", stats.Points()},
	    {"valid", valid},
	    {"min", Figure(valid, stats.Min())},
	    {"max", Figure(valid, stats.Max())},
	    {"mean", Figure(valid, stats.MeanValue())},
	    {"sd", Figure(valid, stats.StdDeviation())},
	    {"median", Figure(valid, stats.MedianValue())},
	    {"percentiles", percentiles},
	    {"group_width", FloatToJson(grouping.width)},
	    {"mode", Figure(valid, stats.ModalValue())},
	};
}

// The table's lines as fitchart's box draws them; those it leaves out are
// absent.
json RegressionTable(const KSLinearRegr& regr, const char* title)
{
	SRegressionTexts t = RegressionTexts(regr, title);
	// Starting from an explicit object gives {} when every text is empty; a default json value
	// would be null.
	json table = json::object();
	auto add = [&table](const char* name, const std::string& text) {
		if (!text.empty())
			table[name] = TextToJson(text.c_str());
	};
	add("header", t.header);
	add("points_used", t.pointsUsed);
	add("points_out", t.pointsOut);
	add("mean_x", t.meanX);
	add("sd_x", t.sdX);
	add("mean_y", t.meanY);
	add("sd_y", t.sdY);
	add("slope", t.slope);
	add("intercept", t.intercept);
	add("sd_slope", t.sdSlope);
	add("sd_intercept", t.sdIntercept);
	add("std_error", t.stdError);
	add("std_error_percent", t.stdErrorPercent);
	add("r", t.r);
	add("t", t.t);
	add("p", t.p);
	return table;
}

json Regression(const QVRegrData& set)
{
	const KSLinearRegr& regr = *set.RegressionData();
	const std::string title = set.Data()->SetName();
	bool sd = regr.SDValid();
	// Figures the table reads "Undefined" are null.
	bool line = regr.RegressionValid() && regr.SlopeDefined();
	bool probability = regr.ProbabilityValid() && regr.CorrelationDefined();
	return json{
	    {"n", regr.PointsIn()},
	    {"points_out", regr.PointsOut()},
	    {"mean_x", Figure(sd, regr.MeanX())},
	    {"mean_y", Figure(sd, regr.MeanY())},
	    {"sd_x", Figure(sd, regr.StdDevX())},
	    {"sd_y", Figure(sd, regr.StdDevY())},
	    {"slope", Figure(line, regr.RegressionSlope())},
	    {"intercept", Figure(line, regr.RegressionIntercept())},
	    {"sd_slope", Figure(line, regr.RegressionSDSlope())},
	    {"sd_intercept", Figure(line, regr.RegressionSDIntercept())},
	    {"std_error", Figure(line, regr.RegressionStdError())},
	    {"r", Figure(probability, regr.CorrelRValue())},
	    {"t", Figure(probability, regr.CorrelTValue())},
	    {"p", Figure(probability, regr.PValue())},
	    {"sd_valid", sd},
	    {"regression_valid", regr.RegressionValid()},
	    {"probability_valid", regr.ProbabilityValid()},
	    {"table", RegressionTable(regr, title.c_str())},
	};
}

// The set as the plotters read it, in place from the message's bytes; an
// item that does not read that way is copied out and checked as a message.
// False when the message has no item `index`; a null set with `whyNot` when
// the item is no set.
bool ReadSet(const BMessage& message, int32 index, std::unique_ptr<QVData>* set,
             std::string* whyNot)
{
	std::unique_ptr<BArchivable> object;
	if (QVData::InstantiateItem(message, kDataSetField, index, &object) != B_OK)
		return false;
	if (auto* data = dynamic_cast<QVData*>(object.get())) {
		object.release();
		set->reset(data);
		return true;
	}
	BMessage archive;
	message.FindMessage(kDataSetField, index, &archive);
	if (!validate_instantiation(&archive, "QVData")) {
		*whyNot = "\"qvdataset\" " + std::to_string(index) + " is not a data-set archive";
		return true;
	}
	set->reset(new QVData(&archive));
	return true;
}

// The figures of one set: one copy serves both programs' figures, since
// neither changes it: the regression reads it first and hands it on.
json SetFigures(std::unique_ptr<QVData> data)
{
	json set;
	set["name"] = TextToJson(data->SetName());
	QVRegrData forRegression(data.release());
	json regression = Regression(forRegression);
	set["distribution"] = Distribution(forRegression.TakeData().release());
	set["regression"] = std::move(regression);
	return set;
}

// A version-2 data file's sets, read from the file straight into the sets,
// as the plotters read one; false when `path` is no such file.
bool IsDataFile(const char* path)
{
	if (strcmp(path, "-") == 0)
		return false;
	BFile file(path, B_READ_ONLY);
	char head[4] = {};
	return file.InitCheck() == B_OK &&
	       file.ReadAt(0, head, sizeof(head)) == ssize_t(sizeof(head)) &&
	       IsDataFileHead(head, sizeof(head));
}

bool DataFileStatsReport(const char* path, json* report, std::string* whyNot)
{
	BFile file(path, B_READ_ONLY);
	std::vector<std::unique_ptr<QVData>> read;
	if (file.InitCheck() != B_OK || ReadDataFileSets(&file, &read, whyNot) != B_OK)
		return false;
	if (read.empty()) {
		*whyNot = "the data file holds no data set";
		return false;
	}
	json sets = json::array();
	for (std::unique_ptr<QVData>& data : read)
		sets.push_back(SetFigures(std::move(data)));
	*report = json{{"sets", std::move(sets)}};
	return true;
}

} // namespace

bool StatsReport(const BMessage& message, json* report, std::string* whyNot)
{
	RegisterDataModelClasses();
	json sets = json::array();
	std::unique_ptr<QVData> data;
	for (int32 i = 0; ReadSet(message, i, &data, whyNot); i++) {
		if (data == nullptr)
			return false;
		if (data->RefusedRecords() > 0) {
			*whyNot = "\"qvdataset\" " + std::to_string(i) + ": " +
			          std::to_string(data->RefusedRecords()) + " records refused; " +
			          data->FirstRefusal();
			return false;
		}
		sets.push_back(SetFigures(std::move(data)));
	}
	if (sets.empty()) {
		*whyNot = "no \"qvdataset\" data sets in the message";
		return false;
	}
	*report = json{{"sets", std::move(sets)}};
	return true;
}

bool ReadMessageFile(const char* path, BMessage* message, std::string* whyNot)
{
	ByteBuffer bytes;
	if (!ReadInput(path, &bytes, whyNot))
		return false;
	if (IsDataFileHead(bytes.data(), bytes.size()))
		return ReadDataFileDocument(bytes.data(), bytes.size(), message, whyNot) == B_OK;
	std::string why;
	if (message->Unflatten(std::move(bytes), &why) != B_OK) {
		*whyNot = "not a flattened message: " + why;
		return false;
	}
	return true;
}

bool FileStatsReport(const char* path, json* report, std::string* whyNot)
{
	RegisterDataModelClasses();
	if (IsDataFile(path))
		return DataFileStatsReport(path, report, whyNot);
	BMessage message;
	return ReadMessageFile(path, &message, whyNot) && StatsReport(message, report, whyNot);
}
