"""The quorvel module against the suite's real tools: sets sent through the
roster to a listener under fitchart's signature (qvsend --listen) and read
back, marks broadcast with qvsend as markdesk broadcasts them, documents and
data files written by qvimport and read into a DataFrame.

Run by CTest with QV_BINARY_DIR and QV_SOURCE_DIR set and the module's build
folder on PYTHONPATH."""

import fcntl
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import numpy as np
import pandas as pd

BINARY = os.environ["QV_BINARY_DIR"]
SOURCE = os.environ["QV_SOURCE_DIR"]
QVSEND = os.path.join(BINARY, "tools", "qvsend", "qvsend")
QVMSG = os.path.join(BINARY, "tools", "qvmsg", "qvmsg")
QVIMPORT = os.path.join(BINARY, "tools", "qvimport", "qvimport")
FAITHFUL = os.path.join(SOURCE, "examples", "faithful.csv")
FITCHART = "application/x-KT.Quorvel.Plot.2D"

# A roster and settings of the test's own, and no plotter to be found: a send
# reaches only the listener the test started.
_folders = tempfile.mkdtemp(prefix="quorvel-python-")
for variable in ("XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
    os.environ[variable] = tempfile.mkdtemp(dir=_folders)
os.environ["PATH"] = "/usr/bin:/bin"

import quorvel as q  # noqa: E402  (after the folders are set)


def tearDownModule():
    shutil.rmtree(_folders, ignore_errors=True)


def wait_until(condition, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


def roster_holds(signature):
    folder = os.path.join(os.environ["XDG_RUNTIME_DIR"], "quorvel")
    for info in glob.glob(os.path.join(folder, "*.info")):
        try:
            with open(info) as file:
                if signature in file.read():
                    return True
        except OSError:
            pass
    return False


def marks_message(path, keys, status, color):
    """A marks message file as markdesk's Apply broadcasts it."""
    message = {"what": "Mmrk", "fields": [
        {"name": "mkcolor", "type": "LONG", "fixed": True, "items": [color]},
        {"name": "mkstat", "type": "SHRT", "fixed": True, "items": [status]},
        {"name": "reckeys", "type": "LLNG", "fixed": True, "items": [int(k) for k in keys]},
    ]}
    source = path + ".json"
    with open(source, "w") as file:
        json.dump(message, file)
    subprocess.run([QVMSG, "build", source, path], check=True)


def broadcast(path):
    subprocess.run([QVSEND, "Quorvel.Python", path], check=True)


class Listener:
    """qvsend --listen under fitchart's signature: what a send hands fitchart,
    kept as message files."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(dir=_folders)
        self.process = subprocess.Popen([QVSEND, "--listen", FITCHART, self.folder])
        if not wait_until(lambda: roster_holds(FITCHART)):
            self.close()
            raise AssertionError("the listener did not register")

    def messages(self):
        return sorted(glob.glob(os.path.join(self.folder, "*.msg")))

    def close(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class SendTest(unittest.TestCase):
    def setUp(self):
        self.listener = Listener()
        self.addCleanup(self.listener.close)

    def received(self, count=1):
        self.assertTrue(wait_until(lambda: len(self.listener.messages()) >= count))
        return q.read(self.listener.messages()[count - 1])

    def test_a_frame_arrives_as_one_set_with_its_values_and_the_keys_given(self):
        df = pd.read_csv(FAITHFUL)
        keys = q.send(df, to="fitchart", name="Old Faithful")
        back = self.received()
        self.assertEqual(len(back), 272)
        self.assertEqual(set(back["set"]), {"Old Faithful"})
        self.assertEqual(list(back.columns),
                         ["set", "record", "key", "eruptions", "waiting", "status"])
        np.testing.assert_array_equal(back["key"].to_numpy(), keys)
        np.testing.assert_allclose(back["eruptions"], df["eruptions"], rtol=1e-6)
        np.testing.assert_array_equal(back["waiting"], df["waiting"])
        self.assertEqual(back["record"][0], "Row 1")
        self.assertTrue((back["status"] == "normal").all())

    def test_a_large_frame_goes_as_a_data_file_holding_its_rows_and_keys(self):
        # A message of these rows would pass the size sent inline.
        rows = 100000
        df = pd.DataFrame({"x": np.arange(rows) * 0.25, "y": np.arange(rows) % 97})
        df.loc[7, "y"] = np.nan
        keys = q.send(df, x="x", y="y", to="fitchart", name="Large")
        self.assertTrue(wait_until(lambda: len(self.listener.messages()) >= 1))
        dump = json.loads(subprocess.run([QVMSG, "json", self.listener.messages()[0]],
                                         check=True, stdout=subprocess.PIPE).stdout)
        self.assertEqual(dump["what"], "_RRC", dump)
        refs = next(field for field in dump["fields"] if field["name"] == "refs")
        # An entry_ref is its folder and its name, each ended by a NUL.
        folder, name = bytes.fromhex(refs["items"][0]["hex"]).decode().split("\0")[:2]
        path = os.path.join(folder, name)
        self.assertEqual(os.path.dirname(path),
                         os.path.join(os.environ["XDG_CACHE_HOME"], "quorvel"))
        back = q.read(path)
        self.assertEqual(len(back), rows)
        self.assertEqual(set(back["set"]), {"Large"})
        np.testing.assert_array_equal(back["key"].to_numpy(), keys)
        np.testing.assert_array_equal(back["x"], df["x"])
        np.testing.assert_array_equal(back["y"], df["y"])
        self.assertEqual(back["record"][rows - 1], "Row %d" % rows)
        # Sent, the file is no longer held by this process: it goes once no
        # receiver holds it either, not when the session ends.
        with open(path, "rb") as file:
            fcntl.flock(file, fcntl.LOCK_EX | fcntl.LOCK_NB)

    def test_by_makes_a_set_per_value_and_key_names_the_records(self):
        df = pd.DataFrame({"id": ["a", "b", "c", "d"], "g": ["one", "two", "one", "two"],
                           "w": [1.5, 2.5, np.nan, 4.5], "v": [10, 20, 30, 40],
                           "note": ["x", "y", "z", "w"]})
        with self.assertWarnsRegex(UserWarning, "'note' holds text and is left out"):
            keys = q.send(df, x="v", y="w", by="g", key="id", to="fitchart")
        back = self.received()
        self.assertEqual(list(back["set"]), ["one", "one", "two", "two"])
        self.assertEqual(list(back["record"]), ["a", "c", "b", "d"])
        np.testing.assert_array_equal(back["key"], keys[[0, 2, 1, 3]])
        self.assertEqual(list(back.columns)[3:5], ["v", "w"])
        self.assertTrue(np.isnan(back["w"][1]))

        # Keys from the key column's values, as qvimport --key makes them:
        # the same table sent again, or imported, has the same keys.
        table = os.path.join(self.listener.folder, "table.csv")
        df.to_csv(table, index=False)
        subprocess.run([QVIMPORT, "--x", "v", "--y", "w", "--by", "g", "--key", "id",
                        "--send", "fitchart", table], check=True, stdout=subprocess.DEVNULL)
        imported = self.received(2)
        self.assertEqual(sorted(imported["key"]), sorted(keys))
        np.testing.assert_array_equal(q.send(df, x="v", y="w", key="id", to="fitchart"), keys)

    def test_a_key_column_with_a_value_twice_is_refused(self):
        df = pd.DataFrame({"id": ["a", "b", "a"], "eruptions": [1.0, 2.0, 3.0],
                           "waiting": [4.0, 5.0, 6.0]})
        with self.assertRaisesRegex(ValueError, "key names column 1 .*, whose value .a. "):
            q.send(df, key="id", to="fitchart")
        self.assertEqual(self.listener.messages(), [])

    def test_a_dict_of_arrays_is_sent_as_a_frame_is(self):
        data = {"x": np.arange(5, dtype=np.int64), "y": np.linspace(0, 1, 5)}
        q.send(data, x="x", y="y", to="fitchart")
        back = self.received()
        self.assertEqual(list(back["x"]), [0, 1, 2, 3, 4])
        self.assertEqual(set(back["set"]), {"data"})

    def test_bad_input_is_one_exception_with_the_reason_and_nothing_is_sent(self):
        cases = [
            (pd.DataFrame({"a": ["x", "y"]}), {}, "no column holds numbers"),
            (pd.DataFrame({"eruptions": [1.0, 2.0], "waiting": [1, "two"]}), {},
             "column 'waiting' mixes numbers and text"),
            (pd.DataFrame({"a": [1.0, 2.0]}), {}, "x='eruptions' names no column"),
            (pd.DataFrame({"a": [1.0, 2.0], "b": ["p", "q"]}), {"x": "a", "y": "b"},
             "y='b' names a column of text"),
            (pd.DataFrame({"a": [1.0, 2.0]}), {"x": "a", "y": None, "to": "nowhere"},
             "to='nowhere'"),
            (pd.DataFrame({"a": [np.nan, np.nan], "b": [1.0, 2.0]}), {"x": "b", "y": None},
             "holds no values"),
            (pd.DataFrame({"a": []}, dtype=float), {"x": "a", "y": None}, "no rows"),
            ({"a": np.arange(3), "b": np.arange(4)}, {"x": "a", "y": "b"},
             "differ in length"),
        ]
        for frame, arguments, reason in cases:
            with self.subTest(reason=reason):
                with self.assertRaisesRegex(ValueError, reason):
                    q.send(frame, **dict({"to": "fitchart"}, **arguments))
        q.send(pd.DataFrame({"a": [7.0]}), x="a", y=None, to="fitchart")
        back = self.received()
        self.assertEqual(len(self.listener.messages()), 1)
        self.assertEqual(list(back["a"]), [7.0])

    def test_a_plotter_that_cannot_be_started_is_named(self):
        with self.assertRaisesRegex(RuntimeError, "cannot start freqchart"):
            q.send(pd.read_csv(FAITHFUL), to="freqchart")


class MarksTest(unittest.TestCase):
    def setUp(self):
        self.listener = Listener()
        self.addCleanup(self.listener.close)
        self.df = pd.read_csv(FAITHFUL)
        self.keys = q.send(self.df, to="fitchart")
        self.folder = tempfile.mkdtemp(dir=_folders)
        self.assertTrue(wait_until(lambda: roster_holds(q._quorvel.signature)))

    def ours(self, marks):
        """The marks of this test's records: each iterator reads every mark
        the process received, an earlier test's too."""
        return [mark for mark in marks if set(mark.keys) <= set(self.keys)]

    def test_marks_come_as_they_are_broadcast_and_mark_the_rows_of_the_frame(self):
        suppressed = self.keys[10:20]
        marks_message(self.folder + "/s.msg", suppressed, 2, 0x0000ff00)
        broadcast(self.folder + "/s.msg")
        got = self.ours(q.marks(timeout=1))
        self.assertEqual(len(got), 1)
        np.testing.assert_array_equal(got[0].keys, suppressed)
        self.assertEqual(got[0].status, "suppressed")
        kept = self.df[~q.marked(self.df, "suppressed")]
        self.assertEqual(len(kept), 262)
        self.assertEqual(list(self.df.index.difference(kept.index)), list(range(10, 20)))

        # The latest marks of a record hold: five of them are marked now.
        marks_message(self.folder + "/m.msg", self.keys[15:25], 1, 0)
        broadcast(self.folder + "/m.msg")
        self.assertEqual([mark.status for mark in self.ours(q.marks(timeout=1))],
                         ["suppressed", "marked"])
        self.assertEqual(q.marked(self.df, "suppressed").sum(), 5)
        self.assertEqual(list(self.df.index[q.marked(self.df, "marked")]), list(range(15, 25)))
        self.assertEqual(q.marked(self.df).sum(), 15)

    def test_a_callback_gets_each_mark_on_a_thread_of_its_own(self):
        got = []
        q.marks(callback=lambda mark: got.extend(self.ours([mark])))
        marks_message(self.folder + "/d.msg", self.keys[:3], 3, 0)
        broadcast(self.folder + "/d.msg")
        self.assertTrue(wait_until(lambda: len(got) == 1))
        self.assertEqual(got[0].status, "deleted")
        np.testing.assert_array_equal(got[0].keys, self.keys[:3])

    def test_a_process_that_ends_leaves_the_roster(self):
        folder = os.path.join(os.environ["XDG_RUNTIME_DIR"], "quorvel")
        ended = subprocess.run([sys.executable, "-c", "import os, quorvel as q\n"
                                "q.marks(timeout=0)\nprint(os.getpid())"],
                               check=True, capture_output=True, text=True)
        pid = ended.stdout.strip()
        self.assertTrue(pid.isdigit())
        self.assertEqual(glob.glob(os.path.join(folder, pid + ".*")), [])

    def test_a_frame_not_sent_is_refused(self):
        with self.assertRaisesRegex(ValueError, "was not sent"):
            q.marked(self.df.copy())
        with self.assertRaisesRegex(ValueError, "status='hidden'"):
            q.marked(self.df, "hidden")


class ReadTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=_folders)

    def imported(self, name):
        path = os.path.join(self.folder, name)
        subprocess.run([QVIMPORT, FAITHFUL, "--out", path], check=True,
                       stdout=subprocess.DEVNULL)
        return path

    def test_a_document_and_a_data_file_read_as_the_same_table(self):
        for name in ("faithful.qvregr", "faithful.qvd2"):
            with self.subTest(name=name):
                table = q.read(self.imported(name))
                self.assertEqual(len(table), 272)
                self.assertEqual(list(table["status"].cat.categories),
                                 ["normal", "marked", "suppressed", "deleted"])
                self.assertAlmostEqual(float(table["eruptions"][0]), 3.6, places=5)
                self.assertEqual(float(table["waiting"][271]), 74.0)
                self.assertEqual(table["key"].nunique(), 272)

    def test_a_file_that_does_not_read_whole_is_named_with_the_reason(self):
        whole = self.imported("faithful.qvregr")
        cut = os.path.join(self.folder, "cut.qvregr")
        with open(whole, "rb") as source, open(cut, "wb") as target:
            target.write(source.read()[:5000])
        for path in (cut, os.path.join(self.folder, "none.qvd2")):
            with self.subTest(path=path):
                with self.assertRaisesRegex(ValueError, "quorvel.read: " + path + ": "):
                    q.read(path)


if __name__ == "__main__":
    unittest.main()
