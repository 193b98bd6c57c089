import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { pickFolderInDialog } from "./harness/folderDialog";
import { Korvi } from "./harness/korvi";
import { Pointer, type Point } from "./harness/pointer";
import { run, waitFor } from "./harness/processes";
import { feedWindowLabel, feedWindowRows } from "./harness/workstation";

// A coach's game in the real program, from a fresh home: every step is driven by the pointer and
// the keyboard, and the first step that goes wrong fails the test with the step's name.

const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-coach-game-shots");
// Where the README's first-game pictures go, when they are asked for (scripts/guide-screenshots.sh).
const guideShots = process.env.KORVI_GUIDE_SHOTS ?? null;
const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const matrixLabel = "matrix-window";
const clipEditorLabel = "clip-editor-window";
const playlistLabel = "playlist-window";
const modeLabel = "presentation-mode-window";
const presentationName = "Falcons film";

// Three categories and three descriptors on free keys: Q, W, E belong to playback, K and Space to
// the player (with J and L, ten seconds back and on), and A, S, D to the feed window, which does not
// forward them to the dashboard.
const categories = [
  { name: "Drive", key: "G" },
  { name: "Post", key: "H" },
  { name: "Three", key: "V" },
];
const descriptors = [
  { name: "Left", key: "Z" },
  { name: "Right", key: "X" },
  { name: "Block", key: "C" },
];
// The descriptor added in the middle of the game.
const late = { name: "Late", key: "B" };

// Two minutes whose frames show their own time, so a screenshot tells which moment is shown.
async function makeGameVideo(file: string): Promise<string> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=120",
    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=120",
    "-vf", "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text='%{pts\\:hms}':fontsize=96:fontcolor=white:box=1:boxcolor=black@0.7:x=(w-tw)/2:y=h-th-60",
    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file,
  ]);
  return file;
}

function session(korvi: Korvi) {
  if (!korvi.session) throw new Error("no WebDriver session");
  return korvi.session;
}

async function find(korvi: Korvi, label: string, selector: string): Promise<string> {
  const driver = session(korvi);
  await driver.switchToWindow(await korvi.waitForWindow(label));
  return waitFor(`${selector} in ${label}`, async () => {
    const found = (await driver.findElement("css selector", selector)) as Record<string, string>;
    return found[elementKey] ?? Object.values(found)[0] ?? null;
  });
}

// A pointer click through WebDriver input, in the window of the label.
async function click(korvi: Korvi, label: string, selector: string): Promise<void> {
  await session(korvi).elementClick(await find(korvi, label, selector));
}

async function typeInto(korvi: Korvi, label: string, selector: string, text: string): Promise<void> {
  await session(korvi).elementSendKeys(await find(korvi, label, selector), text);
}

async function clickButtonText(korvi: Korvi, label: string, text: string, scope = "body"): Promise<void> {
  await waitFor(`the ${text} button in ${label}`, () =>
    korvi.evaluate<boolean>(
      label,
      `const button = [...document.querySelectorAll(arguments[1] + " button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
       if (!button) return false;
       document.querySelectorAll("[data-e2e-button]").forEach((b) => b.removeAttribute("data-e2e-button"));
       button.dataset.e2eButton = "1"; return true;`,
      text,
      scope,
    ),
  );
  await click(korvi, label, `button[data-e2e-button="1"]`);
}

async function doubleClickAt(korvi: Korvi, label: string, selector: string, x: number, y: number): Promise<void> {
  const origin = { [elementKey]: await find(korvi, label, selector) };
  const press = [{ type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }];
  const driver = session(korvi);
  await driver.performActions([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [{ type: "pointerMove", origin, x, y }, ...press, ...press] }]);
  await driver.releaseActions();
}

function textOf(korvi: Korvi, label: string, selector: string): Promise<string | null> {
  return korvi.evaluate<string | null>(label, `return document.querySelector(arguments[0])?.textContent ?? null;`, selector);
}

function exists(korvi: Korvi, label: string, selector: string): Promise<boolean> {
  return korvi.evaluate<boolean>(label, `return document.querySelector(arguments[0]) !== null;`, selector);
}

function labels(korvi: Korvi): Promise<string[]> {
  return korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows", {});
}

function isVisible(korvi: Korvi, label: string): Promise<boolean> {
  return korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label });
}

// Open and shown (a closed window is not asked, as asking about it fails).
async function isShown(korvi: Korvi, label: string): Promise<boolean> {
  return (await labels(korvi)).includes(label) && (await isVisible(korvi, label));
}

// The whole X screen: the tiled windows and the window manager's dialogs as the coach sees them.
async function grabScreen(name: string): Promise<void> {
  fs.mkdirSync(shots, { recursive: true });
  await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0", "-frames:v", "1", path.join(shots, `${name}.png`)]);
}

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

async function windowRect(korvi: Korvi, label: string): Promise<Rect> {
  return {
    ...(await korvi.invoke<{ x: number; y: number }>("launcher", "plugin:window|outer_position", { label })),
    ...(await korvi.invoke<{ width: number; height: number }>("launcher", "plugin:window|outer_size", { label })),
  };
}

// One of the README's pictures: the screen, or the part of it that the rectangle covers, at most
// 1280 pixels wide so the repository stays small.
async function guideShot(name: string, part: Rect | null = null): Promise<void> {
  if (!guideShots) return;
  // The pointer out of the picture, and with it any tooltip it raised.
  await run("xdotool", ["mousemove", "1919", "1079"]);
  await new Promise((resolve) => setTimeout(resolve, 400));
  fs.mkdirSync(guideShots, { recursive: true });
  const even = (value: number) => Math.max(2, Math.floor(value / 2) * 2);
  const filters = [
    ...(part ? [`crop=${even(part.width)}:${even(part.height)}:${Math.max(0, part.x)}:${Math.max(0, part.y)}`] : []),
    "scale='min(1280,iw)':-2",
  ];
  await run("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0",
    "-frames:v", "1", "-vf", filters.join(","), "-compression_level", "100", path.join(guideShots, `${name}.png`),
  ]);
}

// The smallest rectangle holding all the windows, kept on the screen.
function around(...rects: Rect[]): Rect {
  const x = Math.max(0, Math.min(...rects.map((r) => r.x)));
  const y = Math.max(0, Math.min(...rects.map((r) => r.y)));
  const right = Math.min(1920, Math.max(...rects.map((r) => r.x + r.width)));
  const bottom = Math.min(1080, Math.max(...rects.map((r) => r.y + r.height)));
  return { x, y, width: right - x, height: bottom - y };
}

