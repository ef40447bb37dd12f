#!/usr/bin/env python3
"""Every scripts/make-* generator agrees with the content committed beside it, and its --check
notices a generated file edited by hand."""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATORS = sorted(p for p in (ROOT / "scripts").glob("make-*") if p.is_file())
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED: {what}", file=sys.stderr)


def run(script, *args):
    return subprocess.run([sys.executable, str(script), *args], capture_output=True, text=True, timeout=300)


check(len(GENERATORS) >= 6, f"expected the six generators, found {[p.name for p in GENERATORS]}")
for script in GENERATORS:
    r = run(script, "--check")
    check(r.returncode == 0, f"{script.name} --check: exit {r.returncode}: {r.stderr.strip()}")

# A hand edit in a copy of the tree: the check must fail and name the file.
with tempfile.TemporaryDirectory() as folder:
    copy = Path(folder)
    shutil.copytree(ROOT / "scripts", copy / "scripts", ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copytree(ROOT / "content", copy / "content")
    edited = copy / "content" / "templates" / "ui" / "level_item.json"
    edited.write_text(edited.read_text(encoding="utf-8").replace('"sizeDelta": [22, 22]', '"sizeDelta": [26, 26]', 1),
                      encoding="utf-8")
    r = run(copy / "scripts" / "make-screens", "--check")
    check(r.returncode == 1, f"make-screens --check on a hand-edited tile: exit {r.returncode}")
    check("content/templates/ui/level_item.json" in r.stderr, f"the stale file is not named: {r.stderr.strip()}")
    r = run(copy / "scripts" / "make-screens")
    check(r.returncode == 0 and run(copy / "scripts" / "make-screens", "--check").returncode == 0,
          "writing the screens does not bring the copy back in line")

sys.exit(1 if failures else 0)
