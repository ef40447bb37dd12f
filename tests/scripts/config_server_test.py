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


def fetch(url, method="GET", headers=None):
    """Status, body and headers of one request."""
    request = urllib.request.Request(url, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=5) as r:
            return r.status, r.read(), r.headers
    except urllib.error.HTTPError as e:
        return e.code, e.read(), e.headers


with tempfile.TemporaryDirectory() as folder:
    doc = Path(folder) / "values.json"
    doc.write_text('{"ad_mode_inter": 1}')
    server = subprocess.Popen([sys.executable, str(SCRIPT), "--port", "0", str(doc)],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        url = server.stdout.readline().strip()
        check(url.startswith("http://127.0.0.1:") and url.endswith(".json"), f"first line is a loopback URL: {url!r}")
        status, body, headers = fetch(url)
        check(status == 200 and json.loads(body) == {"ad_mode_inter": 1}, f"serves the file: {status} {body!r}")
        check(headers.get("Access-Control-Allow-Origin") == "*", f"a page of another origin may read it: {headers}")
        # A browser asks first whether a page of another port may send the game's headers.
        status, body, headers = fetch(url, "OPTIONS", {
            "Origin": "http://127.0.0.1:8000", "Access-Control-Request-Method": "GET",
            "Access-Control-Request-Headers": "x-footfall-attributes,x-footfall-installation-id"})
        allowed = {h.strip().lower() for h in headers.get("Access-Control-Allow-Headers", "").split(",")}
        check(status == 204 and headers.get("Access-Control-Allow-Origin") == "*" and
              {"x-footfall-attributes", "x-footfall-installation-id"} <= allowed,
              f"the preflight allows the game's headers: {status} {dict(headers)}")
        doc.write_text('{"ad_mode_inter": 2}')
        status, body, _ = fetch(url)
        check(json.loads(body) == {"ad_mode_inter": 2}, f"serves the file as edited: {body!r}")
        doc.write_text('{"ad_mode_inter": ')
        status, body, headers = fetch(url)
        check(status == 500 and b"values.json" in body, f"a broken edit answers 500 naming the file: {status} {body!r}")
        check(headers.get("Access-Control-Allow-Origin") == "*", "the page can read the error too")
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
