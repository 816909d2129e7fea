#!/usr/bin/python3
"""The peer of a plotter opened on a data file (`freqchart set.qvd2`,
`fitchart set.qvd2`, or either with `--export`): pandas' own file of the
table (a pickled frame of 32-bit floats, as the suite keeps its values), read
and drawn with matplotlib as the peers of the CSV tasks draw it: a histogram
of the first column, or the first two as a scatter plot with its least-squares
line. Shown in a window (Tk) without OUT.png, written as OUT.png with it.

usage: plot_file.py histogram|scatter TABLE.pkl [OUT.png]
       plot_file.py --pickle TABLE.csv TABLE.pkl   (made once, not timed)
"""
import sys

import matplotlib

if sys.argv[1] == "--pickle":
    import pandas as pd

    pd.read_csv(sys.argv[2], dtype="float32").to_pickle(sys.argv[3])
    sys.exit(0)

shown = len(sys.argv) < 4
matplotlib.use("TkAgg" if shown else "Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

table = pd.read_pickle(sys.argv[2]).dropna()
figure, axes = plt.subplots(figsize=(8, 6), dpi=100)
if sys.argv[1] == "histogram":
    axes.hist(table.iloc[:, 0].to_numpy(), bins="auto")
    axes.set_xlabel(table.columns[0])
else:
    x = table.iloc[:, 0].to_numpy()
    y = table.iloc[:, 1].to_numpy()
    slope, intercept = np.polyfit(x, y, 1)
    axes.plot(x, y, ".", markersize=1)
    ends = np.array([x.min(), x.max()])
    axes.plot(ends, slope * ends + intercept)
    axes.set_xlabel(table.columns[0])
    axes.set_ylabel(table.columns[1])
if shown:
    plt.show()
else:
    figure.savefig(sys.argv[3])
