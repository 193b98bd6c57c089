// The workstation's memory: Pss summed over the program and every process it started (its web and
// network processes), with the launcher hidden and main, the video window (playing), the workflow
// window, the register feed and the matrix open, read 10 s after the last window opened; against,
// in the same run, bare WebKitGTK windows (bench/bare_webview), all shown, each the size of one of
// the program's windows and loading the same page bundle at the same route.
//
// The program is driven as a coach drives it: the launcher's tile, Continue Analysis on the
// project's page, Space in the video window, the matrix button of the feed window. Two bare runs
// follow each of the program's: as many windows as the program has web views (its hidden
// launcher included), and one fewer (the windows the coach has open).
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node --root ../.. ../../bench/workstation_memory_bench.ts [-- --rounds 3]
// Prints every round and the medians with their ratios; it reports and does not assert.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { Pointer } from "../tests/e2e/harness/pointer";
import { freePort, run, startProcess, waitFor, type RunningProcess } from "../tests/e2e/harness/processes";
import { median } from "./support/benchRounds";

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const bareBinary = path.join(process.env.BUILD_DIR ? path.resolve(repository, process.env.BUILD_DIR) : path.join(repository, "build"), "bench", "bare_webview");
const dist = path.join(repository, "dist");
const target = 1.15;
const settleMs = 10_000;

function argument(name: string, fallback: number): number {
  const index = process.argv.indexOf(name);
  return index > 0 ? Number(process.argv[index + 1]) : fallback;
}
const rounds = argument("--rounds", 3);

// ---- memory of a process tree, from /proc ----

interface Part {
  pss: number;
  privateDirty: number;
  count: number;
}

interface TreeMemory {
  pss: number;
  privateDirty: number;
  parts: Map<string, Part>;
}

function childrenByParent(): Map<number, number[]> {
  const tree = new Map<number, number[]>();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat: string;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;
    }
    // The command name may hold spaces and parentheses: the fields follow the last ')'.
    const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    tree.set(parent, [...(tree.get(parent) ?? []), Number(entry)]);
  }
  return tree;
}

function readProc(pid: number, file: string): string {
  try {
    return fs.readFileSync(`/proc/${pid}/${file}`, "utf8");
  } catch {
    return "";
  }
}

// KiB, as smaps_rollup gives them.
function treeMemory(root: number): TreeMemory {
  const tree = childrenByParent();
  const result: TreeMemory = { pss: 0, privateDirty: 0, parts: new Map() };
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop()!;
    const rollup = readProc(pid, "smaps_rollup");
    const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? 0);
    const pss = field("Pss");
    const privateDirty = field("Private_Dirty");
    const name = readProc(pid, "comm").trim() || "?";
    const part = result.parts.get(name) ?? { pss: 0, privateDirty: 0, count: 0 };
    result.parts.set(name, { pss: part.pss + pss, privateDirty: part.privateDirty + privateDirty, count: part.count + 1 });
    result.pss += pss;
    result.privateDirty += privateDirty;
    pending.push(...(tree.get(pid) ?? []));
  }
  return result;
}

// The web processes of a program, one for each web view, in the order they were started.
function webProcesses(root: number): number[] {
  const tree = childrenByParent();
  const found: number[] = [];
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop()!;
    if (pid !== root && readProc(pid, "comm").startsWith("WebKitWebProces")) found.push(pid);
    pending.push(...(tree.get(pid) ?? []));
  }
  return found.sort((a, b) => a - b);
}

function pssOf(pid: number): number {
  return Number(/^Pss:\s+(\d+)/m.exec(readProc(pid, "smaps_rollup"))?.[1] ?? 0);
}

const mib = (kib: number) => (kib / 1024).toFixed(1);

function describeParts(memory: TreeMemory): string {
  return [...memory.parts.entries()]
    .sort((a, b) => b[1].pss - a[1].pss)
    .map(([name, part]) => `${name}${part.count > 1 ? ` x${part.count}` : ""} ${mib(part.pss)} (private dirty ${mib(part.privateDirty)})`)
    .join(", ");
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- the program's workstation ----

interface OpenWindow {
  label: string;
  visible: boolean;
  width: number;
  height: number;
  route: string;
}

// Two minutes of 1280 x 720 H.264/AAC, as a game's video would be decoded.
async function makeGameVideo(file: string): Promise<string> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=120",
    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=120",
    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file,
  ]);
  return file;
}

