// The compiled half of the Python module "quorvel": columns in, record keys
// out, the marks the process received, and a document read as columns. The
// pandas side lives in quorvel/__init__.py; nothing here walks a column in
// Python.
#include <cmath>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "datamodel/DataModel.h"
#include "python/DocumentTable.h"
#include "python/FrameSets.h"
#include "python/MarkInbox.h"
#include "services/AppServices.h"

namespace py = pybind11;

namespace {

typedef py::array_t<float, py::array::c_style | py::array::forcecast> FloatColumn;

// Failures come back as the reason's text for the Python side to raise: the
// code throws nothing.

template <typename T> py::array_t<T> ArrayOf(const std::vector<T>& values)
{
	py::array_t<T> array(py::ssize_t(values.size()));
	std::copy(values.begin(), values.end(), array.mutable_data());
	return array;
}

// Each column is either numbers (a float32 array) or texts (a list of str).
STable TableOf(const std::vector<std::string>& names, const std::vector<py::object>& columns)
{
	STable table;
	size_t rows = 0;
	for (size_t i = 0; i < names.size(); i++) {
		STableColumn column;
		column.name = names[i];
		if (py::isinstance<py::list>(columns[i])) {
			column.texts = columns[i].cast<std::vector<std::string>>();
			column.kind = kColumnText;
			rows = column.texts.size();
		} else {
			FloatColumn numbers = columns[i].cast<FloatColumn>();
			rows = size_t(numbers.size());
			SetNumberColumn(&column, numbers.data(), rows);
		}
		table.columns.push_back(std::move(column));
	}
	SetTableRows(&table, rows);
	return table;
}

// (None, False, keys, notes) once sent; else (why, whether it was the
// sending that failed, None, None).
py::tuple Send(const std::vector<std::string>& names, const std::vector<py::object>& columns,
               const std::string& x, const std::string& y, const std::string& by,
               const std::string& key, const std::string& name, const std::string& to)
{
	STable table = TableOf(names, columns);
	SFrameSend send;
	send.choice = {x, y, by, key, name, key};
	send.to = to;
	SFrameSets built;
	std::string whyNot;
	status_t status;
	{
		py::gil_scoped_release released;
		status = BuildFrameSets(table, send, &built, &whyNot);
	}
	if (status != B_OK)
		return py::make_tuple(whyNot, false, py::none(), py::none());
	// The marker's broadcast reaches the process from now on; without the
	// roster, the sets could not go either.
	if (MarkInbox::Shared().Register(&whyNot) != B_OK) {
		if (built.heldFile >= 0)
			close(built.heldFile);
		return py::make_tuple(whyNot, true, py::none(), py::none());
	}
	bool sent;
	{
		py::gil_scoped_release released;
		sent = SendFrameSets(send, built.message, &whyNot);
		built.sets.clear();
		if (built.heldFile >= 0)
			close(built.heldFile);
	}
	if (!sent)
		return py::make_tuple(whyNot, true, py::none(), py::none());
	return py::make_tuple(py::none(), false, ArrayOf(built.keys), built.notes);
}

// None once the process is in the roster, else why not.
py::object Register()
{
	std::string whyNot;
	if (MarkInbox::Shared().Register(&whyNot) != B_OK)
		return py::str(whyNot);
	return py::none();
}

// Marks message `index` as (keys, status, (r, g, b)), or None when it did not
// come within `timeout` seconds.
py::object MarksAt(size_t index, double timeout)
{
	SMarks marks;
	bool came;
	{
		py::gil_scoped_release released;
		came = MarkInbox::Shared().At(index, bigtime_t(timeout * 1e6), &marks);
	}
	if (!came)
		return py::none();
	py::array_t<int64> keys(py::ssize_t(marks.keys.size()));
	std::copy(marks.keys.begin(), marks.keys.end(), keys.mutable_data());
	rgb_color color = ValueToColor(marks.color);
	return py::make_tuple(keys, marks.status, py::make_tuple(color.red, color.green, color.blue));
}

py::array_t<int32> Statuses(py::array_t<int64, py::array::c_style | py::array::forcecast> keys)
{
	py::array_t<int32> statuses(keys.size());
	MarkInbox::Shared().Statuses(keys.data(), size_t(keys.size()), statuses.mutable_data());
	return statuses;
}

// (None, columns) or (why, None).
py::tuple Read(const std::string& path)
{
	SDocumentTable table;
	std::string whyNot;
	status_t status;
	{
		py::gil_scoped_release released;
		status = ReadDocumentTable(path, &table, &whyNot);
	}
	if (status != B_OK)
		return py::make_tuple(whyNot, py::none());
	py::dict columns;
	columns["set"] = table.sets;
	columns["record"] = table.records;
	columns["key"] = ArrayOf(table.keys);
	py::list fields;
	for (size_t i = 0; i < table.fieldNames.size(); i++)
		fields.append(py::make_tuple(table.fieldNames[i], ArrayOf(table.fields[i])));
	columns["fields"] = fields;
	columns["status"] = ArrayOf(table.statuses);
	return py::make_tuple(py::none(), columns);
}

} // namespace

PYBIND11_MODULE(_quorvel, module)
{
	module.doc() = "The suite's message format, roster and data model for the quorvel module";
	RegisterDataModelClasses();
	module.def("send", &Send, "Sends columns as data sets: (why not, keys of the rows, notes)");
	module.def("register", &Register, "Puts the process in the roster to receive marks; why not");
	module.def(
	    "unregister", [] { MarkInbox::Shared().Unregister(); }, "Leaves the roster");
	module.def("marks_at", &MarksAt, py::arg("index"), py::arg("timeout"),
	           "Marks message INDEX as received: (keys, status, (r, g, b)), or None");
	module.def("statuses", &Statuses, "The latest status the marks gave each key");
	module.def("read", &Read, "A document's or data file's records: (why not, columns)");
	module.attr("signature") = kPythonSignature;
}
