#!/usr/bin/python3
"""The peer of `qvimport` + `freqchart --export`: a table's first column read
with pandas and drawn as a histogram PNG with matplotlib, the bins chosen from
the data as freqchart chooses its group width.

usage: histogram.py TABLE.csv OUT.png
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

table = pd.read_csv(sys.argv[1])
values = table.iloc[:, 0].dropna().to_numpy()
figure, axes = plt.subplots(figsize=(8, 6), dpi=100)
axes.hist(values, bins="auto")
axes.set_xlabel(table.columns[0])
figure.savefig(sys.argv[2])
