"""The Python side of the marking loop's whole-program test.

    mark_loop.py send CSV RESULT   sends the table to fitchart (started by the
                                   send), waits for the marks markdesk applies,
                                   and writes what it got into RESULT
    mark_loop.py read DOCUMENT     prints the keys of the suppressed records
                                   of a saved document, one a line
"""

import sys

import pandas as pd

import quorvel as q


def send(table, result):
    df = pd.read_csv(table)
    q.send(df, x="eruptions", y="waiting", to="fitchart", name="Old Faithful")
    mark = next(q.marks(timeout=60), None)
    with open(result, "w") as out:
        if mark is None:
            out.write("no marks\n")
            return 1
        out.write("status %s\n" % mark.status)
        out.write("keys %s\n" % " ".join(str(k) for k in sorted(mark.keys)))
        kept = df[~q.marked(df, "suppressed")]
        out.write("kept %d of %d\n" % (len(kept), len(df)))
    return 0


def read(document):
    table = q.read(document)
    for key in sorted(table.loc[table["status"] == "suppressed", "key"]):
        print(key)
    return 0


if __name__ == "__main__":
    sys.exit(send(sys.argv[2], sys.argv[3]) if sys.argv[1] == "send" else read(sys.argv[2]))
