"""The suite's plots as the linked plot window of a Python session.

    import quorvel as q
    q.send(df, x="eruptions", y="waiting")   # fitchart and freqchart show df
    ...                                      # Shift-drag in a plot, Apply in markdesk
    df[~q.marked(df, "suppressed")]          # the data without what was suppressed

send() hands a pandas DataFrame (or a dict of arrays) to the plotters as data
sets, starting one when none runs; marks() gives the marks markdesk applies in
the suite as they come; marked() tells which rows of a frame sent earlier they
named; read() reads a plot document or a version-2 data file into a DataFrame.
The message format, the roster and the data model are the suite's own
(the compiled _quorvel beside this file).
"""

import atexit
import collections
import os
import threading
import weakref

import numpy as np

from . import _quorvel

__all__ = ["send", "marks", "marked", "read", "Mark", "STATUSES"]

# The record statuses by their code in the suite's messages and files.
STATUSES = ("normal", "marked", "suppressed", "deleted")

# One marks message: the keys of the records, their new status ("marked",
# "suppressed" or "deleted") and the mark colour as (red, green, blue).
Mark = collections.namedtuple("Mark", "keys status color")

_TARGETS = ("freqchart", "fitchart", "both")


def _find_programs():
    # Installed, the module sits in PREFIX/lib/pythonX.Y/site-packages/quorvel
    # and the plotters in PREFIX/bin, where the roster looks for them on PATH.
    here = os.path.dirname(os.path.abspath(__file__))
    bin_folder = os.path.normpath(os.path.join(here, "..", "..", "..", "..", "bin"))
    if not os.access(os.path.join(bin_folder, "fitchart"), os.X_OK):
        return
    path = os.environ.get("PATH", "")
    if bin_folder not in path.split(os.pathsep):
        os.environ["PATH"] = path + os.pathsep + bin_folder if path else bin_folder


_find_programs()

# The record keys send() gave each row, by the identity of the frame sent: a
# DataFrame is held weakly (its entry goes with it), a dict, which cannot be,
# for as long as the process runs.
_sent = {}


def _pandas():
    try:
        import pandas
    except ImportError:
        return None
    return pandas


def _columns_of(data):
    """The columns of a DataFrame or dict of arrays as (name, values) pairs."""
    pandas = _pandas()
    if pandas is not None and isinstance(data, pandas.DataFrame):
        return [(str(name), data[name]) for name in data.columns]
    if isinstance(data, dict):
        return [(str(name), values) for name, values in data.items()]
    raise TypeError("quorvel.send: expected a pandas DataFrame or a dict of arrays, not %s"
                    % type(data).__name__)


def _kind_of(name, values):
    """("numbers", float32 array), ("text", list of str) or ("other", what it
    holds: dates and the like); ValueError for a column that mixes numbers and
    text."""
    pandas = _pandas()
    if pandas is not None and isinstance(values, pandas.Series):
        if pandas.api.types.is_bool_dtype(values.dtype) or \
                pandas.api.types.is_numeric_dtype(values.dtype):
            return "numbers", values.to_numpy(dtype=np.float32, na_value=np.nan)
        inferred = pandas.api.types.infer_dtype(values, skipna=True)
        if inferred in ("string", "empty", "categorical"):
            texts = values.astype(object).where(values.notna(), "NA").astype(str)
            return "text", texts.tolist()
        if inferred in ("integer", "floating", "mixed-integer-float", "decimal", "boolean"):
            return "numbers", values.to_numpy(dtype=np.float32, na_value=np.nan)
        if inferred in ("mixed", "mixed-integer"):
            raise ValueError("quorvel.send: column %r mixes numbers and text" % name)
        return "other", inferred
    array = np.asarray(values)
    if array.ndim != 1:
        raise ValueError("quorvel.send: column %r is not one-dimensional" % name)
    if array.dtype.kind in "biuf":
        return "numbers", array.astype(np.float32)
    if array.dtype.kind in "US":
        return "text", array.astype(str).tolist()
    if pandas is not None:
        return _kind_of(name, pandas.Series(array, dtype=object))
    return "other", str(array.dtype)


