"""Writes a manoeuvre log with python3-dbf, an independent dBase writer, followed by
the exercise trailer, for the analysis to load.

Usage: write_log.py PATH
Records at 00:00:00, 00:00:12, ... 00:01:00: own course 90, speed 10; target 2 present
(course 180, speed 8, bearing 45, distance 4.5, relative course 225.5, relative speed
12.8); every other target absent.
"""
import os
import sys

import dbf

fields = ["TIME_ C(8)", "CURS_SH N(5,1)", "V_SH N(4,1)"]
for k in range(1, 6):
    fields += [f"CURS_{k} N(5,1)", f"V_{k} N(4,1)", f"PEL_{k} N(5,1)", f"DIST_{k} N(4,1)",
               f"OCURS_{k} N(5,1)", f"OV_{k} N(4,1)", f"ROW_{k} N(4,0)", f"COL_{k} N(4,0)"]
fields += ["ROW_0 N(4,0)", "COL_0 N(4,0)"]

path = sys.argv[1]
# The writer names its files ".dbf"; the log takes its own name afterwards.
work = path + ".dbf"
table = dbf.Table(work, "; ".join(fields), codepage="cp1251", dbf_type="db3")
table.open(dbf.READ_WRITE)
for i in range(6):
    row = ["00:%02d:%02d" % (12 * i // 60, 12 * i % 60), 90.0, 10.0]
    for k in range(1, 6):
        row += [180.0, 8.0, 45.0, 4.5, 225.5, 12.8, 100, 200] if k == 2 else [0] * 8
    row += [0, 0]
    table.append(tuple(row))
table.close()
os.replace(work, path)
with open(path, "ab") as f:
    f.write("#Чужая запись".encode("cp1251"))
