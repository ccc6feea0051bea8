#!/usr/bin/env python3
"""Checks that the folders of src/ stack as layers: a file includes headers of its own
folder and of the folders below it only, and Qt's headers only inside the toolkit layer.

Usage: check_layers.py [src]  (default: src/ of this repository). Exits 1 on any fault.
"""
import re
import sys
from pathlib import Path

SECTIONS = ("radar", "analysis", "board", "testing")
# Each folder with the folders it stands on.
BELOW = {
    "base": (),
    "tables": ("base",),
    "ui": ("base",),
    "shell": ("ui", "tables", "base"),
    **{s: ("shell", "ui", "tables", "base") for s in SECTIONS},
    "app": SECTIONS + ("shell", "ui", "tables", "base"),
}
LOCAL = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
QT = re.compile(r"^\s*#\s*include\s+<Q")


def main():
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "src"
    faults = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in BELOW:
            faults.append(f"{folder}/: a folder of no known layer")
            continue
        allowed = {folder, *BELOW[folder]}
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".in"):
                continue
            for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                where = f"{path.relative_to(src)}:{n}"
                m = LOCAL.match(line)
                if m and m.group(1) not in allowed:
                    faults.append(f"{where}: includes {m.group(1)}/, above or beside {folder}/")
                if QT.match(line) and folder != "ui":
                    faults.append(f"{where}: includes a Qt header outside ui/")
    for f in faults:
        print(f)
    print(f"{len(folders)} folders, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
