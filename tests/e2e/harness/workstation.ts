import path from "node:path";
import type { Korvi, ScriptArgument } from "./korvi";
import { makeClip } from "./media";
import { run, waitFor } from "./processes";

// The tagging workstation in the real program, as the project pages open it, for the tests and
// benchmarks of live tagging.

export function call<T = unknown>(korvi: Korvi, label: string, area: string, name: string, ...args: ScriptArgument[]): Promise<T> {
  return korvi.evaluate<T>(
    label,
    `const [area, name, ...rest] = arguments;
     const result = await window.__korviAutomation.registry[area][name](...rest);
     return result === undefined ? null : result;`,
    area,
    name,
    ...args,
  );
}

export async function openMain(korvi: Korvi, language: "en" | "ru" = "en"): Promise<void> {
  await korvi.evaluate("launcher", `localStorage.setItem("korvi.language", arguments[0]); return null;`, language);
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: { label: "main", url: "/korvi", title: "Korvi", width: 560, height: 760, x: 0, y: 160, focus: true, visible: true },
  });
  await korvi.waitForWindow("main");
}

// Projects rows in korvi.db, written through the page of `label`. A page that lists the projects
// (main's home page, the playlist window) drops the tagging session of a project that is not
// there: a test that makes a project active must store it first, before such a page opens.
export async function insertProjects(korvi: Korvi, label: string, ...ids: string[]): Promise<void> {
  await korvi.invoke(label, "run_korvi_database_migrations");
  await korvi.invoke(label, "plugin:sql|load", { db: "sqlite:korvi.db" });
  for (const id of ids) {
    await korvi.invoke(label, "plugin:sql|execute", {
      db: "sqlite:korvi.db",
      query: "INSERT INTO projects (id, name, video_path, video_filename, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)",
      values: [id, `Game ${id}`, `/videos/${id}.mp4`, `${id}.mp4`, "2026-01-01T10:00:00.000Z"],
    });
  }
}

export const feedWindowLabel = "register-feed-window";

// The ids of the registers the register feed window shows.
export function feedWindowRows(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(feedWindowLabel, `return [...document.querySelectorAll("[data-register-id]")].map((row) => row.getAttribute("data-register-id"));`);
}

export interface Workstation {
  projectId: string;
  workflowId: string;
  workflowLabel: string;
  videoLabel: string;
  clip: string;
}

// A season's games beside the workstation's project: projects named "Игра 1" to "Игра <count>" on
// the workstation's video and workflow, created through the page's own project store.
export async function createSeasonGames(korvi: Korvi, ws: Workstation, count: number): Promise<string[]> {
  return korvi.evaluate<string[]>(
    "main",
    `const { projects } = window.__korviAutomation.registry; const ids = [];
     for (let n = 1; n <= arguments[0]; n += 1) ids.push((await projects.createProject({ name: "Игра " + n, videoPath: arguments[1], videoFilename: "game.mp4", dashboardTemplateId: arguments[2] })).id);
     return ids;`,
    count,
    ws.clip,
    ws.workflowId,
  );
}

// A project and a workflow in korvi.db, then the video and workflow windows as the workstation
// opens them: Shot on K, Drive (manual) on G, Left (descriptor) on L, Jump on J, and any further
// categories asked for (K, J and L are also the video window's own keys: a caller tagging from it
// while the video plays gives a category a key of its own).
export async function openWorkstation(korvi: Korvi, more: { categories?: { name: string; hotkey: string }[] } = {}): Promise<Workstation> {
  const clip = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 60);
  const { projectId, workflowId } = await korvi.evaluate<{ projectId: string; workflowId: string }>(
    "main",
    `const [clip, more] = arguments;
     const { dashboards, projects, liveTagging } = window.__korviAutomation.registry;
     const category = (name, hotkey, extra = {}) => ({ ...dashboards.makeButton("category"), name, hotkey, ...extra });
     const bundle = await dashboards.createDashboardTemplate({
       name: "Game", sport: "basketball", width: 900, height: 500, gridVisible: true,
       buttons: [
         category("Shot", "k", { x: 20, y: 20, width: 160, height: 60, showHotkey: true }),
         category("Drive", "g", { x: 200, y: 20, width: 160, height: 60, manualMode: true, showHotkey: true }),
         category("Jump", "j", { x: 380, y: 20, width: 160, height: 60, showHotkey: true }),
         { ...dashboards.makeButton("descriptor"), name: "Left", hotkey: "l", x: 20, y: 120, width: 160, height: 50, showHotkey: true },
         ...more.map(({ name, hotkey }, index) => category(name, hotkey, { x: 20 + index * 180, y: 190, width: 160, height: 60, showHotkey: true })),
       ],
     });
     const project = await projects.createProject({ name: "Final", videoPath: clip, videoFilename: "game.mp4", dashboardTemplateId: bundle.template.id });
     liveTagging.writeProjectSession(project.id, bundle.template.id, { videoPath: clip, videoFilename: "game.mp4" });
     liveTagging.clearRegisterFeed(project.id);
     return { projectId: project.id, workflowId: bundle.template.id };`,
    clip,
    more.categories ?? [],
  );
  await call(korvi, "main", "windows", "openVideoWindow", { path: clip, filename: "game.mp4" }, { placement: "workstation", projectId });
  await call(korvi, "main", "windows", "openWorkflowWindow", workflowId, { mode: "preview", projectId });
  await call(korvi, "main", "windows", "openRegisterFeedWindow", { placement: "workstation", projectId });
  const workflowLabel = `workflow-window-${workflowId}`;
  const videoLabel = await waitFor("a video window", async () => {
    const labels = await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
    return labels.find((label) => label.startsWith("video-window-"));
  });
  await waitFor("the runtime dashboard", () =>
    korvi.evaluate<boolean>(workflowLabel, `return document.querySelector("[data-testid=runtime-dashboard] button") !== null;`),
  );
  await korvi.waitForWindow(feedWindowLabel);
  await waitFor("the video ready", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`));
  return { projectId, workflowId, workflowLabel, videoLabel, clip };
}

export async function pressKey(korvi: Korvi, label: string, ...keys: string[]): Promise<void> {
  const id = await korvi.xWindowId(label);
  await run("xdotool", ["windowactivate", "--sync", id]);
  for (const key of keys) await run("xdotool", ["key", "--clearmodifiers", key]);
}

export interface Stored {
  id: string;
  categoryName: string;
  timestampSeconds: number | null;
  isRecording: boolean;
  descriptorIds: string[];
  videoPath: string | null;
}

export function feed(korvi: Korvi, projectId: string, from = "main"): Promise<Stored[]> {
  return korvi.evaluate<Stored[]>(from, `return window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]).items;`, projectId);
}

export async function feedOf(korvi: Korvi, projectId: string, count: number): Promise<Stored[]> {
  return waitFor(`${count} stored registers`, async () => {
    const items = await feed(korvi, projectId);
    return items.length === count ? items : undefined;
  });
}

export async function playAt(korvi: Korvi, label: string, seconds: number): Promise<void> {
  await korvi.evaluate(
    label,
    `const v = document.querySelector("video"); v.muted = true; v.currentTime = arguments[0];
     await new Promise((resolve) => v.addEventListener("seeked", resolve, { once: true }));
     await v.play(); return null;`,
    seconds,
  );
}

export function videoTime(korvi: Korvi, label: string): Promise<number> {
  return korvi.evaluate<number>(label, `return document.querySelector("video").currentTime;`);
}

