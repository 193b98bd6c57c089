#!/usr/bin/env python3
"""Seeks in Korvi's video window against the same seeks in a bare WebKitGTK window.

The file: one hour of 1080p H.264/AAC, made once from one FFmpeg lavfi minute (keyframes every
2 s) joined 60 times with -c copy, its index at the end; cached outside the repository
(~/.cache/korvi-bench, or $KORVI_BENCH_CACHE).

  seek      setting currentTime -> the element's `seeked`, measured in the page, at the same
            pseudo-random targets in both programs
  metadata  video.load() -> `loadedmetadata`, measured in the page

Korvi plays the file through its `asset` scheme in a video window opened by the window opener;
the bare window (bench/bare_webview) is navigated to a file:// page holding one <video>.
Prints medians and p95 and the ratios; it reports and does not assert.
Needs DISPLAY (bench/run starts an Xvfb), ffmpeg and WebKitWebDriver.
"""

import argparse
import json
import os
import random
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
SEEK_P95_GOAL_MS = 50.0

SEEKS_SCRIPT = """
const [targets] = arguments;
const done = arguments[arguments.length - 1];
const video = document.querySelector("video");
(async () => {
  const times = [];
  for (const target of targets) {
    const start = performance.now();
    await new Promise((resolve) => {
      video.addEventListener("seeked", resolve, { once: true });
      video.currentTime = target;
    });
    times.push(performance.now() - start);
  }
  done(times);
})();
"""

METADATA_SCRIPT = """
const done = arguments[arguments.length - 1];
const video = document.querySelector("video");
const start = performance.now();
video.addEventListener("loadedmetadata", () => done(performance.now() - start), { once: true });
video.addEventListener("error", () => done(-1), { once: true });
video.load();
"""

