"""Checks the shipped exercise library with an independent dBase reader.

Every EXERCISE/NAME.pcg is unpacked here (the member archive: an 8-character decimal
directory length, "name#size^" entries with the comment first, the comment, then the
members), both members are read with Debian's python3-dbfread, and the tables' fields
and the content rules of the library are checked. The approach geometry is solved here
in closed form, segment by segment between the orders, independently of the
generator's own second-by-second check.

Usage: check_exercises.py EXERCISE_DIR SOURCE_DIR
"""
import math
import os
import re
import sys
import tempfile

import dbfread

EXERCISE_DIR, SOURCE_DIR = sys.argv[1], sys.argv[2]

EXES_FIELDS = [("ID_EXES", "C", 10, 0), ("EXES_", "C", 50, 0), ("CURS_SH", "N", 5, 1),
               ("V_SH", "N", 2, 0)]
for _k in range(1, 6):
    EXES_FIELDS += [(f"PEL_{_k}", "N", 5, 1), (f"DIST_{_k}", "N", 4, 1)]
EXES_FIELDS += [("COMENT_", "C", 200, 0)]
EXESCEL_FIELDS = [("ID_EXES", "C", 10, 0), ("TIME_", "C", 8, 0), ("N_C", "N", 1, 0),
                  ("CURS_", "N", 5, 1), ("V_", "N", 2, 0)]

TELEGRAPH = {0, 6, 9, 12, 15, 18}
RUN = 3600
CLOSE_QUARTERS = 2.0          # miles: the range the trainee must not drift into unawares
FIRST_CQ = (5 * 60, 30 * 60)  # seconds: some minutes to observe, inside the first half hour
DANGEROUS_CPA = 1.0           # miles: some target forces a manoeuvre

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def unpack(path, folder):
    """Members of a member archive, written into folder; returns (comment, names)."""
    data = open(path, "rb").read()
    length = int(data[:8].decode("ascii"))
    directory = data[8:8 + length].decode("cp1251")
    entries = []
    for piece in directory.split("^"):
        if not piece:
            continue
        name, size = piece.split("#")
        entries.append((name, int(size)))
    offset = 8 + length
    chunks = []
    for name, size in entries:
        chunks.append((name, data[offset:offset + size]))
        offset += size
    check(offset == len(data), f"{path}: {len(data) - offset} bytes after the last member")
    check(entries and entries[0][0] == "CMNT", f"{path}: the comment entry is not first")
    for name, body in chunks[1:]:
        check("/" not in name and "\\" not in name, f"{path}: member name {name!r}")
        with open(os.path.join(folder, name), "wb") as out:
            out.write(body)
    return chunks[0][1], [name for name, _ in chunks[1:]]


def read_table(path, fields):
    table = dbfread.DBF(path, encoding="cp1251", char_decode_errors="strict")
    got = [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]
    check(got == fields, f"{path}: fields {got}, want {fields}")
    return [dict(r) for r in table]


def velocity(course, speed):
    r = math.radians(course)
    return speed * math.sin(r), speed * math.cos(r)


def approach(own, start, orders):
    """(first second within CLOSE_QUARTERS or None, least range) over the run.

    The own ship stands on; the target follows its orders. Between two orders the
    relative motion is a straight line, so both come from a quadratic per segment.
    """
    ox, oy = velocity(*own)
    x = start[1] * math.sin(math.radians(start[0]))
    y = start[1] * math.cos(math.radians(start[0]))
    times = sorted({t for t, _, _ in orders if t <= RUN} | {0, RUN})
    course = speed = 0.0
    first, least = None, math.hypot(x, y)
    for t0, t1 in zip(times, times[1:] + [None]):
        for t, c, v in orders:
            if t == t0:
                course, speed = c, v
        if t1 is None:
            break
        tx, ty = velocity(course, speed)
        vx, vy = (tx - ox) / 3600, (ty - oy) / 3600  # miles per second
        span = t1 - t0
        a, b, c = vx * vx + vy * vy, 2 * (x * vx + y * vy), x * x + y * y
        if a > 0:
            tc = min(max(-b / (2 * a), 0), span)
            least = min(least, math.sqrt(max(a * tc * tc + b * tc + c, 0)))
        least = min(least, math.hypot(x + vx * span, y + vy * span))
        if first is None:
            if c <= CLOSE_QUARTERS ** 2:
                first = t0
            elif a > 0:
                disc = b * b - 4 * a * (c - CLOSE_QUARTERS ** 2)
                if disc >= 0:
                    enter = (-b - math.sqrt(disc)) / (2 * a)
                    if 0 <= enter <= span:
                        first = t0 + enter
        x, y = x + vx * span, y + vy * span
    return first, least


def relative(angle):
    return angle % 360


def encounter(own, start, target):
    """The collision-regulations situation of a target at the start, seen from both ships."""
    bearing = relative(start[0] - own[0])             # of the target from our heading
    aspect = relative(start[0] + 180 - target[0])     # of us from the target's heading
    ahead = lambda a: a <= 6 or a >= 354
    abaft = lambda a: 112.5 < a < 247.5
    if ahead(bearing) and ahead(aspect):
        return "head-on"
    if abaft(aspect) and own[1] > target[1] and not abaft(bearing):
        return "overtaking"
    if abaft(bearing) and target[1] > own[1]:
        return "overtaken"
    return "crossing from starboard" if bearing < 180 else "crossing from port"


