#!/usr/bin/python3
"""The peer of `qvimport --out set.qvd2`: a table read whole with pandas, its
columns as numbers in memory, nothing drawn or written.

usage: read_csv.py TABLE.csv
"""
import sys

import pandas as pd

table = pd.read_csv(sys.argv[1])
print(len(table), "rows")
