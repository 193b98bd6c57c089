// The road of a tag in the real program: a key press in the workflow window (or the video
// window) until the first frame in which the register feed window shows the register, against a
// bare key listener that posts one message that the feed window draws as one node; then the store's write with about
// 5,000 registers stored, against one bare setItem of the same text, and how many full feeds fit.
// Then the same road in the whole workstation of a game: main, the video window playing, the
// workflow window in preview, the register feed and the matrix opened from it (which takes the
// dashboard's place), the tags pressed in the video window; with the legs of the road (the key's
// arrival in the workflow window, the snapshot's in the feed window), and the same presses before
// the matrix opened, for comparison.
// It reports and does not assert. Run by bench/run.
import { it } from "vitest";
import { Korvi } from "../../tests/e2e/harness/korvi";
import { Pointer } from "../../tests/e2e/harness/pointer";
import { run, waitFor } from "../../tests/e2e/harness/processes";
import { feedWindowLabel, openMain, openWorkstation, playAt, type Workstation } from "../../tests/e2e/harness/workstation";

const presses = Number(process.env.TAG_ROAD_PRESSES ?? 40);
// One frame at 60 Hz: the whole workstation may add at most this to the bare road's p95.
const frameMs = 16.7;

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

function line(name: string, values: number[]): string {
  return `${name.padEnd(44)} p50 ${percentile(values, 50).toFixed(2).padStart(7)} ms   p95 ${percentile(values, 95).toFixed(2).padStart(7)} ms   (n=${values.length})`;
}

// Installs, in `main`, a receiver that draws one node for each message and notes the time of the
// first frame after it, and in the sending window a key-down stamp (and, in the workflow window,
// the moment the dashboard's own handler has returned).
async function installProbes(korvi: Korvi, ws: Workstation): Promise<void> {
  await korvi.evaluate(
    feedWindowLabel,
    `const [projectId] = arguments;
     const { liveTagging } = window.__korviAutomation.registry;
     window.__frames = [];
     window.__arrivals = [];
     const frame = (kind, arrived) => {
       const committed = performance.timeOrigin + performance.now();
       requestAnimationFrame(() => window.__frames.push({ kind, arrived, committed, frame: performance.timeOrigin + performance.now() }));
     };
     // The register is shown once its row is in the page; the frame after that is the one that shows it.
     const seen = new Set([...document.querySelectorAll("[data-register-id]")].map((row) => row.getAttribute("data-register-id")));
     new MutationObserver(() => {
       for (const row of document.querySelectorAll("[data-register-id]")) {
         const id = row.getAttribute("data-register-id");
         if (seen.has(id)) continue;
         seen.add(id);
         frame("snapshot", window.__arrivals.shift() ?? performance.timeOrigin + performance.now());
       }
     }).observe(document.body, { childList: true, subtree: true });
     liveTagging.subscribeRegisterFeedSnapshot(() => window.__arrivals.push(performance.timeOrigin + performance.now()), projectId);
     const bare = new BroadcastChannel("korvi-bench-bare");
     bare.onmessage = () => {
       const arrived = performance.timeOrigin + performance.now();
       const node = document.createElement("div");
       node.textContent = "bare";
       document.body.appendChild(node);
       frame("bare", arrived);
     };
     return null;`,
    ws.projectId,
  );
  for (const label of [ws.workflowLabel, ws.videoLabel]) {
    await korvi.evaluate(
      label,
      `window.__presses = [];
       window.addEventListener("keydown", (event) => {
         window.__presses.push({ key: event.key, down: performance.timeOrigin + event.timeStamp, start: performance.timeOrigin + performance.now() });
       }, true);
       window.addEventListener("keydown", (event) => {
         const last = window.__presses[window.__presses.length - 1];
         if (last) last.handled = performance.timeOrigin + performance.now();
         if (event.key === "x") {
           const channel = new BroadcastChannel("korvi-bench-bare");
           channel.postMessage({ at: Date.now() });
           channel.close();
         }
       });
       return null;`,
    );
  }
}

interface Press {
  key: string;
  down: number;
  start: number;
  handled?: number;
}

interface Frame {
  kind: string;
  arrived: number;
  // When the feed window's page held the register's row (or the bare node).
  committed: number;
  frame: number;
}

