#!/usr/bin/python3
"""The peer of `qvimport` + `fitchart --export`: a table's first two columns
read with pandas and drawn as a scatter plot with its least-squares line, a PNG
written with matplotlib.

usage: scatter.py TABLE.csv OUT.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

table = pd.read_csv(sys.argv[1]).dropna()
x = table.iloc[:, 0].to_numpy()
y = table.iloc[:, 1].to_numpy()
slope, intercept = np.polyfit(x, y, 1)
figure, axes = plt.subplots(figsize=(8, 6), dpi=100)
axes.plot(x, y, ".", markersize=1)
ends = np.array([x.min(), x.max()])
axes.plot(ends, slope * ends + intercept)
axes.set_xlabel(table.columns[0])
axes.set_ylabel(table.columns[1])
figure.savefig(sys.argv[2])
