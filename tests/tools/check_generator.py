"""exercisegen writes a good source as read back by python3-dbfread, and refuses bad
sources naming the file and line, writing nothing at all.

Usage: check_generator.py PATH_TO_EXERCISEGEN BAD_SOURCE
"""
import os
import resource
import subprocess
import sys
import tempfile

import dbfread

GENERATOR, BAD_SOURCE = sys.argv[1], sys.argv[2]
failures = []

GOOD = """\
# a minimal set
set GOOD
description Проверочный комплект

exercise T01
title   Встречные курсы
own     course 0.0 speed 12
target  1 bearing 0.0 distance 10.0
order   00:00:00 1 course 180.0 speed 12
comment Проверочное упражнение генератора.
"""
LINES = GOOD.splitlines()


def line_of(prefix):
    return next(i for i, text in enumerate(LINES, 1) if text.startswith(prefix))


def replaced(prefix, text):
    lines = list(LINES)
    lines[line_of(prefix) - 1] = text
    return "\n".join(lines) + "\n"


def appended(text):
    return GOOD + text + "\n"


EXERCISE_LINE = line_of("exercise")
LAST_LINE = len(LINES) + 1

# (what, source, line named in the message, part of the message)
CASES = [
    ("title of 51 letters", replaced("title", "title " + "Ж" * 51), line_of("title"), "at most 50"),
    ("title outside the code page", replaced("title", "title Встречные ✓"), line_of("title"),
     "outside Windows-1251"),
    ("empty title", replaced("title", "title   "), line_of("title"), "title is empty"),
    ("speed between telegraph positions", replaced("own", "own course 0.0 speed 10"),
     line_of("own"), "telegraph speed"),
    ("own course 360", replaced("own", "own course 360.0 speed 12"), line_of("own"), "degrees"),
    ("own line without keywords", replaced("own", "own 0.0 12"), line_of("own"),
     "own course C speed V"),
    ("distance beyond 12 miles", replaced("target", "target 1 bearing 0.0 distance 12.5"),
     line_of("target"), "at most 12 miles"),
    ("distance with two decimals", replaced("target", "target 1 bearing 0.0 distance 10.05"),
     line_of("target"), "one decimal"),
    ("target number 6", replaced("target", "target 6 bearing 0.0 distance 10.0"),
     line_of("target"), "1 to 5"),
    ("short clock text", replaced("order", "order 0:00:00 1 course 180.0 speed 12"),
     line_of("order"), "clock text"),
    ("order after the run", appended("order 01:00:01 1 course 180.0 speed 12"), LAST_LINE,
     "after the run"),
    ("order for target 0", replaced("order", "order 00:00:00 0 course 180.0 speed 12"),
     line_of("order"), "1 to 5"),
    ("order for an absent target", appended("order 00:00:00 2 course 180.0 speed 12"), LAST_LINE,
     "not placed"),
    ("two orders at one time", appended("order 00:00:00 1 course 170.0 speed 12"), LAST_LINE,
     "a second order"),
    ("no start order", replaced("order", "order 00:05:00 1 course 180.0 speed 12"),
     EXERCISE_LINE, "no order at 00:00:00"),
    ("no comment", replaced("comment", "# none"), EXERCISE_LINE, "no comment"),
    ("unknown directive", appended("speed 12"), LAST_LINE, "unknown directive"),
    ("key of 11 characters", replaced("exercise", "exercise ABCDEFGHIJK"), EXERCISE_LINE,
     "exercise key"),
    ("key used twice", GOOD + "\n".join(LINES[EXERCISE_LINE - 1:]) + "\n",
     LAST_LINE, "used twice"),
    ("set name not the file's", replaced("set", "set OTHER"), line_of("set"), "file name"),
    ("close quarters after 1 min", replaced("target", "target 1 bearing 0.0 distance 2.5"),
     EXERCISE_LINE, "not within 5 to 30 minutes"),
    ("close quarters after 37 min", replaced("order", "order 00:00:00 1 course 180.0 speed 1"),
     EXERCISE_LINE, "not within 5 to 30 minutes"),
    ("never within 2 miles", replaced("order", "order 00:00:00 1 course 0.0 speed 12"),
     EXERCISE_LINE, "no target comes within 2 miles"),
    ("passing 1.7 miles off", replaced("target", "target 1 bearing 10.0 distance 10.0"),
     EXERCISE_LINE, "within 1 mile"),
]


