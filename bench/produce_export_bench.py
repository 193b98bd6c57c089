#!/usr/bin/env python3
"""An export through the playlist window's produce dialog against the same native export called
directly from a page.

A one-list presentation of 10 clips of 1 s (from one 12 s 320x240 H.264/AAC file), 50 export jobs
already stored. In one run of the program, pairs alternate their order:

  produce  the Export click in the produce dialog -> the status line's "Export job completed",
           measured in the playlist window's page (job records, checks, card drawing, the command)
  direct   `export_selected_list` (or `export_presentation_timeline`) invoked from the launcher
           page with the same clips and stored settings, timed around the call

The second case gives the list a title card whose background is a photo of about 1 MB: both sides
use the timeline command; the direct side sends the card as drawn once beforehand.

Runs under an Xvfb and openbox of its own (the folder is picked in the real dialog before each
produce run). Prints every pair, the medians and the median ratio; it reports and does not assert.
"""

import argparse
import base64
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.error

from launcher_startup_bench import free_display
from process_group import stop
from video_seek_bench import Run, wait_until

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATIO_GOAL = 1.05

PRESENTATION_SCRIPT = """
const [source, photo] = arguments;
const clips = [];
const items = [];
for (let index = 0; index < 10; index += 1) {
  const clipId = `c${index + 1}`;
  clips.push({ clipId, registerId: `r${index + 1}`, projectId: null, workflowId: null, videoPath: source,
    timestampSeconds: index + 1, clipStartSeconds: index, clipEndSeconds: index + 1, durationSeconds: 1,
    categoryName: "Drive", categoryColor: null, descriptorNames: [], isVisible: true, orderIndex: index + 1,
    addedAt: "2026-01-01T00:00:00.000Z", clipName: `Drive #${index + 1}`, clipColor: "blue", notes: "" });
  items.push({ type: "clip", id: `L1:clip:${clipId}`, listId: "L1", clipId, orderIndex: index + 1 });
}
if (photo) {
  items.push({ type: "title_card", id: "card", listId: "L1", orderIndex: 11, placement: "structure", structureOrderIndex: 2,
    name: "Team", durationMs: 1000, backgroundColor: "#111111", backgroundImage: photo, layers: [] });
}
const presentation = { presentationId: "P1", name: "Bench", projectId: null, storageLocation: "", clips,
  lists: [{ listId: "L1", presentationId: "P1", name: "Attack", orderIndex: 1, clipIds: clips.map((c) => c.clipId), items }],
  activeListId: "L1", createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-01T00:00:00.000Z" };
localStorage.setItem("korvi.presentations.snapshot", JSON.stringify({ presentations: [presentation], updatedAt: new Date().toISOString() }));
localStorage.setItem("korvi.presentations.active", JSON.stringify({ presentationId: "P1", projectId: null }));
localStorage.removeItem("korvi.export.jobs");
const exportPages = window.__korviAutomation.registry.export;
for (let index = 0; index < 50; index += 1) exportPages.createSelectedListExportJob(presentation, "L1", `old ${index}.mp4`);
window.__benchPresentation = presentation;
return null;
"""

DIRECT_SCRIPT = """
const [folder, name] = arguments;
const done = arguments[arguments.length - 1];
(async () => {
  const exportPages = window.__korviAutomation.registry.export;
  const presentation = window.__benchPresentation;
  const settings = exportPages.readExportSettings();
  const timeline = exportPages.buildExportTimeline(presentation, presentation.lists);
  const withCard = timeline.some((entry) => entry.type === "title_card");
  if (withCard && !window.__benchSegments) window.__benchSegments = await exportPages.buildTimelineSegments(timeline, settings);
  const command = withCard ? "export_presentation_timeline" : "export_selected_list";
  const args = withCard
    ? { outputDir: folder, outputName: name, timeline: window.__benchSegments, settings }
    : { outputDir: folder, outputName: name, clips: exportPages.toClipListSegments(presentation.clips), settings };
  const start = performance.now();
  await window.__korviAutomation.invoke(command, args);
  return performance.now() - start;
})().then((ms) => done(ms), (error) => done(`failed: ${error && error.message || error}`));
"""

PRODUCE_SCRIPT = """
const done = arguments[arguments.length - 1];
const status = () => (document.querySelector(".playlist-status") || {}).textContent || "";
const observer = new MutationObserver(() => {
  const text = status();
  if (text === "Export job completed") { observer.disconnect(); done(performance.now() - start); }
  else if (text.startsWith("Export job failed")) { observer.disconnect(); done(`failed: ${text}`); }
});
observer.observe(document.body, { subtree: true, childList: true, characterData: true });
const start = performance.now();
document.querySelector(".export-dialog-confirm").click();
"""


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout


def pick_folder(env, folder):
    """Answers the program's folder dialog as the end-to-end tests do: Home, then the typed path."""
    dialog = wait_until("the folder dialog", lambda: xdotool(env, "search", "--onlyvisible", "--name", "^Select export folder$").split("\n")[0])
    xdotool(env, "windowactivate", "--sync", dialog)
    xdotool(env, "mousemove", "--window", dialog, "56", "78", "click", "1")
    time.sleep(0.7)
    xdotool(env, "key", "ctrl+l")
    xdotool(env, "type", "--delay", "10", folder)
    time.sleep(0.5)
    xdotool(env, "key", "Return")


