// Statistics of the data sets in a message, as the plot programs' panels show
// them.
#include "StatsReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "BArchivable.h"
#include "DataModel.h"
#include "DistGrouping.h"
#include "JsonWriter.h"
#include "KGGraphAxis.h"
#include "MessageJson.h"
#include "QVData.h"
#include "QVDistData.h"
#include "QVRegrData.h"
#include "RegressionTexts.h"
#include "SuiteProtocol.h"

using json = nlohmann::ordered_json;

namespace {

const float kPercentiles[] = {1, 3, 5, 10, 90, 95, 97, 99};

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
	SGrouping grouping = RegroupSets(sets, &axis, RecalculateSets(sets), 0);
	const KSDistribution& stats = *set.DistributionData();
	bool valid = stats.ValidDistribution();
	json percentiles = json::object();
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

json Regression(QVData* data)
{
	QVRegrData set(data);
	const KSLinearRegr& regr = *set.RegressionData();
	const std::string title = data->SetName();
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

} // namespace

bool StatsReport(const BMessage& message, json* report, std::string* whyNot)
{
	RegisterDataModelClasses();
	json sets = json::array();
	BMessage archive;
	for (int32 i = 0; message.FindMessage(kDataSetField, i, &archive) == B_OK; i++) {
		if (!validate_instantiation(&archive, "QVData")) {
			*whyNot = "\"qvdataset\" " + std::to_string(i) + " is not a data-set archive";
			return false;
		}
		// Each program holds its own copy of the set.
		auto forDistribution = std::make_unique<QVData>(&archive);
		if (forDistribution->RefusedRecords() > 0) {
			*whyNot = "\"qvdataset\" " + std::to_string(i) + ": " +
			          std::to_string(forDistribution->RefusedRecords()) + " records refused; " +
			          forDistribution->FirstRefusal();
			return false;
		}
		QVData* forRegression = new QVData(&archive);
		json set;
		set["name"] = TextToJson(forDistribution->SetName());
		set["distribution"] = Distribution(forDistribution.release());
		set["regression"] = Regression(forRegression);
		sets.push_back(std::move(set));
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
	std::ifstream in(path, std::ios::binary);
	if (!in) {
		*whyNot = strerror(errno);
		return false;
	}
	std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (in.bad()) {
		*whyNot = "read error";
		return false;
	}
	std::string why;
	if (message->Unflatten(bytes.data(), bytes.size(), &why) != B_OK) {
		*whyNot = "not a flattened message: " + why;
		return false;
	}
	return true;
}