sources = sorted(f[:-4] for f in os.listdir(SOURCE_DIR) if f.endswith(".txt"))
built = sorted(f[:-4] for f in os.listdir(EXERCISE_DIR) if f.endswith(".pcg"))
check(set(sources) <= set(built), f"sets not built: {sorted(set(sources) - set(built))}")
check(len(sources) >= 4, f"{len(sources)} sets, want at least 4")

total = 0
situations = set()
multi = manoeuvring = 0
with tempfile.TemporaryDirectory() as scratch:
    for name in sources:
        pcg = os.path.join(EXERCISE_DIR, name + ".pcg")
        folder = os.path.join(scratch, name)
        os.mkdir(folder)
        comment, members = unpack(pcg, folder)
        if not check(members == [name + ".erc", name + ".cel"], f"{pcg}: members {members}"):
            continue
        exes = read_table(os.path.join(folder, name + ".erc"), EXES_FIELDS)
        orders = read_table(os.path.join(folder, name + ".cel"), EXESCEL_FIELDS)
        check(exes, f"{name}: no exercises")
        keys = [e["ID_EXES"] for e in exes]
        check(len(set(keys)) == len(keys), f"{name}: keys not unique: {keys}")
        for o in orders:
            check(o["ID_EXES"] in keys, f"{name}: order for unknown exercise {o['ID_EXES']!r}")
        for e in exes:
            key = e["ID_EXES"]
            where = f"{name}/{key}"
            total += 1
            check(re.fullmatch(r"[A-Z0-9_-]{1,10}", key or ""), f"{where}: key {key!r}")
            title = e["EXES_"]
            check(title and title == title.strip() and len(title) <= 50, f"{where}: title {title!r}")
            check(re.search("[А-Яа-яЁё]", title or ""), f"{where}: title not in Russian")
            check(len(e["COMENT_"] or "") >= 20, f"{where}: no comment on what it trains")
            check(e["V_SH"] in TELEGRAPH, f"{where}: own speed {e['V_SH']} not a telegraph speed")
            check(0 <= e["CURS_SH"] < 360, f"{where}: own course {e['CURS_SH']}")
            own = (e["CURS_SH"], e["V_SH"])
            mine = [o for o in orders if o["ID_EXES"] == key]
            present = [k for k in range(1, 6) if e[f"DIST_{k}"] != 0]
            check(present, f"{where}: no target")
            if len(present) >= 3:
                multi += 1
            for o in mine:
                check(re.fullmatch(r"\d\d:[0-5]\d:[0-5]\d", o["TIME_"]), f"{where}: time {o['TIME_']!r}")
                check(o["N_C"] in present, f"{where}: order for target {o['N_C']}, not placed")
                check(0 <= o["CURS_"] < 360 and 0 <= o["V_"] <= 30, f"{where}: order {o}")
            if any(o["TIME_"] != "00:00:00" for o in mine):
                manoeuvring += 1
            first, least = None, math.inf
            for k in range(1, 6):
                if k not in present:
                    check(e[f"PEL_{k}"] == 0, f"{where}: absent target {k} has a bearing")
                    continue
                start = (e[f"PEL_{k}"], e[f"DIST_{k}"])
                check(0 < start[1] <= 12 and 0 <= start[0] < 360, f"{where}: target {k} at {start}")
                own_orders = [o for o in mine if o["N_C"] == k]
                starts = [o for o in own_orders if o["TIME_"] == "00:00:00"]
                if not check(len(starts) == 1, f"{where}: target {k} has {len(starts)} start orders"):
                    continue
                timed = []
                for o in own_orders:
                    h, m, s = (int(p) for p in o["TIME_"].split(":"))
                    timed.append((h * 3600 + m * 60 + s, o["CURS_"], o["V_"]))
                check(all(t <= RUN for t, _, _ in timed), f"{where}: order after the run")
                cq, cpa = approach(own, start, timed)
                least = min(least, cpa)
                if cq is not None and (first is None or cq < first):
                    first = cq
                if cpa < CLOSE_QUARTERS:
                    situations.add(encounter(own, start, (starts[0]["CURS_"], starts[0]["V_"])))
            check(first is not None and FIRST_CQ[0] <= first <= FIRST_CQ[1],
                  f"{where}: first close quarters at {first} s, want 300 to 1800")
            check(least < DANGEROUS_CPA, f"{where}: closest approach {least:.2f} miles")

check(total >= 20, f"{total} exercises, want at least 20")
check(multi >= 2, f"{multi} exercises with 3 to 5 targets, want at least 2")
check(manoeuvring >= 3, f"{manoeuvring} exercises with a target manoeuvring later, want 3")
want = {"head-on", "crossing from starboard", "crossing from port", "overtaking", "overtaken"}
check(want <= situations, f"situations missing: {sorted(want - situations)}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{len(sources)} sets, {total} exercises; situations: {', '.join(sorted(situations))}")