// Waits like waitFor, and tells what the probe last read when the time runs out.
async function until<T>(what: string, read: () => Promise<T>, done: (value: T) => boolean, timeoutMs = 30_000): Promise<T> {
  let seen: { value: T } | undefined;
  try {
    const found = await waitFor(what, async () => {
      seen = { value: await read() };
      return done(seen.value) ? seen : undefined;
    }, timeoutMs);
    return found.value;
  } catch (error) {
    throw new Error(`${error instanceof Error ? error.message : String(error)}; last seen: ${seen ? JSON.stringify(seen.value) : "nothing"}`);
  }
}

async function step<T>(name: string, body: () => Promise<T>): Promise<T> {
  try {
    return await body();
  } catch (error) {
    await grabScreen(`failed-${name.replace(/\W+/g, "-")}`).catch(() => undefined);
    throw new Error(`step "${name}" failed: ${error instanceof Error ? error.stack ?? error.message : String(error)}`);
  }
}

// Two animation frames: the page has painted what the last event changed.
async function settle(korvi: Korvi, label: string): Promise<void> {
  await korvi.evaluate(label, `await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))); return null;`);
}

// A drag at a person's pace: a held press, small moves, a rest over the target, the release.
async function slowDrag(pointer: Pointer, from: Point, to: Point, steps = 12): Promise<void> {
  const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
  await pointer.moveTo(from);
  await pause(100);
  await run("xdotool", ["mousedown", "1"]);
  await pause(150);
  for (let index = 1; index <= steps; index += 1) {
    await pointer.moveTo({ x: Math.round(from.x + ((to.x - from.x) * index) / steps), y: Math.round(from.y + ((to.y - from.y) * index) / steps) });
    await pause(30);
  }
  await pause(250);
  await run("xdotool", ["mouseup", "1"]);
}

interface StoredRegister {
  id: string;
  sequence: number;
  categoryName: string | null;
  timestampSeconds: number | null;
  preClickTime: number;
  postClickTime: number;
  descriptorNames: string[];
  isRecording: boolean;
}

function storedFeed(korvi: Korvi, projectId: string): Promise<StoredRegister[]> {
  return korvi.evaluate<StoredRegister[]>("main", `return window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]).items;`, projectId);
}

function videoState(korvi: Korvi, label: string): Promise<{ time: number; paused: boolean }> {
  return korvi.evaluate(label, `const v = document.querySelector("video"); return { time: v.currentTime, paused: v.paused };`);
}

async function xKey(windowId: string, key: string): Promise<void> {
  await run("xdotool", ["windowactivate", "--sync", windowId]);
  await run("xdotool", ["key", "--clearmodifiers", key]);
}

// One button made on the canvas where the coach double-clicks, named, and given its hotkey in the
// inspector that main shows beside the canvas.
async function makeButton(korvi: Korvi, label: string, kind: 0 | 1, name: string, key: string, at: { x: number; y: number }): Promise<void> {
  const before = await korvi.evaluate<number>(label, `return document.querySelectorAll(".builder-button").length;`);
  await doubleClickAt(korvi, label, ".builder-canvas-surface", at.x, at.y);
  await waitFor("the create menu", () => exists(korvi, label, ".builder-create-menu"));
  await korvi.evaluate(label, `document.querySelectorAll(".builder-create-menu button")[arguments[0]].dataset.e2eKind = "1"; return null;`, kind);
  await click(korvi, label, `.builder-create-menu button[data-e2e-kind="1"]`);
  await waitFor("the rename field", () => exists(korvi, label, ".builder-button-rename"));
  await korvi.evaluate(label, `document.querySelector(".builder-button-rename").select(); return null;`);
  await typeInto(korvi, label, ".builder-button-rename", `${name}\uE007`);
  await waitFor(`the button ${name}`, () =>
    korvi.evaluate<boolean>(label, `return document.querySelectorAll(".builder-button").length === arguments[0] + 1 && document.querySelector(".builder-button-rename") === null;`, before),
  );
  await click(korvi, label, `.builder-button[aria-label="${name}"]`);
  await waitFor("the inspector", () => exists(korvi, "main", ".inspector-picker-button"));
  await click(korvi, "main", ".inspector-picker-button");
  await waitFor("the hotkey picker", () => exists(korvi, "main", ".hotkey-picker"));
  await clickButtonText(korvi, "main", key, ".hotkey-picker");
  await clickButtonText(korvi, "main", "Accept", ".hotkey-picker");
}

// The canvas's top left corner (with a margin) from the centre of its part in view, where
// WebDriver aims when an element is the origin.
async function canvasCorner(korvi: Korvi, label: string): Promise<{ left: number; top: number }> {
  const surface = await korvi.evaluate<{ left: number; top: number }>(
    label,
    `const r = document.querySelector(".builder-canvas-surface").getBoundingClientRect();
     const l = Math.max(r.left, 0), t = Math.max(r.top, 0), rr = Math.min(r.right, innerWidth), b = Math.min(r.bottom, innerHeight);
     return { left: l - (l + rr) / 2, top: t - (t + b) / 2 };`,
  );
  return { left: surface.left + 40, top: surface.top + 30 };
}

interface Probed {
  codecs: string[];
  duration: number;
}

async function probe(file: string): Promise<Probed> {
  const out = JSON.parse(await run("ffprobe", ["-v", "error", "-show_entries", "stream=codec_type,codec_name:format=duration", "-of", "json", file])) as {
    streams: { codec_type: string; codec_name: string }[];
    format: { duration: string };
  };
  return { codecs: out.streams.map((stream) => `${stream.codec_type}:${stream.codec_name}`).sort(), duration: Number(out.format.duration) };
}

// The mean brightness (0 to 255) of the exported picture at a time, as FFmpeg measures it.
async function brightnessAt(file: string, seconds: number): Promise<number> {
  const out = await run("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-ss", seconds.toFixed(3), "-i", file, "-frames:v", "1",
    "-vf", "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-", "-f", "null", "-",
  ]);
  const found = /YAVG=([\d.]+)/.exec(out);
  if (!found) throw new Error(`no brightness at ${seconds} s of ${file}: ${out}`);
  return Number(found[1]);
}

