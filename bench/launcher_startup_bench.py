#!/usr/bin/env python3
"""Time from process start to the launcher visible at its workspace size, with a sound 50 MB
database against an empty one, in one run.

Each pair starts Korvi twice from a fresh HOME (the order alternates): once with a sound database
of about 50 MB in the data folder, once with none (the program creates the empty file itself).

  shown  spawn -> the launcher's X window viewable at the workspace size (polled from the spawn on;
         the launcher shows itself at that size while the database check still runs)
  ready  spawn -> the sizing line that the page logs for the product tiles, which comes once the
         check has answered (the page console goes to standard output; the second sizing of a
         healthy start is the one for the tiles), a few milliseconds before they are shown

Runs under an Xvfb and openbox of its own. Prints every pair and the medians; it reports and does
not assert.
"""

import argparse
import os
import random
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from process_group import stop

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_FOLDER = os.path.join(".local", "share", "com.quenlow.korvi")
# The workspace size on a 1920 x 1080 screen at scale 1.
WORKSPACE = (1190, 760)


def make_sound_database(path, megabytes):
    """A database in the program's shape: projects with many tags, filled to the given size."""
    connection = sqlite3.connect(path)
    connection.executescript(
        """
        CREATE TABLE projects (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, video_path TEXT NOT NULL,
          video_filename TEXT NOT NULL, video_duration_seconds INTEGER, created_at TEXT NOT NULL,
          updated_at TEXT NOT NULL);
        CREATE TABLE tags (id TEXT PRIMARY KEY NOT NULL, project_id TEXT NOT NULL REFERENCES projects(id),
          label TEXT NOT NULL, notes TEXT, timestamp_seconds REAL NOT NULL, created_at TEXT NOT NULL);
        CREATE INDEX idx_tags_project ON tags(project_id);
        """
    )
    rng = random.Random(7)
    letters = "abcdefghijklmnopqrstuvwxyz "
    for project in range(20):
        connection.execute(
            "INSERT INTO projects VALUES (?, ?, ?, ?, ?, ?, ?)",
            (f"p{project}", f"Game {project}", f"/videos/game{project}.mp4", f"game{project}.mp4", 2880,
             "2026-01-01T10:00:00.000Z", "2026-01-01T10:00:00.000Z"),
        )
    row = 0
    while os.path.getsize(path) < megabytes * 1024 * 1024:
        batch = []
        for _ in range(2000):
            notes = "".join(rng.choice(letters) for _ in range(900))
            batch.append((f"t{row}", f"p{row % 20}", "Rebound", notes, row * 0.5, "2026-01-01T10:00:00.000Z"))
            row += 1
        connection.executemany("INSERT INTO tags VALUES (?, ?, ?, ?, ?, ?)", batch)
        connection.commit()
    connection.close()


def run(command, env):
    return subprocess.run(command, env=env, capture_output=True, text=True).stdout


