"""Cross-checks the table layer against Debian's independent dBase readers.

python3-dbfread reads tables that the layer wrote (every field, and the manoeuvre log),
and the layer (through dbf_probe) reads a table that python3-dbf wrote.
Usage: independent_readers.py PATH_TO_DBF_PROBE
"""
import datetime
from decimal import ROUND_HALF_UP, Decimal
import json
import os
import subprocess
import sys
import tempfile

import dbf
import dbfread

PROBE = sys.argv[1]
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def probe(*args):
    return subprocess.run([PROBE, *args], check=True, capture_output=True).stdout


def layer_written_mixed(folder):
    path = os.path.join(folder, "mixed.dbf")
    probe("mixed", path)
    table = dbfread.DBF(path, encoding="cp1251", char_decode_errors="strict")
    check("field names", table.field_names, ["NAME", "SPEED", "COUNT", "ON", "DAY"])
    check("field types", [(f.type, f.length, f.decimal_count) for f in table.fields],
          [("C", 10, 0), ("N", 5, 1), ("N", 4, 0), ("L", 1, 0), ("D", 8, 0)])
    rows = [dict(r) for r in table]
    want = [
        {"NAME": "Пуск «1»", "SPEED": 12.3, "COUNT": -7, "ON": True,
         "DAY": datetime.date(2024, 2, 29)},
        {"NAME": "plain", "SPEED": -0.1, "COUNT": 9999, "ON": False,
         "DAY": datetime.date(1999, 12, 31)},
        {"NAME": "", "SPEED": 0.0, "COUNT": 0, "ON": False, "DAY": None},
    ]
    check("records of the mixed table", rows, want)
    deleted = [dict(r)["NAME"] for r in dbfread.DBF(path, encoding="cp1251").deleted]
    check("deleted records", deleted, ["deleted"])
    check("record count", len(table), 3)


def layer_written_log(folder):
    for n in (1, 5):
        path = os.path.join(folder, f"log{n}.mvr")
        probe("log", path, str(n))
        check(f"log size for {n}", os.path.getsize(path), 1474 + 201 * n + 1)
        with open(path, "ab") as f:
            f.write("#Учение 1".encode("cp1251"))  # the exercise trailer
        table = dbfread.DBF(path, encoding="cp1251")
        check("log field count", len(table.fields), 45)
        check("log header length", table.header.headerlen, 1474)
        check("log record length", table.header.recordlen, 201)
        rows = list(table)
        check(f"log records for {n}", len(rows), n)
        for i, row in enumerate(rows):
            values = list(row.values())
            check(f"log {n} TIME_ of {i}", values[0], "00:00:%02d" % i)
            for f in range(2, 44):
                step = "0.1" if table.fields[f - 1].decimal_count else "1"
                exact = Decimal(str(f * 1.25 + i)).quantize(Decimal(step), ROUND_HALF_UP)
                want = float(exact) if step == "0.1" else int(exact)
                check(f"log {n} field {f} of {i}", values[f - 1], want)
            check(f"log {n} ROW_0 of {i}", values[43], None)


def layer_reads_dbf_written(folder):
    path = os.path.join(folder, "pydbf.dbf")
    table = dbf.Table(path, "NAME C(10); SPEED N(5,1); COUNT N(4,0); ON L; DAY D",
                      codepage="cp1251", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    table.append(("Пуск «2»", 12.5, -7, True, datetime.date(2024, 2, 29)))
    table.append(("ab", -3.25, 42, False, datetime.date(2001, 1, 2)))
    table.append(("to delete", 1, 1, True, None))
    dbf.delete(table[2])
    table.close()
    rows = json.loads(probe("dump", path))
    check("rows read by the layer", len(rows), 3)
    check("row 1", rows[0], {"deleted": False, "fields": {
        "NAME": "Пуск «2»  ", "SPEED": 12.5, "COUNT": -7.0, "ON": True, "DAY": "20240229"}})
    check("row 2", rows[1]["fields"], {
        "NAME": "ab        ", "SPEED": -3.2, "COUNT": 42.0, "ON": False, "DAY": "20010102"})
    check("row 3 deleted", rows[2]["deleted"], True)


with tempfile.TemporaryDirectory() as folder:
    layer_written_mixed(folder)
    layer_written_log(folder)
    layer_reads_dbf_written(folder)

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