interface StoredClip {
  clipId: string;
  registerId: string;
  clipStartSeconds: number;
  clipEndSeconds: number;
  durationSeconds: number;
}

interface StoredPresentation {
  presentationId: string;
  name: string;
  clips: StoredClip[];
  lists: { listId: string; name: string; orderIndex: number; clipIds: string[]; items: { type: string; id: string; structureOrderIndex?: number; durationMs?: number }[] }[];
}

function activePresentation(korvi: Korvi, label = "main"): Promise<StoredPresentation | null> {
  return korvi.evaluate<StoredPresentation | null>(label, "return window.__korviAutomation.registry.presentations.getActivePresentation();");
}

// Lists and title cards in the order the presentation plays them.
function structureOf(presentation: StoredPresentation): string[] {
  const entries: [string, number][] = [];
  for (const list of presentation.lists) {
    entries.push([`list:${list.name}`, list.orderIndex]);
    for (const item of list.items) if (item.type === "title_card") entries.push(["card", item.structureOrderIndex ?? 0]);
  }
  return entries.sort((a, b) => a[1] - b[1]).map(([name]) => name);
}

function playlistOf(korvi: Korvi, projectId: string): Promise<StoredClip[]> {
  return korvi.evaluate<StoredClip[]>("main", "return window.__korviAutomation.registry.playlist.readPlaylist(arguments[0]).clips;", projectId);
}

