#!/usr/bin/python3
"""The peer of `qvstats`: the figures its distribution gives (count, range,
mean, standard deviation, median, percentiles, a histogram's bin width and
mode) for a table's first column, read with numpy and computed with numpy and
scipy, printed as JSON.

usage: stats.py TABLE.csv
"""
import json
import sys

import numpy as np
from scipy import stats

values = np.loadtxt(sys.argv[1], delimiter=",", skiprows=1, usecols=0, dtype=np.float32)
values = values[~np.isnan(values)]
described = stats.describe(values)
counts, edges = np.histogram(values, bins="auto")
mode = int(np.argmax(counts))
percents = [1, 3, 5, 10, 90, 95, 97, 99]
print(json.dumps({
    "points": int(described.nobs),
    "min": float(described.minmax[0]),
    "max": float(described.minmax[1]),
    "mean": float(described.mean),
    "sd": float(np.sqrt(described.variance)),
    "median": float(np.median(values)),
    "percentiles": dict(zip(map(str, percents), map(float, np.percentile(values, percents)))),
    "group_width": float(edges[1] - edges[0]),
    "mode": float((edges[mode] + edges[mode + 1]) / 2),
}, indent=2))