// Presses `key` in `label` `count` times, one after another, each once its frame has come.
async function road(korvi: Korvi, label: string, key: string, kind: string, count: number) {
  const id = await korvi.xWindowId(label);
  await korvi.evaluate(label, `window.__presses = []; return null;`);
  await korvi.evaluate(feedWindowLabel, `window.__frames = []; window.__arrivals = []; return null;`);
  for (let index = 0; index < count; index++) {
    // Script calls of the driver may raise another window: the sending one is raised each time.
    await run("xdotool", ["windowactivate", "--sync", id]);
    await run("xdotool", ["key", "--clearmodifiers", key]);
    const deadline = Date.now() + 5000;
    while ((await korvi.evaluate<number>(feedWindowLabel, `return window.__frames.filter((f) => f.kind === arguments[0]).length;`, kind)) <= index) {
      if (Date.now() > deadline) throw new Error(`no frame for press ${index} of ${key} in ${label}`);
    }
  }
  const pressed = await korvi.evaluate<Press[]>(label, `return window.__presses;`);
  const frames = (await korvi.evaluate<Frame[]>(feedWindowLabel, `return window.__frames;`)).filter((frame) => frame.kind === kind);
  const own = pressed.filter((press) => press.key === key);
  // The key event's own stamp can come out later than the first listener's clock reading (seen in
  // the video window while it plays): the press is then taken from the listener, the earliest
  // moment known to follow it.
  const base = own.map((press) => Math.min(press.down, press.start));
  return {
    toFrame: own.map((press, index) => frames[index].frame - base[index]),
    toArrival: own.map((press, index) => frames[index].arrived - base[index]),
    toCommit: own.map((press, index) => frames[index].committed - base[index]),
    lateStamps: own.filter((press) => press.down > press.start).length,
    latestStamp: Math.max(0, ...own.map((press) => press.down - press.start)),
    base,
    handler: own.filter((press) => press.handled !== undefined).map((press) => press.handled! - press.start),
  };
}

async function fillOtherProjects(korvi: Korvi, ws: Workstation): Promise<void> {
  await korvi.evaluate(
    "main",
    `const [projectId, clip] = arguments;
     const { liveTagging } = window.__korviAutomation.registry;
     const item = (project, index) => ({
       id: crypto.randomUUID(), sequence: index + 1, categoryId: "c", categoryName: "Rebound", categoryColor: "#2563eb",
       descriptorIds: ["d1", "d2"], descriptorNames: ["Left", "Offensive"], notes: "", timestampSeconds: index * 7.5,
       preClickTime: 5, postClickTime: 5, createdAt: new Date().toISOString(), updatedAt: new Date().toISOString(),
       projectId: project, workflowId: "w", videoPath: clip, source: "runtime", isRecording: false,
     });
     for (let p = 0; p < 24; p++) {
       const project = "bench-project-" + p;
       liveTagging.writeRegisterFeed(Array.from({ length: 200 }, (_, i) => item(project, i)), null, [], [], project);
     }
     liveTagging.writeRegisterFeed(Array.from({ length: 199 }, (_, i) => item(projectId, i)), null, undefined, undefined, projectId);
     return null;`,
    ws.projectId,
    ws.clip,
  );
}

// The store's write of a full feed against one bare setItem of the same text, in one page.
async function writeRatio(korvi: Korvi, ws: Workstation) {
  return korvi.evaluate<{ store: number[]; bare: number[]; fits: number; characters: number }>(
    "main",
    `const [projectId] = arguments;
     const { liveTagging } = window.__korviAutomation.registry;
     const feed = liveTagging.readRegisterFeed(projectId);
     // The page's clock has a resolution of about 1 ms: each figure is the mean of a batch.
     const store = [], bare = [];
     const text = JSON.stringify(liveTagging.readRegisterFeed(projectId));
     for (let batch = 0; batch < 10; batch++) {
       let start = performance.now();
       for (let i = 0; i < 20; i++) liveTagging.writeRegisterFeed(feed.items, feed.activeItemId, feed.descriptorOptions, feed.categoryOptions, projectId);
       store.push((performance.now() - start) / 20);
       start = performance.now();
       for (let i = 0; i < 20; i++) localStorage.setItem("korvi.bench.bare", text + i);
       bare.push((performance.now() - start) / 20);
     }
     localStorage.removeItem("korvi.bench.bare");
     let fits = 0;
     for (let p = 0; p < 400; p++) {
       if (!liveTagging.writeRegisterFeed(feed.items, null, [], [], "bench-fit-" + p)) break;
       fits = p + 1;
     }
     for (let p = 0; p < fits; p++) localStorage.removeItem("korvi.registerFeed.project.bench-fit-" + p);
     return { store, bare, fits, characters: (localStorage.getItem("korvi.registerFeed.project." + projectId) || "").length };`,
    ws.projectId,
  );
}

it("tag road", async () => {
  await Korvi.with({}, async (korvi) => {
    await openMain(korvi);
    const ws = await openWorkstation(korvi);
    await playAt(korvi, ws.videoLabel, 5);
    await installProbes(korvi, ws);
    const bare = await road(korvi, ws.workflowLabel, "x", "bare", presses);
    const tag = await road(korvi, ws.workflowLabel, "k", "snapshot", presses);
    const fromVideo = await road(korvi, ws.videoLabel, "k", "snapshot", presses);
    await fillOtherProjects(korvi, ws);
    const full = await road(korvi, ws.workflowLabel, "k", "snapshot", presses);
    const ratio = await writeRatio(korvi, ws);
    const report = [
      "== tag road: key-down in a window -> first frame of the register feed window showing the register (bare: one node drawn)",
      line("bare listener, one message", bare.toFrame),
      line("dashboard hotkey -> snapshot frame", tag.toFrame),
      line("  of which: dashboard's key handler", tag.handler),
      line("  of which: key-down -> snapshot in the feed window", tag.toArrival),
      line("video window key -> snapshot frame", fromVideo.toFrame),
      line("dashboard hotkey, ~5,000 registers stored", full.toFrame),
      line("  of which: dashboard's key handler", full.handler),
      line("  of which: key-down -> snapshot in the feed window", full.toArrival),
      `p95 over bare: ${(percentile(tag.toFrame, 95) - percentile(bare.toFrame, 95)).toFixed(2)} ms (goal within 16 ms)`,
      line("store write of a 200-register feed (mean of 20)", ratio.store),
      line("bare setItem of the same text (mean of 20)", ratio.bare),
      `write ratio (p50): ${(percentile(ratio.store, 50) / percentile(ratio.bare, 50)).toFixed(2)}; feed text ${ratio.characters} characters`,
      `full feeds that fit beside the ~5,000 registers before a write fails: ${ratio.fits}`,
    ].join("\n");
    console.log(report);
  });
}, 600_000);

