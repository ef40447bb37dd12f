"""The generators' command line: write the files, or with --check name those that differ."""
import argparse
import sys

from .paths import ROOT


def main(tool, doc, files):
    """files: a callable giving {Path under ROOT: text}. Returns the process's exit code."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="fail if a file differs from what would be written")
    args = parser.parse_args()
    stale = []
    for path, text in files().items():
        if args.check:
            if not path.is_file() or path.read_text(encoding="utf-8") != text:
                stale.append(path)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    if stale:
        names = ", ".join(str(p.relative_to(ROOT)) for p in stale)
        print(f"{tool}: out of date (run scripts/{tool}): {names}", file=sys.stderr)
        return 1
    return 0