def _check_choice(columns, argument, name, numbers):
    if name is None:
        return
    kinds = dict(columns)
    if name not in kinds:
        raise ValueError("quorvel.send: %s=%r names no column (there are %s)"
                         % (argument, name, ", ".join(repr(c) for c in kinds) or "none"))
    if numbers and kinds[name] != "numbers":
        raise ValueError("quorvel.send: %s=%r names a column of text, not numbers"
                         % (argument, name))


def send(df, x="eruptions", y="waiting", by=None, to="both", name=None, key=None):
    """Sends the rows of `df` (a pandas DataFrame or a dict of arrays) to the
    plotters as data sets: fields `x` and `y` first, then every other column
    of numbers; one set per value of column `by`, else one set named `name`.
    With `key`, each record's key is made from its value in that column (a
    value in every row, each different) and names the record, as qvimport
    --key makes keys: a frame and an import of the same table share their
    marks. Else the keys are new and the records are "Row 1", "Row 2", ....
    `to` is "freqchart", "fitchart" or "both"; a plotter that does not run is
    started.

    Nothing is sent when a column mixes numbers and text, when there is no
    column of numbers, or when an argument names no usable column: ValueError
    says which. RuntimeError when a plotter did not take the sets.
    Returns the record key of each row, as marks() gives them."""
    if to not in _TARGETS:
        raise ValueError("quorvel.send: to=%r is none of %s" % (to, ", ".join(_TARGETS)))
    named = [(column, _kind_of(column, values)) for column, values in _columns_of(df)]
    if not any(kind == "numbers" for _, (kind, _) in named):
        raise ValueError("quorvel.send: no column holds numbers")
    rows = {len(values) for _, (_, values) in named}
    if len(rows) > 1:
        raise ValueError("quorvel.send: the columns differ in length (%s)"
                         % ", ".join(str(r) for r in sorted(rows)))
    kinds = [(column, kind) for column, (kind, _) in named]
    for argument, column, numbers in (("x", x, True), ("y", y, True), ("by", by, False),
                                      ("key", key, False)):
        _check_choice(kinds, argument, column, numbers)
    # A text column nobody chose is no field: it stays here, with a note.
    chosen = {by, key}
    notes = ["column %r holds text and is left out (by= or key= can use it)" % column
             for column, (kind, _) in named if kind == "text" and column not in chosen]
    notes += ["column %r holds %s values and is left out" % (column, what)
              for column, (kind, what) in named if kind == "other"]
    for argument, column in (("by", by), ("key", key)):
        if column is not None and dict(kinds)[column] == "other":
            raise ValueError("quorvel.send: %s=%r names a column of %s values"
                             % (argument, column, dict(named)[column][1]))
    named = [(column, values) for column, (kind, values) in named
             if kind == "numbers" or (kind == "text" and column in chosen)]
    if name is None and by is None:
        pandas = _pandas()
        name = "DataFrame" if pandas is not None and isinstance(df, pandas.DataFrame) else "data"
    why, sending, keys, more = _quorvel.send([c for c, _ in named], [v for _, v in named],
                                             x or "", y or "", by or "", key or "", name or "", to)
    if why is not None:
        raise (RuntimeError if sending else ValueError)("quorvel.send: " + why)
    _remember(df, keys)
    if notes or more:
        import warnings
        for note in notes + list(more):
            warnings.warn("quorvel.send: " + note, stacklevel=2)
    return keys


def _remember(df, keys):
    pandas = _pandas()
    if pandas is not None and isinstance(df, pandas.DataFrame):
        frame = id(df)
        _sent[frame] = (weakref.ref(df, lambda _: _sent.pop(frame, None)),
                        pandas.Series(keys, index=df.index))
    else:
        _sent[id(df)] = (lambda: df, keys)