it("tag road in the whole workstation", async () => {
  await Korvi.with({}, async (korvi) => {
    await openMain(korvi);
    // V is no key of the video window's player, so tagging from it leaves the video playing.
    const ws = await openWorkstation(korvi, { categories: [{ name: "Steal", hotkey: "v" }] });
    // The coach launched Korvi from the launcher, which hid itself.
    await korvi.invoke("launcher", "plugin:window|hide", { label: "launcher" });
    const shown = async (label: string) => korvi.invoke<boolean>("main", "plugin:window|is_visible", { label });
    await playAt(korvi, ws.videoLabel, 5);
    await installProbes(korvi, ws);
    // Where a forwarded key reaches the dashboard: its arrival in the workflow window.
    await korvi.evaluate(
      ws.workflowLabel,
      `window.__forwarded = [];
       new BroadcastChannel("korvi-runtime-shortcut").onmessage = () => window.__forwarded.push(performance.timeOrigin + performance.now());
       return null;`,
    );
    const tagRoad = async (count = presses) => {
      await korvi.evaluate(ws.workflowLabel, `window.__forwarded = []; return null;`);
      const result = await road(korvi, ws.videoLabel, "v", "snapshot", count);
      const forwarded = await korvi.evaluate<number[]>(ws.workflowLabel, `return window.__forwarded;`);
      return { ...result, toForwarded: result.base.map((at, index) => forwarded[index] - at) };
    };
    // Unreported presses first, so that neither road below pays for the pages' first runs; then the
    // dashboard still in view, then with the matrix in its place.
    await road(korvi, ws.videoLabel, "x", "bare", 10);
    await tagRoad(10);
    const beside = await tagRoad();
    const feedPointer = await Pointer.of(korvi, feedWindowLabel);
    await feedPointer.click(`.register-feed-tool[aria-label="Open matrix analysis"]`);
    await korvi.waitForWindow("matrix-window");
    await waitFor("the matrix drawn", () => korvi.evaluate<boolean>("matrix-window", `return document.querySelector(".matrix-title") !== null;`));
    await waitFor("the dashboard stepped aside", async () => !(await shown(ws.workflowLabel)));
    const bare = await road(korvi, ws.videoLabel, "x", "bare", presses);
    const tag = await tagRoad();
    const video = await korvi.evaluate<{ paused: boolean; time: number }>(ws.videoLabel, `const v = document.querySelector("video"); return { paused: v.paused, time: v.currentTime };`);
    const windows = await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
    const visibility = await Promise.all(windows.map(async (label) => `${label}${(await shown(label)) ? "" : " (hidden)"}`));
    const over = percentile(tag.toFrame, 95) - percentile(bare.toFrame, 95);
    const legs = (name: string, result: Awaited<ReturnType<typeof tagRoad>>) => [
      line(name, result.toFrame),
      line("  of which: key-down -> key in the workflow window", result.toForwarded),
      line("  of which: key-down -> snapshot in the feed window", result.toArrival),
      line("  of which: key-down -> the row in the feed's page", result.toCommit),
    ];
    console.log(
      [
        "== tag road in the whole workstation: key-down in the video window (playing) -> first frame of the feed window showing the register",
        `windows: ${visibility.join(", ")}; video ${video.paused ? "PAUSED" : "playing"} at ${video.time.toFixed(1)} s after the presses`,
        ...legs("category hotkey, dashboard in view, no matrix", beside),
        line("bare listener, one message (matrix open)", bare.toFrame),
        ...legs("category hotkey, matrix open, dashboard hidden", tag),
        `key events stamped after their first listener ran (taken from the listener): bare ${bare.lateStamps}, tag ${tag.lateStamps} of ${presses}, ` +
          `by at most ${Math.max(bare.latestStamp, tag.latestStamp).toFixed(2)} ms`,
        `bare p95 ${percentile(bare.toFrame, 95).toFixed(2)} ms, tag p95 ${percentile(tag.toFrame, 95).toFixed(2)} ms: ` +
          `${over.toFixed(2)} ms over bare (target at most ${frameMs} ms: ${over <= frameMs ? "met" : "missed"})`,
      ].join("\n"),
    );
  });
}, 600_000);
