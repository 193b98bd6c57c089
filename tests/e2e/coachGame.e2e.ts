import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { Pointer } from "./harness/pointer";
import { run, waitFor } from "./harness/processes";
import { feedWindowLabel, feedWindowRows } from "./harness/workstation";

// A coach's game in the real program, from a fresh home: every step is driven by the pointer and
// the keyboard, and the first step that goes wrong fails the test with the step's name.

const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-coach-game-shots");
const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const matrixLabel = "matrix-window";
const clipEditorLabel = "clip-editor-window";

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

// The whole X screen: the tiled windows and the window manager's dialogs as the coach sees them.
async function grabScreen(name: string): Promise<void> {
  fs.mkdirSync(shots, { recursive: true });
  await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0", "-frames:v", "1", path.join(shots, `${name}.png`)]);
}

async function step<T>(name: string, body: () => Promise<T>): Promise<T> {
  try {
    return await body();
  } catch (error) {
    await grabScreen(`failed-${name.replace(/\W+/g, "-")}`).catch(() => undefined);
    throw new Error(`step "${name}" failed: ${error instanceof Error ? error.stack ?? error.message : String(error)}`);
  }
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

describe("a coach's game", () => {
  it("builds a workflow, creates a project, tags three plays at known times, seeks to one and opens it in the clip editor, and turns Russian", async () => {
    await Korvi.with({}, async (korvi) => {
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
        const surface = await korvi.evaluate<{ left: number; top: number }>(
          label,
          `const r = document.querySelector(".builder-canvas-surface").getBoundingClientRect();
           const l = Math.max(r.left, 0), t = Math.max(r.top, 0), rr = Math.min(r.right, innerWidth), b = Math.min(r.bottom, innerHeight);
           return { left: l - (l + rr) / 2, top: t - (t + b) / 2 };`,
        );
        const left = surface.left + 40;
        const top = surface.top + 30;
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
        // The tiles meet edge to edge; the video tile's frame reaches 10 px under the feed's title bar
        // today (its controls stay clear of it), so a slack of 12 px is allowed.
        const slack = 12;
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
          await waitFor(`video past ${4 + index * 4} s`, async () => (await videoState(korvi, videoLabel)).time >= 4 + index * 4, 30_000);
          times.push((await videoState(korvi, videoLabel)).time);
          await xKey(target, category.key.toLowerCase());
          await waitFor(`the register of ${category.name}`, async () => (await storedFeed(korvi, projectId)).length === index + 1, 10_000);
          await xKey(target, descriptors[index].key.toLowerCase());
          await waitFor(`the descriptor ${descriptors[index].name} on it`, async () =>
            (await storedFeed(korvi, projectId)).some((item) => item.descriptorNames.includes(descriptors[index].name)), 10_000);
        }
        const items = [...(await storedFeed(korvi, projectId))].sort((a, b) => a.sequence - b.sequence);
        expect(items.map((item) => [item.categoryName, item.descriptorNames])).toEqual(categories.map((c, i) => [c.name, [descriptors[i].name]]));
        for (const [index, item] of items.entries()) {
          expect(Math.abs((item.timestampSeconds ?? -1) - times[index]), `register ${index + 1} at ${item.timestampSeconds}, pressed at ${times[index]}`).toBeLessThan(1);
          expect(item.preClickTime + item.postClickTime).toBeGreaterThan(0);
        }
        await waitFor("three rows in the feed window", async () => (await feedWindowRows(korvi)).length === 3);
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
        await korvi.screenshot(feedWindowLabel, path.join(shots, "2-feed.png"));
        await korvi.screenshot(matrixLabel, path.join(shots, "2-matrix.png"));
        return items;
      });

      await step("3 Enter on a selected register seeks the video; a double-click opens its clip in the clip editor", async () => {
        const second = pressed[1];
        const feed = await Pointer.of(korvi, feedWindowLabel);
        await feed.click(`[data-register-id="${second.id}"] .register-feed-sequence`);
        await feed.key("Return");
        await waitFor("the video at the register", async () => Math.abs((await videoState(korvi, videoLabel)).time - (second.timestampSeconds ?? 0)) < 1.5, 10_000);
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
        const register = (await storedFeed(korvi, projectId)).find((item) => item.id === second.id)!;
        expect(register.timestampSeconds).toBe(second.timestampSeconds);
        expect(original.clipStartSeconds).toBeLessThan(second.timestampSeconds ?? 0);
        expect(original.clipEndSeconds).toBeGreaterThan(second.timestampSeconds ?? 0);
        await grabScreen("3-clip-editor");
      });

      await step("7 Russian chosen in main turns every open window Russian without a reload", async () => {
        const marks = [videoLabel, feedWindowLabel, matrixLabel, clipEditorLabel];
        for (const label of marks) await korvi.evaluate(label, "window.__e2eNotReloaded = true; return null;");
        await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
        await clickButtonText(korvi, "main", "RU", "nav [role=group]");
        const russian: [string, string, string][] = [
          [videoLabel, ".video-window-eyebrow", "Видеоокно"],
          [feedWindowLabel, ".register-feed-title", "Таймлайн"],
          [matrixLabel, ".matrix-title", "Тактический поиск клипов"],
        ];
        for (const [label, selector, text] of russian) {
          await waitFor(`${label} in Russian`, async () => (await textOf(korvi, label, selector)) === text, 10_000);
        }
        await waitFor("the clip editor in Russian", async () => {
          const text = await textOf(korvi, clipEditorLabel, ".clip-timeline-label");
          return text !== null && text !== "Local Clip Timeline";
        }, 10_000);
        for (const label of marks) {
          expect(await korvi.evaluate<boolean>(label, "return window.__e2eNotReloaded === true;"), `${label} reloaded`).toBe(true);
        }
        expect((await storedFeed(korvi, projectId)).length).toBe(3);
        await grabScreen("7-russian");
        await korvi.screenshot("main", path.join(shots, "7-main-ru.png"));
      });
    });
  }, 300_000);
});