def _keys_of(df):
    held = _sent.get(id(df))
    if held is None or held[0]() is not df:
        raise ValueError("quorvel.marked: this data was not sent with quorvel.send")
    keys = held[1]
    pandas = _pandas()
    if pandas is not None and isinstance(df, pandas.DataFrame):
        if len(keys) != len(df) or not keys.index.equals(df.index):
            raise ValueError("quorvel.marked: the rows of this DataFrame changed since it was "
                             "sent")
        return keys.to_numpy()
    return keys


def _register():
    why = _quorvel.register()
    if why is not None:
        raise RuntimeError("quorvel: cannot receive marks: " + why)


# Set at exit: the callback threads stop between two short waits rather than
# be cut off inside the compiled module.
_stopping = threading.Event()
_callbacks = []


def _stop_callbacks():
    _stopping.set()
    for thread in _callbacks:
        thread.join()
    _quorvel.unregister()


atexit.register(_stop_callbacks)


def _iterate(timeout):
    # Short waits, so that Ctrl-C reaches the interpreter between them.
    index = 0
    while not _stopping.is_set():
        waited = 0.0
        got = None
        while got is None and (timeout is None or waited < timeout):
            step = 0.2 if timeout is None else min(0.2, timeout - waited)
            got = _quorvel.marks_at(index, step)
            waited += step
            if _stopping.is_set():
                return
        if got is None:
            return
        keys, status, color = got
        index += 1
        yield Mark(keys, STATUSES[status], color)


def marks(callback=None, timeout=None):
    """The marks applied in the suite (markdesk's Apply), each a Mark of record
    keys, status and colour, in the order they came, from the first send() or
    marks() of this process on: each call reads them all from the first.

    Without `callback`, an iterator that waits for each; with `timeout`
    (seconds), it ends once none came for that long. With `callback`, each
    mark is handed to callback(mark) on a thread of its own, and the thread
    (a daemon, stopped at exit) is returned."""
    _register()
    if callback is None:
        return _iterate(timeout)

    def run():
        for mark in _iterate(None):
            callback(mark)

    thread = threading.Thread(target=run, name="quorvel marks", daemon=True)
    _callbacks.append(thread)
    thread.start()
    return thread


def marked(df, status=None):
    """For each row of `df`, sent earlier with send(), whether the latest marks
    that named its record gave it `status` ("marked", "suppressed" or
    "deleted"); without `status`, whether any marks named it. A boolean
    Series on the frame's index (an array for a dict)."""
    if status is not None and status not in STATUSES[1:]:
        raise ValueError("quorvel.marked: status=%r is none of %s"
                         % (status, ", ".join(STATUSES[1:])))
    statuses = _quorvel.statuses(_keys_of(df))
    chosen = statuses != 0 if status is None else statuses == STATUSES.index(status)
    pandas = _pandas()
    if pandas is not None and isinstance(df, pandas.DataFrame):
        return pandas.Series(chosen, index=df.index, name=status or "marked")
    return chosen


def read(path):
    """A plot document (.qvdist, .qvregr) or a version-2 data file (.qvd2) as a
    DataFrame: a row per record of every set, with columns set, record, key,
    one per field, and status ("normal", "marked", "suppressed", "deleted").
    ValueError naming the file when it does not read whole."""
    pandas = _pandas()
    if pandas is None:
        raise RuntimeError("quorvel.read needs pandas")
    why, columns = _quorvel.read(os.fspath(path))
    if why is not None:
        raise ValueError("quorvel.read: " + why)
    table = {"set": columns["set"], "record": columns["record"], "key": columns["key"]}
    for field, values in columns["fields"]:
        while field in table or field == "status":
            field += ".1"
        table[field] = values
    codes = columns["status"]
    codes = np.where((codes >= 0) & (codes < len(STATUSES)), codes, -1)
    table["status"] = pandas.Categorical.from_codes(codes, STATUSES)
    return pandas.DataFrame(table)