def free_display():
    for number in range(500 + random.randrange(300), 1000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    sys.exit("launcher_startup_bench: no free X display")


def launcher_window(env, deadline):
    while time.time() < deadline:
        for window in run(["xdotool", "search", "--name", "ZANTROVE"], env).split():
            if '"launcher"' in run(["xprop", "-id", window, "WM_WINDOW_ROLE"], env):
                return window
        time.sleep(0.005)
    return None


SIZING_LINE = "[ZANTROVE launcher sizing]"


def watch_sizing_lines(stream, spawned, times):
    for line in stream:
        if SIZING_LINE in line:
            times.append((time.monotonic() - spawned) * 1000.0)


def measure(binary, database, display, timeout_s):
    """Milliseconds from spawn to the launcher shown at the workspace size, and to its tiles."""
    home = tempfile.mkdtemp(prefix="korvi-bench-launcher-")
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "DISPLAY": display,
        "HOME": home,
        "LANG": "C.UTF-8",
        "GSETTINGS_BACKEND": "memory",
        "NO_AT_BRIDGE": "1",
        "KORVI_PAGE_CONSOLE": "1",
    }
    if database:
        folder = os.path.join(home, DATA_FOLDER)
        os.makedirs(folder)
        shutil.copyfile(database, os.path.join(folder, "korvi.db"))
    sizings = []
    spawned = time.monotonic()
    process = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True, text=True, errors="replace")
    reader = threading.Thread(target=watch_sizing_lines, args=(process.stdout, spawned, sizings), daemon=True)
    reader.start()
    try:
        deadline = time.time() + timeout_s
        window = launcher_window(env, deadline)
        if window is None:
            raise RuntimeError("no launcher window")
        shown = None
        while shown is None and time.time() < deadline:
            info = run(["xwininfo", "-id", window], env)
            now = time.monotonic()
            if "Map State: IsViewable" in info:
                size = tuple(int(line.split(":")[1]) for line in info.splitlines()
                             if line.strip().startswith(("Width:", "Height:")))
                if size == WORKSPACE:
                    shown = (now - spawned) * 1000.0
            if process.poll() is not None:
                raise RuntimeError(f"korvi exited with {process.returncode}")
        while len(sizings) < 2 and time.time() < deadline:
            time.sleep(0.005)
        if shown is None or len(sizings) < 2:
            raise RuntimeError("the launcher did not reach its tiles at the workspace size")
        return shown, sizings[1]
    finally:
        stop(process)
        reader.join(timeout=3)
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pairs", type=int, default=10)
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--build", default=os.path.join(REPOSITORY, "build"))
    parser.add_argument("--timeout", type=float, default=30.0)
    options = parser.parse_args()
    binary = os.path.join(options.build, "korvi")
    if not os.access(binary, os.X_OK):
        sys.exit(f"launcher_startup_bench: {binary} is missing: run make build first")

    work = tempfile.mkdtemp(prefix="korvi-bench-database-")
    number = free_display()
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    openbox = None
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                break
            time.sleep(0.05)
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env={**os.environ, "DISPLAY": display},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(0.5)
        database = os.path.join(work, "korvi.db")
        make_sound_database(database, options.megabytes)
        size_mb = os.path.getsize(database) / (1024 * 1024)
        print(f"{options.pairs} pairs; sound database {size_mb:.1f} MB against none; "
              f"time from spawn to the launcher viewable at {WORKSPACE[0]} x {WORKSPACE[1]}")
        print(f"{'pair':>4}  {'sound shown':>11} {'empty shown':>11}   {'sound ready':>11} {'empty ready':>11}")
        measure(binary, None, display, options.timeout)  # warm file caches
        sound, empty = [], []
        for pair in range(1, options.pairs + 1):
            cases = [("sound", database), ("empty", None)]
            if pair % 2 == 0:
                cases.reverse()
            results = {}
            try:
                for name, source in cases:
                    results[name] = measure(binary, source, display, options.timeout)
            except RuntimeError as failure:
                print(f"{pair:>4}  failed: {failure}", flush=True)
                continue
            sound.append(results["sound"])
            empty.append(results["empty"])
            (s_shown, s_ready), (e_shown, e_ready) = results["sound"], results["empty"]
            print(f"{pair:>4}  {s_shown:11.1f} {e_shown:11.1f}   {s_ready:11.1f} {e_ready:11.1f}", flush=True)
        if not sound:
            sys.exit("launcher_startup_bench: no pair could be measured")
        for index, what in ((0, "shown"), (1, "ready")):
            s_median = statistics.median(result[index] for result in sound)
            e_median = statistics.median(result[index] for result in empty)
            difference = statistics.median(s[index] - e[index] for s, e in zip(sound, empty))
            print(f"median {what}: sound {s_median:.1f} ms, empty {e_median:.1f} ms, "
                  f"pairwise difference {difference:.1f} ms")
    finally:
        if openbox is not None:
            stop(openbox)
        stop(xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