def run(*sources, outdir, file_limit=None):
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, resource.RLIM_INFINITY))

    # Python ignores SIGXFSZ; kept so in the generator, a file past the limit fails to write.
    return subprocess.run([GENERATOR, outdir, *sources], capture_output=True, text=True,
                          preexec_fn=limit if file_limit else None,
                          restore_signals=file_limit is None)


def expect_refusal(what, sources, named, fragment, file_limit=None):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out")
        result = run(*sources, outdir=out, file_limit=file_limit)
        if result.returncode != 1:
            failures.append(f"{what}: exit code {result.returncode}, want 1")
        if named not in result.stderr or fragment not in result.stderr:
            failures.append(f"{what}: message {result.stderr.strip()!r}, want {named!r} and "
                            f"{fragment!r}")
        written = os.listdir(out) if os.path.isdir(out) else []
        if written:
            failures.append(f"{what}: wrote {written}")


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


# The good source, read back field by field.
with tempfile.TemporaryDirectory() as folder:
    source = write(folder, "GOOD.txt", GOOD)
    out = os.path.join(folder, "out")
    result = run(source, outdir=out)
    if result.returncode != 0:
        failures.append(f"good source refused: {result.stderr.strip()}")
    else:
        data = open(os.path.join(out, "GOOD.pcg"), "rb").read()
        length = int(data[:8])
        entries = [p.split("#") for p in data[8:8 + length].decode("cp1251").split("^") if p]
        comment = data[8 + length:8 + length + int(entries[0][1])].decode("cp1251")
        if [e[0] for e in entries] != ["CMNT", "GOOD.erc", "GOOD.cel"]:
            failures.append(f"members {entries}")
        if comment != "Проверочный комплект":
            failures.append(f"comment {comment!r}")
        offset = 8 + length + int(entries[0][1])
        tables = {}
        for name, size in entries[1:]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data[offset:offset + int(size)])
            offset += int(size)
            tables[name] = [dict(r) for r in dbfread.DBF(os.path.join(folder, name),
                                                         encoding="cp1251",
                                                         char_decode_errors="strict")]
        exercise = {"ID_EXES": "T01", "EXES_": "Встречные курсы", "CURS_SH": 0.0, "V_SH": 12,
                    "PEL_1": 0.0, "DIST_1": 10.0, "PEL_2": 0.0, "DIST_2": 0.0, "PEL_3": 0.0,
                    "DIST_3": 0.0, "PEL_4": 0.0, "DIST_4": 0.0, "PEL_5": 0.0, "DIST_5": 0.0,
                    "COMENT_": "Проверочное упражнение генератора."}
        order = {"ID_EXES": "T01", "TIME_": "00:00:00", "N_C": 1, "CURS_": 180.0, "V_": 12}
        if tables.get("GOOD.erc") != [exercise]:
            failures.append(f"GOOD.erc holds {tables.get('GOOD.erc')}")
        if tables.get("GOOD.cel") != [order]:
            failures.append(f"GOOD.cel holds {tables.get('GOOD.cel')}")
        if sorted(os.listdir(out)) != ["GOOD.pcg"]:
            failures.append(f"output folder holds {os.listdir(out)}")
        # Files may grow as large as either table but not as the archive that holds both.
        archive_limit = max(int(size) for _, size in entries[1:]) + 64
        with tempfile.TemporaryDirectory() as other:
            expect_refusal("archive cannot be written whole", [write(other, "GOOD.txt", GOOD)],
                           f"GOOD.txt:{line_of('set')}:", "could not be written",
                           file_limit=archive_limit)

for what, text, line, fragment in CASES:
    with tempfile.TemporaryDirectory() as folder:
        expect_refusal(what, [write(folder, "GOOD.txt", text)], f"GOOD.txt:{line}:", fragment)

# The shipped bad source; beside a good one, neither is written.
expect_refusal("bad source", [BAD_SOURCE], "BADSET.txt:13:", "telegraph speed")
with tempfile.TemporaryDirectory() as folder:
    expect_refusal("good and bad source", [write(folder, "GOOD.txt", GOOD), BAD_SOURCE],
                   "BADSET.txt:13:", "telegraph speed")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"good source read back; {len(CASES) + 2} bad sources and an unwritable archive refused")
