#!/usr/bin/env python3
"""scripts/check-layers: the tree keeps its order, a planted upward include or link is named with
its file and line, and the list of known back edges only shrinks."""
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-layers"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED: {what}", file=sys.stderr)


def run(root=None):
    args = [sys.executable, str(SCRIPT)] + (["--root", str(root)] if root else [])
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


r = run()
check(r.returncode == 0, f"the tree breaks its layer order:\n{r.stderr}")


def tree(folder, files):
    for name, text in files.items():
        path = Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


clean = {
    "engine/math/Vec.h": "#pragma once\n",
    "engine/core/Object.h": '#pragma once\n#include "engine/math/Vec.h"\n',
    "game/core/Pool.h": '#pragma once\n#include "engine/core/Object.h"\n',
    "game/ui/Hud.h": '#pragma once\n#include "game/core/Pool.h"\n',
    "game/ui/CMakeLists.txt": "footfall_module(NAME game_ui SOURCES x.cpp\n  DEPS engine_core game_core)\n",
}
cases = [
    ("an include up the game's order", {"game/core/Pool.cpp": '#include "game/core/Pool.h"\n#include "game/ui/Hud.h"\n'},
     "game/core/Pool.cpp:2: game/core includes game/ui"),
    ("a link up the game's order", {"game/core/CMakeLists.txt": "file(GLOB s *.cpp)\nfootfall_module(NAME game_core SOURCES ${s}\n  DEPS engine_core game_ui)\n"},
     "game/core/CMakeLists.txt:2: game/core links game/ui"),
    ("the engine reaching the game", {"engine/core/Object.cpp": '#include "game/core/Pool.h"\n'},
     "engine/core/Object.cpp:1: engine/core includes game/core"),
    ("an include up the engine's order", {"engine/core/Clock.h": '#include "engine/render/Screen.h"\n'},
     "engine/core/Clock.h:1: engine/core includes engine/render"),
    ("a module outside the order", {"game/cheats/God.cpp": '#include "game/core/Pool.h"\n'},
     "module game/cheats is not in the layer order"),
]
with tempfile.TemporaryDirectory() as folder:
    tree(folder, clean)
    r = run(folder)
    check(r.returncode == 0, f"a clean fixture fails:\n{r.stderr}")
for what, files, message in cases:
    with tempfile.TemporaryDirectory() as folder:
        tree(folder, {**clean, **files})
        r = run(folder)
        check(r.returncode == 1 and message in r.stderr, f"{what}: exit {r.returncode}, wanted '{message}' in:\n{r.stderr}")

# A known back edge passes; once cut, its line must go.
planted = {"game/core/Pool.cpp": '#include "game/ui/Hud.h"\n'}
with tempfile.TemporaryDirectory() as folder:
    tree(folder, {**clean, **planted, "scripts/layers-known-back-edges.txt": "# not cut yet\ngame/core/Pool.cpp: game/ui\n"})
    r = run(folder)
    check(r.returncode == 0, f"a listed back edge is refused:\n{r.stderr}")
    (Path(folder) / "game/core/Pool.cpp").write_text("// cut\n")
    r = run(folder)
    check(r.returncode == 1 and "'game/core/Pool.cpp: game/ui' is cut" in r.stderr, f"a cut edge left on the list passes:\n{r.stderr}")

sys.exit(1 if failures else 0)