describe("a coach's game", () => {
  it("from a workflow built in the builder to an exported presentation, in Russian, quit, killed and started again", async () => {
    // One home for the whole game: the program is quit, started again, killed and started again on it.
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-coach-"));
    try {
      const game = await Korvi.with({ home }, async (korvi) => {
        const video = await makeGameVideo(path.join(korvi.home, "Videos", "final.mp4"));

        const workflowId = await step("1a launcher to Korvi and a workflow built in the builder", async () => {
          await click(korvi, "launcher", ".launcher-tile--launchable");
          await korvi.waitForWindow("main");
          await waitFor("the home page", async () => (await korvi.evaluate<string>("main", "return location.pathname;")) === "/korvi");
          await click(korvi, "main", 'a[href="/korvi/workflows"]');
          await waitFor("the workflows library loaded", async () => {
            const text = await textOf(korvi, "main", ".workflows-library");
            return text !== null && !text.includes("Loading");
          });
          await clickButtonText(korvi, "main", "New");
          const [created] = await waitFor("the new workflow", async () => {
            const list = await korvi.evaluate<{ id: string }[]>("main", "return window.__korviAutomation.registry.dashboards.listDashboardTemplates();");
            return list.length === 1 ? list : undefined;
          });
          const label = `workflow-window-${created.id}`;
          await waitFor("the canvas", () => exists(korvi, label, ".builder-canvas-surface"));
          // WebDriver aims from the centre of the surface's part in view: the buttons go near its top left.
          const { left, top } = await canvasCorner(korvi, label);
          for (const [index, category] of categories.entries()) {
            await makeButton(korvi, label, 0, category.name, category.key, { x: Math.round(left + index * 190), y: Math.round(top) });
          }
          for (const [index, descriptor] of descriptors.entries()) {
            await makeButton(korvi, label, 1, descriptor.name, descriptor.key, { x: Math.round(left + index * 190), y: Math.round(top + 110) });
          }
          await grabScreen("1a-builder");
          await clickButtonText(korvi, "main", "Save");
          await waitFor("the builder window closed on Save", async () => !(await labels(korvi)).includes(label));
          const bundle = await korvi.evaluate<{ buttons: { name: string; hotkey: string | null; type: string }[] }>(
            "main",
            "return window.__korviAutomation.registry.dashboards.loadDashboardTemplate(arguments[0]);",
            created.id,
          );
          const keys = Object.fromEntries(bundle.buttons.map((button) => [button.name, button.hotkey]));
          expect(keys).toEqual(Object.fromEntries([...categories, ...descriptors].map(({ name, key }) => [name, key])));
          return created.id;
        });
        const workflowLabel = `workflow-window-${workflowId}`;

        const { projectId, videoLabel } = await step("1b a new project with the video and the workflow opens the workstation", async () => {
          await click(korvi, "main", 'a[href="/korvi"]');
          await click(korvi, "main", 'a[href="/korvi/projects/new"].home-action');
          await waitFor("the workflow list", () => korvi.evaluate<boolean>("main", "return !document.getElementById('dashboard-template')?.disabled;"));
          await typeInto(korvi, "main", "#project-name", "Final vs. Falcons");
          await click(korvi, "main", ".project-choose");
          const dialog = await waitFor("the open dialog", async () =>
            (await run("xdotool", ["search", "--onlyvisible", "--name", "^Select basketball video$"]).catch(() => "")).split("\n")[0],
          );
          await run("xdotool", ["windowactivate", "--sync", dialog]);
          await run("xdotool", ["key", "ctrl+l"]);
          await run("xdotool", ["type", "--delay", "20", video]);
          await new Promise((resolve) => setTimeout(resolve, 500));
          await grabScreen("1b-open-dialog");
          await run("xdotool", ["key", "Return"]);
          await waitFor("the dialog answered", async () => !(await run("xdotool", ["search", "--onlyvisible", "--name", "^Select basketball video$"]).catch(() => "")), 10_000);
          await waitFor("the chosen video", async () => (await textOf(korvi, "main", ".project-video-name")) === "final.mp4");
          await click(korvi, "main", `#dashboard-template option[value="${workflowId}"]`);
          await waitFor("the workflow chosen", () => korvi.evaluate<boolean>("main", "return document.getElementById('dashboard-template').value === arguments[0];", workflowId));
          await click(korvi, "main", ".project-submit");
          const id = await waitFor("the project's workspace", async () => /^\/korvi\/projects\/([0-9a-f-]{36})$/.exec(await korvi.evaluate<string>("main", "return location.pathname;"))?.[1]);
          const videoWindow = await waitFor("the video, workflow and feed windows", async () => {
            const all = await labels(korvi);
            const found = all.find((entry) => entry.startsWith("video-window-"));
            return found && all.includes(workflowLabel) && all.includes(feedWindowLabel) ? found : undefined;
          }, 30_000);
          await waitFor("the video ready", () => korvi.evaluate<boolean>(videoWindow, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`), 30_000);
          await waitFor("the runtime dashboard", () => exists(korvi, workflowLabel, "[data-testid=runtime-dashboard] button"));
          expect(await korvi.evaluate<string>(workflowLabel, "return location.search;")).toContain("mode=preview");
          return { projectId: id, videoLabel: videoWindow };
        });

        await step("1c the windows stand at their tiled places", async () => {
          const rect = async (label: string) => ({
            ...(await korvi.invoke<{ x: number; y: number }>("launcher", "plugin:window|outer_position", { label })),
            ...(await korvi.invoke<{ width: number; height: number }>("launcher", "plugin:window|outer_size", { label })),
          });
          const places = { video: await rect(videoLabel), workflow: await rect(workflowLabel), feed: await rect(feedWindowLabel) };
          // The tiles meet edge to edge, frames included: a title bar reaching into the tile below is
          // an overlap.
          const slack = 1;
          const overlap = (a: typeof places.video, b: typeof places.video) =>
            a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
          for (const [a, b] of [["video", "workflow"], ["video", "feed"], ["workflow", "feed"]] as const) {
            expect(overlap(places[a], places[b]), `${a} and ${b} overlap: ${JSON.stringify(places)}`).toBe(false);
          }
          for (const [name, place] of Object.entries(places)) {
            expect(place.x >= 0 && place.y >= 0 && place.x + place.width <= 1920 && place.y + place.height <= 1080, `${name} off screen: ${JSON.stringify(place)}`).toBe(true);
          }
          await grabScreen("1c-workstation");
        });

        const pressed = await step("2 play and tag three plays, each with a descriptor", async () => {
          const videoX = await korvi.xWindowId(videoLabel);
          await xKey(videoX, "space");
          await waitFor("the video playing", async () => {
            const state = await videoState(korvi, videoLabel);
            return !state.paused && state.time > 0.5;
          }, 20_000);
          // The coach watches the video window and tags from it: it forwards the hotkeys to the dashboard.
          expect(await isVisible(korvi, workflowLabel)).toBe(true);
          const target = videoX;
          const times: number[] = [];
          for (const [index, category] of categories.entries()) {
            await until(`video past ${4 + index * 4} s`, () => videoState(korvi, videoLabel), (state) => state.time >= 4 + index * 4);
            times.push((await videoState(korvi, videoLabel)).time);
            await xKey(target, category.key.toLowerCase());
            await until(`the register of ${category.name}`, () => storedFeed(korvi, projectId), (items) => items.length === index + 1);
            await xKey(target, descriptors[index].key.toLowerCase());
            await until(`the descriptor ${descriptors[index].name} on it`, () => storedFeed(korvi, projectId), (items) =>
              items.some((item) => item.descriptorNames.includes(descriptors[index].name)));
          }
          const items = [...(await storedFeed(korvi, projectId))].sort((a, b) => a.sequence - b.sequence);
          expect(items.map((item) => [item.categoryName, item.descriptorNames])).toEqual(categories.map((c, i) => [c.name, [descriptors[i].name]]));
          for (const [index, item] of items.entries()) {
            expect(Math.abs((item.timestampSeconds ?? -1) - times[index]), `register ${index + 1} at ${item.timestampSeconds}, pressed at ${times[index]}`).toBeLessThan(1);
            expect(item.preClickTime + item.postClickTime).toBeGreaterThan(0);
          }
          await waitFor("three rows in the feed window", async () => (await feedWindowRows(korvi)).length === 3);
          await guideShot("workstation-tagging");
          const rows = await korvi.evaluate<string[]>(feedWindowLabel, `return [...document.querySelectorAll(".register-feed-row")].map((row) => row.textContent);`);
          expect(rows.join("\n")).toMatch(/Three[\s\S]*Post[\s\S]*Drive|Drive[\s\S]*Post[\s\S]*Three/);
          // The matrix opens from the feed window in the dashboard's place and counts what was tagged.
          const feedPointer = await Pointer.of(korvi, feedWindowLabel);
          await feedPointer.click(`.register-feed-tool[aria-label="Open matrix analysis"]`);
          await korvi.waitForWindow(matrixLabel);
          await waitFor("the matrix counts", async () =>
            korvi.evaluate<boolean>(
              matrixLabel,
              `return ["Drive / Left", "Post / Right", "Three / Block"].every((name) => document.querySelector('[aria-label="' + name + '"]')?.textContent === "1");`,
            ),
          );
          const before = await videoState(korvi, videoLabel);
          await new Promise((resolve) => setTimeout(resolve, 600));
          const after = await videoState(korvi, videoLabel);
          expect(after.paused, "the video stopped while tagging").toBe(false);
          expect(after.time).toBeGreaterThan(before.time);
          await grabScreen("2-tagged");
          await guideShot("feed-and-matrix", around(await windowRect(korvi, feedWindowLabel), await windowRect(korvi, matrixLabel)));
          await korvi.screenshot(feedWindowLabel, path.join(shots, "2-feed.png"));
          await korvi.screenshot(matrixLabel, path.join(shots, "2-matrix.png"));
          return items;
        });

        const trimmed = await step("3 Enter on a selected register seeks the video; the clip editor trims its clip with the pointer", async () => {
          const second = pressed[1];
          const feed = await Pointer.of(korvi, feedWindowLabel);
          await feed.click(`[data-register-id="${second.id}"] .register-feed-sequence`);
          await feed.key("Return");
          await waitFor("the video at the register", async () => Math.abs((await videoState(korvi, videoLabel)).time - (second.timestampSeconds ?? 0)) < 1.5, 20_000);
          await grabScreen("3-sought");
          await feed.activate();
          await feed.doubleClick(`[data-register-id="${second.id}"] .register-feed-sequence`);
          await korvi.waitForWindow(clipEditorLabel);
          await waitFor("the clip in the editor", () => exists(korvi, clipEditorLabel, `[aria-label="Trim clip start"]`), 20_000);
          const clipOf = async () =>
            (await korvi.evaluate<{ registerId: string; clipStartSeconds: number; clipEndSeconds: number }[]>(
              "main",
              "return window.__korviAutomation.registry.playlist.readPlaylist(arguments[0]).clips;",
              projectId,
            )).find((clip) => clip.registerId === second.id);
          const original = await waitFor("the clip in the playlist", clipOf);
          expect(original.clipStartSeconds).toBeLessThan(second.timestampSeconds ?? 0);
          expect(original.clipEndSeconds).toBeGreaterThan(second.timestampSeconds ?? 0);
          await grabScreen("3-clip-editor");
          // The coach stops both players to trim, as the editor's own review would move the range.
          await waitFor("the editor's video ready", () =>
            korvi.evaluate<boolean>(clipEditorLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`), 20_000);
          const editor = await Pointer.of(korvi, clipEditorLabel);
          await editor.click(".video-player-play");
          await waitFor("the editor paused", () => korvi.evaluate<boolean>(clipEditorLabel, `return document.querySelector("video").paused;`));
          if (!(await videoState(korvi, videoLabel)).paused) await xKey(await korvi.xWindowId(videoLabel), "space");
          await waitFor("the video window paused", async () => (await videoState(korvi, videoLabel)).paused);
          await editor.activate();
          const handle = await editor.centre(`[aria-label="Trim clip start"]`);
          await editor.drag(handle, { x: handle.x - 30, y: handle.y });
          let last: unknown = null;
          const clip = await waitFor("a trimmed start", async () => {
            const found = await clipOf();
            last = found;
            return found && found.clipStartSeconds < original.clipStartSeconds - 0.2 ? found : undefined;
          }).catch((error: unknown) => {
            throw new Error(`${String(error)}; the stored clip was ${JSON.stringify(last)}, at first ${JSON.stringify(original)}`);
          });
          expect(clip.clipEndSeconds).toBeCloseTo(original.clipEndSeconds, 3);
          const register = (await storedFeed(korvi, projectId)).find((item) => item.id === second.id)!;
          expect(register.timestampSeconds).toBe(second.timestampSeconds);
          await grabScreen("3-trimmed");
          return clip;
        });


        await step("4 the dashboard edited mid-game: Edit, a new descriptor button, Save, and tagging goes on where it stopped", async () => {
          // The video element's events from here on, for a failure to show.
          await korvi.evaluate(
            videoLabel,
            `window.__e2eEvents = [];
             const v = document.querySelector("video");
             for (const name of ["play", "pause", "seeked", "ended"]) v.addEventListener(name, () => window.__e2eEvents.push(name + "@" + v.currentTime.toFixed(2)));
             return null;`,
          );
          // The clip editor's review of the clip plays in the video window too and stops at the clip's
          // end: the coach waits for it, then plays on.
          const settled = await waitFor("the clip's review over in the video window", async () => {
            const state = await videoState(korvi, videoLabel);
            return state.paused || state.time >= 16 ? state : undefined;
          }, 30_000);
          if (settled.paused) await xKey(await korvi.xWindowId(videoLabel), "space");
          await waitFor("the video playing past 16 s", async () => {
            const state = await videoState(korvi, videoLabel);
            return !state.paused && state.time >= 16;
          }, 30_000).catch(async (error: unknown) => {
            throw new Error(`${String(error)}; the video's events: ${(await korvi.evaluate<string[]>(videoLabel, "return window.__e2eEvents;")).join(" ")}; focus on ${await korvi.evaluate<string>(videoLabel, "return document.activeElement?.outerHTML.slice(0, 120) ?? 'nothing';")}`);
          });
          // The matrix stands in the dashboard's place: its Tag button brings the dashboard back.
          await (await Pointer.of(korvi, matrixLabel)).click(".matrix-header .matrix-button-primary");
          await waitFor("the dashboard back in the matrix's place", async () => (await isShown(korvi, workflowLabel)) && !(await isShown(korvi, matrixLabel)), 30_000);
          await (await Pointer.of(korvi, workflowLabel)).click(".workflow-window-switch");
          const edit = await waitFor("the edit session", async () =>
            JSON.parse((await korvi.evaluate<string | null>("main", `return localStorage.getItem("korvi.runtimeEditSession");`)) ?? "null") as
              | { timestampSeconds: number; wasPlaying: boolean }
              | null,
          );
          expect(edit.wasPlaying, "the edit session forgot that the video was playing").toBe(true);
          await waitFor("the builder in the workflow window", () => exists(korvi, workflowLabel, ".builder-canvas-surface"));
          expect(await isVisible(korvi, videoLabel), "the video window stayed up during Edit").toBe(false);
          const { left, top } = await canvasCorner(korvi, workflowLabel);
          await makeButton(korvi, workflowLabel, 1, late.name, late.key, { x: Math.round(left), y: Math.round(top + 190) });
          await grabScreen("4-edited");
          await clickButtonText(korvi, "main", "Save");
          await waitFor("the workflow window tagging again", async () => (await textOf(korvi, workflowLabel, ".workflow-window-switch")) === "Edit", 20_000);
          await waitFor("the video playing again from where Edit stopped it", async () => {
            const state = await videoState(korvi, videoLabel);
            return (await isVisible(korvi, videoLabel)) && !state.paused && state.time >= edit.timestampSeconds - 0.3;
          }, 20_000);
          const resumedAt = (await videoState(korvi, videoLabel)).time;
          expect(resumedAt - edit.timestampSeconds, `resumed at ${resumedAt}, edited at ${edit.timestampSeconds}`).toBeLessThan(3);
          await waitFor("the new button on the dashboard", async () =>
            (await textOf(korvi, workflowLabel, "[data-testid=runtime-dashboard]"))?.toUpperCase().includes(late.name.toUpperCase()), 30_000);
          // A category and the new descriptor, pressed in the video window as before.
          const videoX = await korvi.xWindowId(videoLabel);
          await xKey(videoX, categories[0].key.toLowerCase());
          await until("a fourth register", () => storedFeed(korvi, projectId), (items) => items.length === 4);
          await xKey(videoX, late.key.toLowerCase());
          const tagged = await waitFor(`the descriptor ${late.name} on it`, async () =>
            (await storedFeed(korvi, projectId)).find((item) => item.descriptorNames.includes(late.name)), 30_000);
          expect(tagged.categoryName).toBe(categories[0].name);
          expect(Math.abs((tagged.timestampSeconds ?? -1) - resumedAt)).toBeLessThan(5);
          await waitFor("four rows in the feed window", async () => (await feedWindowRows(korvi)).length === 4);
          await grabScreen("4-tagging-again");
        });

        const film = await step("5 a presentation of two lists of one clip each with a title card between, played in presentation mode to its end", async () => {
          const discovered = (name: string) =>
            waitFor(`the matrix discovering ${name} alone`, async () => {
              const rows = await korvi.evaluate<string[]>(matrixLabel, `return [...document.querySelectorAll(".matrix-discovery-row .matrix-discovery-title")].map((row) => row.textContent);`);
              return rows.length === 1 && rows[0].includes(name);
            });
          // The matrix again from the feed window, counting the new pair too.
          await (await Pointer.of(korvi, feedWindowLabel)).click(`.register-feed-tool[aria-label="Open matrix analysis"]`);
          await waitFor("the matrix counting the new pair", async () =>
            (await isShown(korvi, matrixLabel)) &&
            (await korvi.evaluate<string | null>(matrixLabel, `return document.querySelector('[aria-label="${categories[0].name} / ${late.name}"]')?.textContent ?? null;`)) === "1",
          30_000);
          // The first list: Post / Right, made a new presentation from the matrix's menu.
          await click(korvi, matrixLabel, `[aria-label="${categories[1].name} / ${descriptors[1].name}"]`);
          await discovered(categories[1].name);
          await click(korvi, matrixLabel, `[aria-label="Presentation actions"]`);
          await clickButtonText(korvi, matrixLabel, "New Presentation", ".matrix-menu");
          const field = await find(korvi, matrixLabel, ".matrix-menu .matrix-input");
          await session(korvi).elementClear(field);
          await session(korvi).elementSendKeys(field, presentationName);
          await grabScreen("5-new-presentation");
          await clickButtonText(korvi, matrixLabel, "Create", ".matrix-menu");
          await waitFor("the new presentation", async () => (await activePresentation(korvi))?.name === presentationName);
          // The second list: Three / Block, added as a new list.
          await click(korvi, matrixLabel, `[aria-label="${categories[2].name} / ${descriptors[2].name}"]`);
          await discovered(categories[2].name);
          await click(korvi, matrixLabel, `[aria-label="Presentation actions"]`);
          await clickButtonText(korvi, matrixLabel, "New List", ".matrix-menu");
          const twoLists = await waitFor("two lists", async () => {
            const presentation = await activePresentation(korvi);
            return presentation && presentation.lists.length === 2 ? presentation : undefined;
          });
          const clipOf = (list: StoredPresentation["lists"][number]) => twoLists.clips.find((clip) => clip.clipId === list.clipIds[0]);
          expect(twoLists.lists.map((list) => list.clipIds.length), "each list holds one clip").toEqual([1, 1]);
          expect([clipOf(twoLists.lists[0])?.registerId, clipOf(twoLists.lists[1])?.registerId]).toEqual([pressed[1].id, pressed[2].id]);
          expect(clipOf(twoLists.lists[0]), "the presentation took the trimmed clip").toMatchObject({ clipStartSeconds: trimmed.clipStartSeconds, clipEndSeconds: trimmed.clipEndSeconds });

          // The playlist window opened on it: a title card, dragged between the lists.
          await korvi.xWindowId(playlistLabel);
          await waitFor("both lists in the playlist window", async () =>
            korvi.evaluate<boolean>(playlistLabel, `return document.querySelectorAll(".playlist-list-row").length === 2;`), 20_000);
          const playlist = await Pointer.of(korvi, playlistLabel);
          await playlist.click(`[aria-label="Add title card"]`);
          await waitFor("the title card", async () => korvi.evaluate<boolean>(playlistLabel, `return document.querySelectorAll(".playlist-card-row").length === 1;`));
          expect(structureOf((await activePresentation(korvi, playlistLabel))!)).toEqual(["card", "list:" + twoLists.lists[0].name, "list:" + twoLists.lists[1].name]);
          const between = ["list:" + twoLists.lists[0].name, "card", "list:" + twoLists.lists[1].name].join();
          const isArranged = async () => {
            const presentation = await activePresentation(korvi, playlistLabel);
            return presentation && structureOf(presentation).join() === between ? presentation : undefined;
          };
          // The first list dragged onto the card takes its place, so the card follows it. A drag that
          // the page did not take as one (the press landing while the new row still moved) is done
          // again, as the coach would.
          await korvi.evaluate(
            playlistLabel,
            `window.__e2ePointer = [];
             const note = (event) => window.__e2ePointer.push(event.type + ":" + (event.target.className || event.target.tagName).toString().slice(0, 40) + "@" + event.clientX + "," + event.clientY + (event.defaultPrevented ? "!" : ""));
             for (const name of ["pointerdown", "pointerup", "pointercancel", "click", "lostpointercapture"]) window.addEventListener(name, note, true);
             let moves = 0; window.addEventListener("pointermove", () => { moves += 1; window.__e2eMoves = moves; }, true);
             new MutationObserver(() => { if (document.querySelector(".is-dragging")) window.__e2eDragged = true; }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ["class"] });
             return null;`,
          );
          let arranged: StoredPresentation | undefined;
          for (let attempt = 1; attempt <= 3 && !arranged; attempt += 1) {
            await settle(korvi, playlistLabel);
            await playlist.activate();
            await slowDrag(playlist, await playlist.centre(".playlist-list-row", 0), await playlist.centre(".playlist-card-row", 0));
            arranged = await waitFor("the card between the lists", isArranged, 5_000).catch(() => undefined);
          }
          if (!arranged) {
            const seen = await korvi.evaluate<unknown>(playlistLabel, "return { events: window.__e2ePointer, moves: window.__e2eMoves, dragged: !!window.__e2eDragged };");
            throw new Error(`the card is not between the lists after three drags: ${structureOf((await activePresentation(korvi, playlistLabel))!).join(", ")}; the page saw ${JSON.stringify(seen)}`);
          }
          await settle(korvi, playlistLabel);
          await korvi.screenshot(playlistLabel, path.join(shots, "5-playlist.png"));
          await playlist.activate();
          await guideShot("playlist-presentation", await windowRect(korvi, playlistLabel));

          // Presentation mode, switched on in the playlist window, plays clip, card and clip to the end.
          await playlist.activate();
          await playlist.click(".playlist-mode-switch .playlist-mode-label");
          await korvi.waitForWindow(modeLabel);
          await korvi.evaluate(
            modeLabel,
            `window.__steps = [];
             const note = () => {
               const current = document.querySelector(".presentation-mode-step.is-current");
               const index = [...document.querySelectorAll(".presentation-mode-step")].indexOf(current);
               if (index >= 0 && window.__steps[window.__steps.length - 1] !== index) window.__steps.push(index);
             };
             note();
             new MutationObserver(note).observe(document.body, { subtree: true, attributes: true, childList: true });
             return null;`,
          );
          const last = arranged.clips.find((clip) => clip.clipId === arranged.lists[1].clipIds[0])!;
          let seen = "";
          await waitFor("presentation mode at the end of its last clip", async () => {
            const state = await korvi.evaluate<{ steps: number[]; time: number | null; paused: boolean | null; card: boolean }>(
              modeLabel,
              `const v = document.querySelector("video");
               return { steps: window.__steps, time: v ? v.currentTime : null, paused: v ? v.paused : null, card: !!document.querySelector(".presentation-mode-step.is-current.is-title-card") };`,
            );
            seen = JSON.stringify(state);
            if (state.card) await grabScreen("5-presentation-mode-card");
            return state.steps[state.steps.length - 1] === 2 && state.paused === true && state.time !== null && Math.abs(state.time - last.clipEndSeconds) < 0.5;
          }, 120_000, 500).catch((error: unknown) => {
            throw new Error(`${String(error)}; last seen ${seen}`);
          });
          expect(await korvi.evaluate<number[]>(modeLabel, "return window.__steps;")).toEqual([0, 1, 2]);
          await grabScreen("5-presentation-mode-end");
          await playlist.activate();
          await playlist.click(".playlist-mode-switch .playlist-mode-label");
          await waitFor("presentation mode closed", async () => !(await labels(korvi)).includes(modeLabel), 30_000);
          return arranged;
        });

        await step("6 the presentation exported as one file into a folder picked in the dialog", async () => {
          const exports = path.join(home, "Exports");
          fs.mkdirSync(exports, { recursive: true });
          await click(korvi, playlistLabel, "button[aria-label='Produce presentation']");
          await click(korvi, playlistLabel, ".produce-menu-item:nth-child(4)");
          await pickFolderInDialog(exports, "Select export folder", path.join(shots, "6-folder-dialog.png"));
          await waitFor("the produce dialog", async () =>
            (await korvi.evaluate<string | null>(playlistLabel, `return document.querySelector(".export-dialog-input")?.value ?? null;`)) === `${presentationName}.mp4`, 20_000);
          await korvi.screenshot(playlistLabel, path.join(shots, "6-export-dialog.png"));
          await (await Pointer.of(korvi, playlistLabel)).activate();
          await guideShot("export-dialog", await windowRect(korvi, playlistLabel));
          await click(korvi, playlistLabel, ".export-dialog-confirm");
          let status = "";
          await waitFor("the export's end", async () => {
            status = await korvi.evaluate<string>(playlistLabel, `return document.querySelector(".playlist-status")?.textContent ?? "";`);
            return status !== "" && status !== "Export job created / Rendering";
          }, 300_000, 500);
          expect(status).toBe("Export job completed");
          const file = path.join(exports, `${presentationName}.mp4`);
          const probed = await probe(file);
          expect(probed.codecs).toEqual(["audio:aac", "video:h264"]);
          const [first, second] = film.lists.map((list) => film.clips.find((clip) => clip.clipId === list.clipIds[0])!);
          const card = film.lists.flatMap((list) => list.items).find((item) => item.type === "title_card")!;
          const cardSeconds = (card.durationMs ?? 0) / 1000;
          const expected = first.durationSeconds + cardSeconds + second.durationSeconds;
          expect(Math.abs(probed.duration - expected), `duration ${probed.duration}, clips and card ${expected}`).toBeLessThan(0.1);
          // The card (dark, #111111) stands between the two clips' bright test pictures.
          const cardStart = first.durationSeconds;
          const cardEnd = cardStart + cardSeconds;
          const samples = {
            firstClip: await brightnessAt(file, cardStart - 0.4),
            cardStart: await brightnessAt(file, cardStart + 0.3),
            cardMiddle: await brightnessAt(file, (cardStart + cardEnd) / 2),
            cardEnd: await brightnessAt(file, cardEnd - 0.3),
            secondClip: await brightnessAt(file, cardEnd + 0.4),
          };
          for (const name of ["cardStart", "cardMiddle", "cardEnd"] as const) expect(samples[name], `${name}: ${JSON.stringify(samples)}`).toBeLessThan(45);
          for (const name of ["firstClip", "secondClip"] as const) expect(samples[name], `${name}: ${JSON.stringify(samples)}`).toBeGreaterThan(70);
        });

        await step("7 Russian chosen in main turns every open window Russian without a reload", async () => {
          const marks = [videoLabel, feedWindowLabel, matrixLabel, clipEditorLabel, playlistLabel];
          for (const label of marks) await korvi.evaluate(label, "window.__e2eNotReloaded = true; return null;");
          await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
          await clickButtonText(korvi, "main", "RU", "nav [role=group]");
          const russian: [string, string, string][] = [
            [videoLabel, ".video-window-eyebrow", "Видеоокно"],
            [feedWindowLabel, ".register-feed-title", "Таймлайн"],
            [matrixLabel, ".matrix-title", "Тактический поиск клипов"],
          ];
          for (const [label, selector, text] of russian) {
            await waitFor(`${label} in Russian`, async () => (await textOf(korvi, label, selector)) === text, 30_000);
          }
          // The clip editor follows the playlist, which now holds the presentation's active list: it
          // may show its clip or say that the clip is gone, in Russian either way.
          await until("the clip editor in Russian", () => textOf(korvi, clipEditorLabel, ".clip-editor-notice-title, .clip-timeline-label"), (text) =>
            text !== null && !["Clip not found", "Local Clip Timeline"].includes(text));
          await waitFor("the playlist window in Russian", async () => {
            const name = await korvi.evaluate<string | null>(playlistLabel, `return document.querySelector(".playlist-toolbar button")?.getAttribute("aria-label") ?? null;`);
            return name !== null && name !== "Produce presentation";
          }, 30_000);
          for (const label of marks) {
            expect(await korvi.evaluate<boolean>(label, "return window.__e2eNotReloaded === true;"), `${label} reloaded`).toBe(true);
          }
          expect((await storedFeed(korvi, projectId)).length).toBe(4);
          await grabScreen("7-russian");
          await korvi.screenshot("main", path.join(shots, "7-main-ru.png"));
        });

        return step("8a the coach moves the feed window, then quits: the video window, main, then the launcher closed", async () => {
          // The feed window dragged aside by its title bar, as a coach makes room; its place is kept.
          const feedX = await korvi.xWindowId(feedWindowLabel);
          const tiled = await windowRect(korvi, feedWindowLabel);
          await run("xdotool", ["windowmove", "--sync", feedX, String(tiled.x + 120), String(tiled.y - 60)]);
          await waitFor("the feed window moved", async () => (await windowRect(korvi, feedWindowLabel)).x !== tiled.x, 30_000);
          // Layouts are written a moment after a move.
          await new Promise((resolve) => setTimeout(resolve, 1500));
          const places = {
            video: await windowRect(korvi, videoLabel),
            workflow: await windowRect(korvi, workflowLabel),
            feed: await windowRect(korvi, feedWindowLabel),
          };
          const registers = (await storedFeed(korvi, projectId)).map((item) => item.id).sort();
          const playlist = await playlistOf(korvi, projectId);
          const presentation = (await activePresentation(korvi))!;
          await grabScreen("8a-before-quit");
          await korvi.closeByUser(videoLabel);
          await waitFor("the workstation ended and main shown", async () => {
            const open = await labels(korvi);
            return !open.includes(workflowLabel) && !open.includes(feedWindowLabel) && (await isVisible(korvi, "main"));
          }, 20_000);
          await korvi.closeByUser("main");
          await waitFor("the launcher shown", () => isVisible(korvi, "launcher"), 30_000);
          await korvi.closeByUser("launcher");
          const code = await Promise.race([korvi.program.exited, new Promise<string>((resolve) => setTimeout(() => resolve("still running"), 20_000))]);
          expect(code, "the program after the launcher was closed").toBe(0);
          return { projectId, workflowId, workflowLabel, places, registers, playlist, presentation, trimmed };
        });
      });

      // The workstation as the coach opens it again: the launcher's tile, the project on the home
      // page, Continue in its workspace.
      const openAgain = async (korvi: Korvi) => {
        await click(korvi, "launcher", ".launcher-tile--launchable");
        await korvi.waitForWindow("main");
        // A press while main is still being placed can miss: the coach presses Open again.
        const inWorkspace = async () => (await korvi.evaluate<string>("main", "return location.pathname;")) === `/korvi/projects/${game.projectId}`;
        for (let attempt = 1; attempt <= 3 && !(await inWorkspace()); attempt += 1) {
          await click(korvi, "main", `[data-project-id="${game.projectId}"] .korvi-button-primary`);
          await waitFor("the project's workspace", inWorkspace, 5_000).catch(() => undefined);
        }
        await waitFor("the project's workspace", inWorkspace, 20_000);
        await click(korvi, "main", ".project-action-primary");
        const videoLabel = await waitFor("the video, workflow and feed windows", async () => {
          const all = await labels(korvi);
          const found = all.find((entry) => entry.startsWith("video-window-"));
          return found && all.includes(game.workflowLabel) && all.includes(feedWindowLabel) ? found : undefined;
        }, 30_000);
        await waitFor("the video ready", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`), 30_000);
        await waitFor("the runtime dashboard", () => exists(korvi, game.workflowLabel, "[data-testid=runtime-dashboard] button"));
        return videoLabel;
      };

      const { registerId } = await Korvi.with({ home }, async (korvi) => {
        const videoLabel = await step("8b started again: the project, its registers, the trimmed clip, the playlist, the presentation and the window places are back", async () => {
          const videoLabel = await openAgain(korvi);
          await waitFor("the registers back in the feed window", async () => (await feedWindowRows(korvi)).length === game.registers.length, 30_000);
          expect((await storedFeed(korvi, game.projectId)).map((item) => item.id).sort()).toEqual(game.registers);
          expect(await playlistOf(korvi, game.projectId)).toEqual(game.playlist);
          const presentations = await korvi.evaluate<StoredPresentation[]>(
            "main",
            "return window.__korviAutomation.registry.presentations.readProjectPresentations(arguments[0]).presentations;",
            game.projectId,
          );
          const back = presentations.find((entry) => entry.presentationId === game.presentation.presentationId);
          expect(back && structureOf(back)).toEqual(structureOf(game.presentation));
          expect(back?.clips).toEqual(game.presentation.clips);
          expect(back?.clips.find((clip) => clip.registerId === game.trimmed.registerId), "the trimmed clip").toMatchObject({
            clipStartSeconds: game.trimmed.clipStartSeconds,
            clipEndSeconds: game.trimmed.clipEndSeconds,
          });
          const places = { video: await windowRect(korvi, videoLabel), workflow: await windowRect(korvi, game.workflowLabel), feed: await windowRect(korvi, feedWindowLabel) };
          for (const name of ["video", "workflow", "feed"] as const) {
            const [was, is] = [game.places[name], places[name]];
            expect(Math.max(Math.abs(was.x - is.x), Math.abs(was.y - is.y), Math.abs(was.width - is.width), Math.abs(was.height - is.height)), `${name} was ${JSON.stringify(was)}, is ${JSON.stringify(is)}`).toBeLessThanOrEqual(2);
          }
          await grabScreen("8b-back");
          return videoLabel;
        });

        return step("9a tagging again, killed as soon as the new register shows in the feed window", async () => {
          const videoX = await korvi.xWindowId(videoLabel);
          // Continue plays on from where the game was left; the coach presses Space only if it did not.
          const playing = async () => !(await videoState(korvi, videoLabel)).paused;
          if (!(await waitFor("the video playing on", playing, 10_000).catch(() => false))) await xKey(videoX, "space");
          await waitFor("the video playing", playing, 20_000);
          const before = await feedWindowRows(korvi);
          await xKey(videoX, categories[2].key.toLowerCase());
          const added = await waitFor("the new register in the feed window", async () => (await feedWindowRows(korvi)).find((id) => !before.includes(id)), 30_000, 20);
          korvi.program.child.kill("SIGKILL");
          await korvi.program.exited;
          return { registerId: added };
        });
      });

      await Korvi.with({ home }, async (korvi) => {
        await step("9b started again after the kill: the register pressed last is there", async () => {
          await openAgain(korvi);
          await waitFor("the killed register in the feed window", async () => (await feedWindowRows(korvi)).includes(registerId), 30_000);
          const items = await storedFeed(korvi, game.projectId);
          expect(items.map((item) => item.id).sort()).toEqual([...game.registers, registerId].sort());
          expect(items.find((item) => item.id === registerId)?.categoryName).toBe(categories[2].name);
          await grabScreen("9b-after-kill");
        });
      });
    } finally {
      if (!process.env.KORVI_E2E_KEEP_HOME) fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    }
  }, 900_000);
});