def measure_produce(run, env, folder):
    run.switch_to_label("playlist-window")
    run.script("document.querySelector(\"button[aria-label='Produce presentation']\").click();")
    wait_until("the produce menu", lambda: run.script("return !!document.querySelector('.produce-menu-item:nth-child(2)')"))
    run.script("document.querySelector('.produce-menu-item:nth-child(2)').click();")
    pick_folder(env, folder)
    wait_until("the produce dialog", lambda: run.script("return !!document.querySelector('.export-dialog-confirm')"))
    result = run.async_script(PRODUCE_SCRIPT)
    if isinstance(result, str):
        raise RuntimeError(result)
    return result


def measure_direct(run, folder):
    run.switch_to_label("launcher")
    result = run.async_script(DIRECT_SCRIPT, folder, "direct")
    if isinstance(result, str):
        raise RuntimeError(result)
    return result


def make_photo(path, target_bytes):
    """A noise PNG of about the target size (noise does not compress)."""
    side = int((target_bytes / 3) ** 0.5)
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                    "-i", f"nullsrc=s={side}x{side},geq=random(1)*255:random(2)*255:random(3)*255",
                    "-frames:v", "1", path], check=True)
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


def bench_case(options, env, home, photo):
    run = Run([os.path.join(options.build, "korvi")], {"KORVI_AUTOMATION": "1"}, home)
    try:
        wait_until("the launcher page", lambda: run.switch_to_label("launcher"))
        wait_until("the launcher past its database check", lambda: run.script(
            "const l = window.__korviAutomation && window.__korviAutomation.registry.launcher;"
            " return Boolean(l && l.status() !== 'checking')"))
        run.async_script("const done = arguments[arguments.length - 1];"
                         " window.__korviAutomation.registry.launcher.settled().then(() => done(null));")
        source = os.path.join(home, "Videos", "game.mp4")
        run.script(PRESENTATION_SCRIPT, source, photo)
        run.async_script("const done = arguments[arguments.length - 1];"
                         " window.__korviAutomation.registry.windows.openPlaylistWindow().then(() => done(null));")
        wait_until("the playlist window", lambda: run.switch_to_label("playlist-window")
                   and run.script("return !!document.querySelector('.playlist-toolbar')"))
        folder = os.path.join(home, "Exports")
        run.call("POST", "/timeouts", {"script": 600_000})
        pairs = []
        for pair in range(1, options.pairs + 1):
            order = ["produce", "direct"] if pair % 2 else ["direct", "produce"]
            result = {}
            try:
                for side in order:
                    result[side] = measure_produce(run, env, folder) if side == "produce" else measure_direct(run, folder)
            except urllib.error.HTTPError as failure:
                # WebKitWebDriver now and then answers a script that runs for seconds with an empty
                # "unknown error"; that pair is left out and said so.
                print(f"{pair:>4}  not measured: WebDriver answered {failure.code}", flush=True)
                wait_until("the page after the export", lambda: run.switch_to_label("playlist-window") and not run.script(
                    "return (document.querySelector('.playlist-status') || {}).textContent === 'Export job created / Rendering'"), timeout=600)
                continue
            pairs.append(result)
            print(f"{pair:>4}  {result['produce']:9.1f} {result['direct']:9.1f}  {result['produce'] / result['direct']:6.3f}", flush=True)
        return pairs
    except (RuntimeError, urllib.error.URLError):
        print(f"--- the program's output ---\n{run.output()}", flush=True)
        raise
    finally:
        run.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(REPOSITORY, "build"))
    parser.add_argument("--only-card", action="store_true", help="measure the case with the card only")
    options = parser.parse_args()
    if not os.access(os.path.join(options.build, "korvi"), os.X_OK):
        sys.exit("produce_export_bench: the program is missing: run make build first")

    number = free_display()
    display = f":{number}"
    env = {**os.environ, "DISPLAY": display}
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    openbox = None
    work = tempfile.mkdtemp(prefix="korvi-bench-produce-")
    try:
        wait_until("Xvfb", lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"))
        os.environ["DISPLAY"] = display
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(0.5)
        photo = make_photo(os.path.join(work, "photo.png"), 1_000_000)
        cases = [("10 clips of 1 s, list command", None), ("10 clips and a card with a 1 MB photo, timeline command", photo)]
        for title, card in cases[1:] if options.only_card else cases:
            home = tempfile.mkdtemp(prefix="home-", dir=work)
            os.makedirs(os.path.join(home, "Videos"))
            os.makedirs(os.path.join(home, "Exports"))
            subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                            "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=12",
                            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=12",
                            "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                            os.path.join(home, "Videos", "game.mp4")], check=True)
            print(f"{title}; 50 jobs stored; {options.pairs} pairs, order alternating")
            print(f"{'pair':>4}  {'produce':>9} {'direct':>9}  {'ratio':>6}   (ms)")
            try:
                pairs = bench_case(options, env, home, card)
            except (RuntimeError, urllib.error.URLError) as failure:
                print(f"could not be measured: {failure}")
                continue
            if not pairs:
                print("no pair could be measured\n")
                continue
            ratio = statistics.median(p["produce"] / p["direct"] for p in pairs)
            print(f"median  produce {statistics.median(p['produce'] for p in pairs):.1f} ms, "
                  f"direct {statistics.median(p['direct'] for p in pairs):.1f} ms, "
                  f"median ratio {ratio:.3f} (goal at most {RATIO_GOAL}: {'met' if ratio <= RATIO_GOAL else 'missed'})\n", flush=True)
    finally:
        if openbox:
            stop(openbox)
        stop(xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
