#!/usr/bin/env python3
"""scripts/config-server: the URL on its first line, the file served as it stands, bad files refused."""
import json
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "config-server"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED: {what}", file=sys.stderr)


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


with tempfile.TemporaryDirectory() as folder:
    doc = Path(folder) / "values.json"
    doc.write_text('{"ad_mode_inter": 1}')
    server = subprocess.Popen([sys.executable, str(SCRIPT), "--port", "0", str(doc)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        url = server.stdout.readline().strip()
        check(url.startswith("http://127.0.0.1:") and url.endswith(".json"), f"first line is a loopback URL: {url!r}")
        status, body = fetch(url)
        check(status == 200 and json.loads(body) == {"ad_mode_inter": 1}, f"serves the file: {status} {body!r}")
        doc.write_text('{"ad_mode_inter": 2}')
        status, body = fetch(url)
        check(json.loads(body) == {"ad_mode_inter": 2}, f"serves the file as edited: {body!r}")
        doc.write_text('{"ad_mode_inter": ')
        status, body = fetch(url)
        check(status == 500 and b"values.json" in body, f"a broken edit answers 500 naming the file: {status} {body!r}")
    finally:
        server.terminate()
        server.wait(timeout=5)

    for text, needle in (("[1, 2]", "expected a JSON object"), ('{"a": 1,}', "line 1, column")):
        doc.write_text(text)
        run = subprocess.run([sys.executable, str(SCRIPT), "--port", "0", str(doc)], capture_output=True, text=True,
                             timeout=10)
        check(run.returncode == 2 and needle in run.stderr and "values.json" in run.stderr,
              f"refuses {text!r}: {run.returncode} {run.stderr!r}")

sys.exit(1 if failures else 0)
