"""The Python side of bench_pysend: builds a DataFrame of ROWS rows (not
timed), then sends it to the running fitchart, printing the monotonic clock
in nanoseconds before and after, and the parts of the send it can tell apart.

    send_frame.py ROWS
"""

import sys
import time

import numpy as np
import pandas as pd

import quorvel as q


def main(rows):
    random = np.random.default_rng(7)
    dose = random.uniform(0, 100, rows)
    df = pd.DataFrame({"Dose": dose, "Response": dose + random.normal(0, 5, rows)})
    # The module and the roster ready, as in a session that sent before.
    q.marks(timeout=0)
    print("start", time.monotonic_ns(), flush=True)
    q.send(df, x="Dose", y="Response", to="fitchart", name="Bench")
    print("returned", time.monotonic_ns(), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1])))