READY_SCRIPT = """
const video = document.querySelector("video");
return video ? { readyState: video.readyState, duration: video.duration, error: video.error && video.error.code } : null;
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def webdriver(port, method, path, body=None, timeout=60):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method)
    request.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(request, timeout=timeout) as response:
        return json.loads(response.read())["value"]


def cached_hour_file(cache):
    """The one-hour file, made on first use."""
    os.makedirs(cache, exist_ok=True)
    hour = os.path.join(cache, "hour-1080p-h264-aac.mp4")
    if os.path.exists(hour):
        return hour
    minute = os.path.join(cache, "minute-1080p.mp4")
    print("making the one-hour file (once; cached in %s)" % cache, flush=True)
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=60",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60",
                    "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                    "-g", "60", "-keyint_min", "60", "-sc_threshold", "0",
                    "-c:a", "aac", "-shortest", minute], check=True)
    listing = os.path.join(cache, "minutes.txt")
    with open(listing, "w") as f:
        f.write("".join(f"file '{minute}'\n" for _ in range(60)))
    partial = hour + ".partial.mp4"
    # No +faststart: the index stays at the end of the file, as a camera or recorder leaves it.
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0",
                    "-i", listing, "-c", "copy", partial], check=True)
    os.replace(partial, hour)
    os.remove(listing)
    os.remove(minute)
    return hour


class Run:
    """One program with a WebDriver session, ended by close()."""

    def __init__(self, command, env, home):
        self.home = home
        inspector = free_port()
        self.driver_port = free_port()
        self.log = open(os.path.join(home, "output.log"), "w+")
        full_env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": os.environ["DISPLAY"],
            "HOME": home,
            "LANG": "C.UTF-8",
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "WEBKIT_INSPECTOR_SERVER": f"127.0.0.1:{inspector}",
            **env,
        }
        self.process = subprocess.Popen(command, env=full_env, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, start_new_session=True)
        self.driver = subprocess.Popen(["WebKitWebDriver", f"--port={self.driver_port}", f"--target=127.0.0.1:{inspector}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                       start_new_session=True)
        self.session = None
        deadline = time.time() + 30
        while self.session is None:
            if self.process.poll() is not None:
                raise RuntimeError(f"{command[0]} exited: {self.output()}")
            try:
                self.session = webdriver(self.driver_port, "POST", "/session", {"capabilities": {}})["sessionId"]
            except (OSError, urllib.error.URLError, KeyError):
                if time.time() > deadline:
                    raise RuntimeError(f"no WebDriver session with {command[0]}")
                time.sleep(0.2)

    def output(self):
        self.log.seek(0)
        return self.log.read()[-3000:]

    def call(self, method, path, body=None):
        return webdriver(self.driver_port, method, f"/session/{self.session}{path}", body)

    def script(self, source, *args):
        return self.call("POST", "/execute/sync", {"script": source, "args": list(args)})

    def async_script(self, source, *args):
        return self.call("POST", "/execute/async", {"script": source, "args": list(args)})

    def switch_to_label(self, label):
        for handle in self.call("GET", "/window/handles"):
            try:
                self.call("POST", "/window", {"handle": handle})
                if self.script("return window.__FRAMEWORK_IPC__ ? window.__FRAMEWORK_IPC__.label : null") == label:
                    return True
            except urllib.error.URLError:
                pass
        return False

    def switch_to_label_prefix(self, prefix):
        for handle in self.call("GET", "/window/handles"):
            try:
                self.call("POST", "/window", {"handle": handle})
                label = self.script("return window.__FRAMEWORK_IPC__ ? window.__FRAMEWORK_IPC__.label : null")
                if label and label.startswith(prefix):
                    return label
            except urllib.error.URLError:
                pass
        return None

    def close(self):
        try:
            webdriver(self.driver_port, "DELETE", f"/session/{self.session}")
        except (OSError, urllib.error.URLError):
            pass
        stop(self.driver)
        stop(self.process)
        self.log.close()


def wait_until(what, probe, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    raise RuntimeError(f"timed out waiting for {what}")


def video_ready(run):
    facts = run.script(READY_SCRIPT)
    if facts and facts.get("error"):
        raise RuntimeError(f"the video failed with code {facts['error']}")
    return facts and facts["readyState"] >= 1 and facts["duration"] > 3500


def measure_korvi(options, video, targets):
    home = tempfile.mkdtemp(prefix="home-", dir=options.cache)
    # Inside the program's home folder, so its local-file scope lets it read the file.
    local = os.path.join(home, "Videos", os.path.basename(video))
    os.makedirs(os.path.dirname(local))
    os.link(video, local)
    run = Run([os.path.join(options.build, "korvi")], {"KORVI_AUTOMATION": "1"}, home)
    try:
        wait_until("the launcher page", lambda: run.switch_to_label("launcher"))
        # The launcher closes every other window while it checks the database: open after it.
        wait_until("the launcher past its database check", lambda: run.script(
            "const l = window.__korviAutomation && window.__korviAutomation.registry.launcher;"
            " return Boolean(l && l.status() !== 'checking')"))
        run.async_script("const done = arguments[arguments.length - 1];"
                         " window.__korviAutomation.registry.launcher.settled().then(() => done(null));")
        run.async_script("""const done = arguments[arguments.length - 1];
            window.__korviAutomation.registry.windows.openVideoWindow({ path: arguments[0], filename: "hour.mp4" })
              .then(() => done(null), (error) => done(String(error)));""", local)
        wait_until("the video window", lambda: run.switch_to_label_prefix("video-window-"))
        wait_until("the video's metadata", lambda: video_ready(run))
        return run.async_script(SEEKS_SCRIPT, targets), [run.async_script(METADATA_SCRIPT) for _ in range(options.loads)]
    finally:
        run.close()
        shutil.rmtree(home, ignore_errors=True)


def measure_bare(options, video, targets):
    home = tempfile.mkdtemp(prefix="bare-", dir=options.cache)
    page = os.path.join(home, "video.html")
    with open(page, "w") as f:
        f.write('<!doctype html><body style="margin:0;background:#000">'
                f'<video preload="metadata" style="width:100vw;height:100vh" src="file://{video}"></video></body>')
    run = Run([os.path.join(options.build, "bench", "bare_webview"), options.dist, "--automation", "--show"], {}, home)
    try:
        run.call("POST", "/url", {"url": f"file://{page}"})
        wait_until("the video's metadata", lambda: video_ready(run))
        return run.async_script(SEEKS_SCRIPT, targets), [run.async_script(METADATA_SCRIPT) for _ in range(options.loads)]
    finally:
        run.close()
        shutil.rmtree(home, ignore_errors=True)


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeks", type=int, default=60)
    parser.add_argument("--loads", type=int, default=5, help="metadata loads measured in each program")
    parser.add_argument("--build", default=os.path.join(REPOSITORY, "build"))
    parser.add_argument("--dist", default=os.path.join(REPOSITORY, "dist"))
    parser.add_argument("--cache", default=os.environ.get("KORVI_BENCH_CACHE", os.path.expanduser("~/.cache/korvi-bench")))
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("video_seek_bench: DISPLAY is not set (bench/run starts an Xvfb)")
    video = cached_hour_file(options.cache)
    generator = random.Random(20251227)
    targets = [round(generator.uniform(0, 3590), 2) for _ in range(options.seeks)]

    results = {}
    for name, measure in (("korvi", measure_korvi), ("bare", measure_bare)):
        try:
            results[name] = measure(options, video, targets)
        except (RuntimeError, OSError, urllib.error.URLError) as failure:
            sys.exit(f"video_seek_bench: {name} could not be measured: {failure}")
    print(f"{options.seeks} seeks to the same targets in a one-hour 1080p H.264/AAC file (index at the end)")
    print(f"{'':>6} {'seek median':>12} {'seek p95':>9} {'metadata median':>16}")
    for name, (seeks, loads) in results.items():
        print(f"{name:>6} {statistics.median(seeks):10.1f}ms {p95(seeks):7.1f}ms {statistics.median(loads):14.1f}ms")
    k, b = results["korvi"], results["bare"]
    print(f"ratio  seek median {statistics.median(k[0]) / statistics.median(b[0]):.3f}, "
          f"p95 {p95(k[0]) / p95(b[0]):.3f}, metadata {statistics.median(k[1]) / statistics.median(b[1]):.3f}")
    goal = "met" if p95(k[0]) <= SEEK_P95_GOAL_MS else "missed"
    print(f"seek p95 in the video window {p95(k[0]):.1f} ms (goal {SEEK_P95_GOAL_MS:.0f} ms: {goal})")


if __name__ == "__main__":
    main()