interface Measured {
  memory: TreeMemory;
  // Pss of each window's web process, by label.
  byWindow: Map<string, number>;
}

async function measureKorvi(video: string): Promise<Measured & { windows: OpenWindow[]; playing: boolean }> {
  return Korvi.with({}, async (korvi) => {
    // Which web process serves which window: the ones that each step started.
    const root = korvi.program.child.pid!;
    const owners = new Map<number, string>();
    const started = (...labels: string[]) => {
      const fresh = webProcesses(root).filter((pid) => !owners.has(pid));
      fresh.forEach((pid, index) => owners.set(pid, labels[index] ?? `unknown-${pid}`));
    };
    started("launcher");
    const clip = path.join(korvi.home, "Videos", "final.mp4");
    fs.mkdirSync(path.dirname(clip), { recursive: true });
    fs.copyFileSync(video, clip);
    await (await Pointer.of(korvi, "launcher")).click(".launcher-tile--launchable");
    await korvi.waitForWindow("main");
    started("main");
    const { projectId, workflowId } = await korvi.evaluate<{ projectId: string; workflowId: string }>(
      "main",
      `const registry = window.__korviAutomation.registry;
       const workflow = await registry.dashboards.openOrSeedDashboard();
       const project = await registry.projects.createProject({
         name: "Final", videoPath: arguments[0], videoFilename: "final.mp4", dashboardTemplateId: workflow.template.id,
       });
       return { projectId: project.id, workflowId: workflow.template.id };`,
      clip,
    );
    const workflowLabel = `workflow-window-${workflowId.replace(/[^A-Za-z0-9_-]/g, "-")}`;
    await korvi.evaluate("main", `location.assign(arguments[0]); return null;`, `/korvi/projects/${projectId}`);
    await waitFor("the project's page", () =>
      korvi.evaluate<boolean>("main", `const b = document.querySelector(".project-action-primary"); return b !== null && !b.disabled;`),
    );
    await (await Pointer.of(korvi, "main")).click(".project-action-primary");
    const labels = () => korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows", {});
    const visible = (label: string) => korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label });
    const videoLabel = await waitFor("the video, feed and workflow windows", async () => {
      const all = await labels();
      const found = all.find((label) => label.startsWith("video-window-"));
      return found && all.includes("register-feed-window") && all.includes(workflowLabel) ? found : undefined;
    }, 30_000);
    await waitFor("the video ready", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`), 30_000);
    await waitFor("the runtime dashboard", () =>
      korvi.evaluate<boolean>(workflowLabel, `return document.querySelector("[data-testid=runtime-dashboard] button") !== null;`),
    );
    // The workstation opens its windows one after another in this order.
    started(videoLabel, "register-feed-window", workflowLabel);
    const player = await Pointer.of(korvi, videoLabel);
    await player.key("space");
    const playing = () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !v.paused && v.currentTime > 0;`);
    await waitFor("the video playing", playing, 20_000);
    await (await Pointer.of(korvi, "register-feed-window")).click(`.register-feed-tool[aria-label="Open matrix analysis"]`);
    await korvi.waitForWindow("matrix-window");
    await waitFor("the matrix drawn", () => korvi.evaluate<boolean>("matrix-window", `return document.querySelector(".matrix-title") !== null;`));
    started("matrix-window");
    await sleep(settleMs);
    const memory = treeMemory(root);
    const byWindow = new Map([...owners].map(([pid, label]) => [label, pssOf(pid)]));
    const windows: OpenWindow[] = [];
    for (const label of await labels()) {
      const page = await korvi.evaluate<{ width: number; height: number; route: string }>(
        label,
        `return { width: innerWidth, height: innerHeight, route: location.pathname + location.search };`,
      );
      windows.push({ label, visible: await visible(label), ...page });
    }
    const stillPlaying = await playing();
    return { memory, byWindow, windows, playing: stillPlaying };
  });
}

// ---- bare windows ----

async function driver(port: number, method: string, route: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`http://127.0.0.1:${port}${route}`, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return ((await response.json()) as { value: unknown }).value;
}

async function stopBoth(...processes: (RunningProcess | undefined)[]): Promise<void> {
  for (const running of processes) await running?.stop();
}

