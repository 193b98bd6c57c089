#!/usr/bin/env python3
"""Start-up time and memory of Korvi against a bare WebKitGTK window over the same built pages.

Each pair runs both programs in turn (the order alternates), each from a fresh HOME, both windows
shown: Korvi's launcher shows itself once its page has sized it, and the bare window is mapped as
soon as it is made (a hidden one would paint nothing and keep no backing store, and flatter the
baseline). Each page's document.visibilityState is checked to be "visible" when it is read.

  start-up  process spawn -> the page's DOMContentLoaded (domContentLoadedEventStart, epoch ms,
            read through WebDriver once the page has loaded and settled)
  memory    Pss summed over the process and all its descendants (web, network processes),
            read from /proc/<pid>/smaps_rollup after the page has settled, before WebDriver attaches
  nav       process spawn -> navigationStart: all before the page loads (native set-up, web process launch)

Prints every pair and the medians of the pairwise ratios; it reports and does not assert.
Needs DISPLAY (bench/run starts an Xvfb) and WebKitWebDriver.
"""

import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

from process_group import stop

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STARTUP_TARGET = 1.15
MEMORY_TARGET = 1.10

# Read in the page after the fact: the epoch times of navigation start, DOMContentLoaded and load,
# and whether the script bundle ran (React marks the root it renders into).
TIMING_SCRIPT = """
const t = performance.timing;
return { ready: document.readyState, navigationStart: t.navigationStart,
         domContentLoaded: t.domContentLoadedEventStart, loadEnd: t.loadEventEnd,
         bundleRan: Object.keys(document.getElementById("root") || {}).some((k) => k.startsWith("__reactContainer")),
         visibility: document.visibilityState };
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def children_by_parent():
    tree = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses: the fields follow the last ')'.
        parent = int(stat[stat.rindex(")") + 2 :].split()[1])
        tree.setdefault(parent, []).append(int(entry))
    return tree


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def memory_kib(pid):
    """Pss and private dirty memory (written pages no other process maps) of one process, in KiB."""
    fields = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                name, _, rest = line.partition(":")
                if name in ("Pss", "Private_Dirty"):
                    fields[name] = int(rest.split()[0])
    except OSError:
        pass
    return fields.get("Pss", 0), fields.get("Private_Dirty", 0)


def tree_memory(root):
    """Pss in KiB of a process and all its descendants, and (Pss, private dirty) of each by name."""
    tree = children_by_parent()
    total, parts, pending = 0, {}, [root]
    while pending:
        pid = pending.pop()
        pss, private = memory_kib(pid)
        total += pss
        name = process_name(pid)
        before = parts.get(name, (0, 0))
        parts[name] = (before[0] + pss, before[1] + private)
        pending.extend(tree.get(pid, []))
    return total, parts


def webdriver(port, method, path, body=None, timeout=10):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method)
    request.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(request, timeout=timeout) as response:
        return json.loads(response.read())["value"]


class Program:
    def __init__(self, name, command, extra_env):
        self.name = name
        self.command = command
        self.extra_env = extra_env


def measure(program, options):
    """One run: (start-up ms, Pss KiB, (Pss, private dirty) by process name, spawn -> navigation start ms)."""
    home = tempfile.mkdtemp(prefix=f"korvi-bench-{program.name}-")
    inspector_port = free_port()
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": os.environ["DISPLAY"],
        "HOME": home,
        "LANG": "C.UTF-8",
        "GSETTINGS_BACKEND": "memory",
        "NO_AT_BRIDGE": "1",
        "WEBKIT_INSPECTOR_SERVER": f"127.0.0.1:{inspector_port}",
        **program.extra_env,
    }
    log = open(os.path.join(home, "output.log"), "w+")
    driver = None
    session = None
    driver_port = free_port()
    spawned_ms = time.time() * 1000.0
    process = subprocess.Popen(program.command, env=env, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        time.sleep(options.wait_ms / 1000.0)
        if process.poll() is not None:
            log.seek(0)
            raise RuntimeError(f"{program.name} exited with {process.returncode}: {log.read()[-2000:]}")
        measured_ms = time.time() * 1000.0
        pss, parts = tree_memory(process.pid)

        driver = subprocess.Popen(["WebKitWebDriver", f"--port={driver_port}", f"--target=127.0.0.1:{inspector_port}"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                  start_new_session=True)
        deadline = time.time() + 20
        while session is None:
            try:
                session = webdriver(driver_port, "POST", "/session", {"capabilities": {}})["sessionId"]
            except (OSError, urllib.error.URLError, KeyError):
                if time.time() > deadline:
                    raise RuntimeError(f"no WebDriver session with {program.name}")
                time.sleep(0.1)
        timing = webdriver(driver_port, "POST", f"/session/{session}/execute/sync",
                           {"script": TIMING_SCRIPT, "args": []})
        if timing["domContentLoaded"] <= 0 or timing["loadEnd"] <= 0:
            raise RuntimeError(f"{program.name}: the page had not loaded after {options.wait_ms} ms: {timing}")
        if not timing["bundleRan"]:
            raise RuntimeError(f"{program.name}: the page's script bundle did not run")
        if timing["visibility"] != "visible":
            raise RuntimeError(f"{program.name}: the window was not shown ({timing['visibility']})")
        settled = measured_ms - timing["loadEnd"]
        if settled < options.settle_ms:
            raise RuntimeError(f"{program.name}: memory read {settled:.0f} ms after load, "
                               f"less than {options.settle_ms} ms: raise --wait-ms")
        return (timing["domContentLoaded"] - spawned_ms, pss, parts, timing["navigationStart"] - spawned_ms)
    finally:
        if session is not None:
            try:
                webdriver(driver_port, "DELETE", f"/session/{session}")
            except (OSError, urllib.error.URLError):
                pass
        if driver is not None:
            stop(driver)
        stop(process)
        log.close()
        shutil.rmtree(home, ignore_errors=True)


def private_kib(parts):
    return sum(private for _, private in parts.values())


def describe_parts(parts):
    ordered = sorted(parts.items(), key=lambda part: -part[1][0])
    return ", ".join(f"{name} {pss / 1024:.1f} (private dirty {private / 1024:.1f})" for name, (pss, private) in ordered)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pairs", type=int, default=15, help="at least ten for stable medians")
    parser.add_argument("--wait-ms", type=int, default=3000, help="from spawn to reading memory")
    parser.add_argument("--settle-ms", type=int, default=1000, help="least time from load to reading memory")
    parser.add_argument("--build", default=os.path.join(REPOSITORY, "build"))
    parser.add_argument("--dist", default=os.path.join(REPOSITORY, "dist"))
    parser.add_argument("--warmup", type=int, default=1, help="unreported pairs first, for warm file caches")
    parser.add_argument("--verbose", action="store_true", help="print the memory (MiB) of each process")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("startup_bench: DISPLAY is not set (bench/run starts an Xvfb)")

    korvi = Program("korvi", [os.path.join(options.build, "korvi")], {"KORVI_AUTOMATION": "1"})
    bare = Program("bare", [os.path.join(options.build, "bench", "bare_webview"), options.dist, "--automation", "--show"], {})
    for program in (korvi, bare):
        if not os.access(program.command[0], os.X_OK):
            sys.exit(f"startup_bench: {program.command[0]} is missing: run make build first")

    print(f"{options.pairs} pairs, both windows shown, memory read {options.wait_ms} ms after spawn")
    print(f"{'pair':>4}  {'korvi ms':>9} {'bare ms':>8} {'ratio':>6}   {'korvi MiB':>9} {'bare MiB':>8} {'ratio':>6}"
          f"   {'nav korvi':>9} {'nav bare':>8}")
    for _ in range(options.warmup):
        for program in (korvi, bare):
            try:
                measure(program, options)
            except (RuntimeError, OSError, urllib.error.URLError) as failure:
                print(f"warm-up failed: {failure}", flush=True)
    rows = []
    for pair in range(1, options.pairs + 1):
        order = (korvi, bare) if pair % 2 else (bare, korvi)
        try:
            results = {program.name: measure(program, options) for program in order}
        except (RuntimeError, OSError, urllib.error.URLError) as failure:
            print(f"{pair:>4}  failed: {failure}", flush=True)
            continue
        k, b = results["korvi"], results["bare"]
        k_private, b_private = private_kib(k[2]), private_kib(b[2])
        rows.append((k[0], b[0], k[0] / b[0], k[1], b[1], k[1] / b[1], k_private, b_private, k_private / b_private))
        print(f"{pair:>4}  {k[0]:9.1f} {b[0]:8.1f} {k[0] / b[0]:6.3f}   {k[1] / 1024:9.1f} {b[1] / 1024:8.1f}"
              f" {k[1] / b[1]:6.3f}   {k[3]:9.1f} {b[3]:8.1f}", flush=True)
        if options.verbose:
            print(f"      korvi: {describe_parts(k[2])}\n      bare:  {describe_parts(b[2])}")
    if not rows:
        sys.exit("startup_bench: no pair could be measured")

    def median(index):
        return statistics.median(row[index] for row in rows)

    startup_ratio, memory_ratio = median(2), median(5)
    print(f"start-up: median korvi {median(0):.1f} ms, bare {median(1):.1f} ms; "
          f"median ratio {startup_ratio:.3f} (target {STARTUP_TARGET}: {'met' if startup_ratio <= STARTUP_TARGET else 'missed'})")
    print(f"memory:   median korvi {median(3) / 1024:.1f} MiB, bare {median(4) / 1024:.1f} MiB; "
          f"median ratio {memory_ratio:.3f} (target {MEMORY_TARGET}: {'met' if memory_ratio <= MEMORY_TARGET else 'missed'})")
    # Pss splits shared library pages among every process mapping them, other programs' too;
    # private dirty memory (heaps, written pages) does not move with what else runs on the machine.
    print(f"private dirty: median korvi {median(6) / 1024:.1f} MiB, bare {median(7) / 1024:.1f} MiB; "
          f"median ratio {median(8):.3f} (not moved by other programs mapping the same libraries)")
    print(f"{len(rows)} of {options.pairs} pairs measured")


if __name__ == "__main__":
    main()