// With `video`, the bare window at the video window's route also plays that file in a bare <video>
// filling the window, muted, so that both decode the same frames.
async function measureBare(windows: OpenWindow[], video: string | null = null): Promise<Measured> {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-bench-bare-"));
  const inspectorPort = await freePort();
  const env = {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    HOME: home,
    LANG: "C.UTF-8",
    GSETTINGS_BACKEND: "memory",
    NO_AT_BRIDGE: "1",
    WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`,
  };
  const args = [dist, "--automation", "--show", ...windows.flatMap((w) => ["--window", `${w.width}x${w.height}`, w.route])];
  const bare = startProcess(bareBinary, args, { env });
  let webDriver: RunningProcess | undefined;
  try {
    const port = await freePort();
    webDriver = startProcess("WebKitWebDriver", [`--port=${port}`, `--target=127.0.0.1:${inspectorPort}`]);
    const session = await waitFor("a WebDriver session with the bare windows", async () => {
      if (bare.child.exitCode !== null) throw new Error(`bare_webview exited: ${bare.output()}`);
      const value = (await driver(port, "POST", "/session", { capabilities: {} })) as { sessionId?: string };
      return value.sessionId;
    }, 20_000, 250);
    // Every window's page has loaded and its script bundle has run.
    let seen = "nothing yet";
    await waitFor(`${windows.length} bare pages loaded`, async () => {
      const handles = (await driver(port, "GET", `/session/${session}/window/handles`)) as string[];
      const states: string[] = [];
      for (const handle of handles) {
        await driver(port, "POST", `/session/${session}/window`, { handle });
        states.push(
          (await driver(port, "POST", `/session/${session}/execute/sync`, {
            script: `const ran = Object.keys(document.getElementById("root") || {}).some((k) => k.startsWith("__reactContainer"));
                     return location.pathname + " " + document.readyState + " " + document.visibilityState + (ran ? " ran" : " not run");`,
            args: [],
          })) as string,
        );
      }
      seen = `${handles.length} windows: ${states.join("; ")}`;
      return handles.length === windows.length && states.every((state) => state.endsWith("complete visible ran"));
    }, 30_000, 250).catch((error: unknown) => {
      throw new Error(`${String(error)}; last seen ${seen}; bare_webview said: ${bare.output().slice(-1500)}`);
    });
    if (video) {
      let playing = false;
      for (const handle of (await driver(port, "GET", `/session/${session}/window/handles`)) as string[]) {
        await driver(port, "POST", `/session/${session}/window`, { handle });
        const isVideoRoute = await driver(port, "POST", `/session/${session}/execute/sync`, { script: `return location.pathname.startsWith("/video-window");`, args: [] });
        if (isVideoRoute !== true) continue;
        const state = (await driver(port, "POST", `/session/${session}/execute/async`, {
          script: `const [source, done] = arguments;
                   const v = document.createElement("video");
                   v.muted = true; v.style.cssText = "position:fixed;inset:0;width:100%;height:100%;background:#000;z-index:9999";
                   v.addEventListener("error", () => done("error " + (v.error && v.error.code)), { once: true });
                   const check = () => (v.currentTime > 0.5 && !v.paused ? done("playing") : setTimeout(check, 50));
                   v.addEventListener("playing", check, { once: true });
                   v.src = source; document.body.appendChild(v); v.play().catch((e) => done("play refused: " + e));`,
          args: [`file://${encodeURI(video)}`],
        })) as string;
        if (state !== "playing") throw new Error(`the bare video did not play: ${state}`);
        playing = true;
      }
      if (!playing) throw new Error("no bare window at the video window's route");
    }
    await sleep(settleMs);
    const memory = treeMemory(bare.child.pid!);
    // The bare windows load in the order they are given, each in a web process of its own.
    const byWindow = new Map(webProcesses(bare.child.pid!).map((pid, index) => [windows[index]?.label ?? `unknown-${pid}`, pssOf(pid)]));
    await driver(port, "DELETE", `/session/${session}`).catch(() => undefined);
    return { memory, byWindow };
  } finally {
    await stopBoth(webDriver, bare);
    fs.rmSync(home, { recursive: true, force: true });
  }
}

async function main(): Promise<void> {
  if (!fs.existsSync(bareBinary)) throw new Error(`${bareBinary} is missing: run make build first`);
  await setup();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-bench-memory-"));
  try {
    const video = await makeGameVideo(path.join(scratch, "final.mp4"));
    // Pss and private dirty KiB of each run of a round.
    const runs = ["korvi", "bare", "bareOpen", "bareVideo"] as const;
    const rows: Record<(typeof runs)[number], TreeMemory>[] = [];
    const perWindow = new Map<string, { korvi: number[]; bare: number[]; bareVideo: number[] }>();
    for (let round = 1; round <= rounds; round += 1) {
      const korvi = await measureKorvi(video);
      const bare = await measureBare(korvi.windows);
      const bareOpen = await measureBare(korvi.windows.filter((w) => w.label !== "launcher"));
      const bareVideo = await measureBare(korvi.windows, video);
      if (round === 1) {
        console.log(
          `windows: ${korvi.windows.map((w) => `${w.label} ${w.width}x${w.height}${w.visible ? "" : " (hidden)"} ${w.route}`).join("; ")}`,
        );
      }
      for (const w of korvi.windows) {
        // Labels carry ids that change with each run: the window's kind names it.
        const kind = w.label.replace(/-window-.*$/, "-window");
        const entry = perWindow.get(kind) ?? { korvi: [], bare: [], bareVideo: [] };
        entry.korvi.push(korvi.byWindow.get(w.label) ?? 0);
        entry.bare.push(bare.byWindow.get(w.label) ?? 0);
        entry.bareVideo.push(bareVideo.byWindow.get(w.label) ?? 0);
        perWindow.set(kind, entry);
      }
      rows.push({ korvi: korvi.memory, bare: bare.memory, bareOpen: bareOpen.memory, bareVideo: bareVideo.memory });
      const n = korvi.windows.length;
      console.log(
        `round ${round}: korvi ${mib(korvi.memory.pss)} MiB (video ${korvi.playing ? "playing" : "NOT PLAYING"}); bare: ` +
          `${n} windows ${mib(bare.memory.pss)} MiB, ${n - 1} windows ${mib(bareOpen.memory.pss)} MiB, ` +
          `${n} windows with the video playing ${mib(bareVideo.memory.pss)} MiB`,
      );
      console.log(`  korvi: ${describeParts(korvi.memory)}`);
      console.log(`  bare:  ${describeParts(bare.memory)}`);
      console.log(`  bare with the video: ${describeParts(bareVideo.memory)}`);
    }
    const pss = (run: (typeof runs)[number]) => median(rows.map((row) => row[run].pss));
    const dirty = (run: (typeof runs)[number]) => median(rows.map((row) => row[run].privateDirty));
    const n = rows.length;
    const verdict = (ratio: number) => `ratio ${ratio.toFixed(2)} (target ${target}: ${ratio <= target ? "met" : "missed"})`;
    const windowLines = [...perWindow].map(
      ([kind, entry]) =>
        `  ${kind.padEnd(22)} korvi ${mib(median(entry.korvi)).padStart(6)} MiB, bare ${mib(median(entry.bare)).padStart(6)} MiB ` +
        `(difference ${mib(median(entry.korvi) - median(entry.bare)).padStart(6)}), bare with the video ${mib(median(entry.bareVideo)).padStart(6)} MiB`,
    );
    const summary = [
      "each window's web process, median Pss (a bare window of the same size at the same route):",
      ...windowLines,
      `median of ${n}, Pss: korvi ${mib(pss("korvi"))} MiB`,
      `  against as many bare windows as its web views, all shown: ${mib(pss("bare"))} MiB, ${verdict(pss("korvi") / pss("bare"))}`,
      `  against one fewer (the hidden launcher left out): ${mib(pss("bareOpen"))} MiB, ratio ${(pss("korvi") / pss("bareOpen")).toFixed(2)}`,
      `  against as many, one playing the same video in a bare <video>: ${mib(pss("bareVideo"))} MiB, ratio ${(pss("korvi") / pss("bareVideo")).toFixed(2)}`,
      `private dirty (not moved by other programs mapping the same libraries): korvi ${mib(dirty("korvi"))} MiB, ` +
        `bare ${mib(dirty("bare"))} MiB (ratio ${(dirty("korvi") / dirty("bare")).toFixed(2)}), ` +
        `bare with the video ${mib(dirty("bareVideo"))} MiB (ratio ${(dirty("korvi") / dirty("bareVideo")).toFixed(2)})`,
    ].join("\n");
    console.log(summary);
    const out = process.env.KORVI_BENCH_OUT;
    if (out) fs.writeFileSync(out, `${summary}\n`);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
    await teardown();
  }
}

await main();
