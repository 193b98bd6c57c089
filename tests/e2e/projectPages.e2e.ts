import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";

const screenshots = process.env.KORVI_E2E_SCREENSHOTS ?? fs.mkdtempSync(path.join(os.tmpdir(), "korvi-project-pages-"));

function driver(korvi: Korvi) {
  if (!korvi.session) throw new Error("no WebDriver session");
  return korvi.session;
}

// Real pointer input through WebDriver, in the window of the label.
async function click(korvi: Korvi, label: string, selector: string): Promise<void> {
  const session = driver(korvi);
  await session.switchToWindow(await korvi.waitForWindow(label));
  const element = await waitFor(`${selector} in ${label}`, async () => {
    const found = (await session.findElement("css selector", selector)) as Record<string, string>;
    return Object.values(found)[0] ?? null;
  });
  await session.elementClick(element);
}

async function typeInto(korvi: Korvi, label: string, selector: string, text: string): Promise<void> {
  const session = driver(korvi);
  await session.switchToWindow(await korvi.waitForWindow(label));
  const found = (await session.findElement("css selector", selector)) as Record<string, string>;
  await session.elementSendKeys(Object.values(found)[0], text);
}

function textOf(korvi: Korvi, label: string, selector: string): Promise<string | null> {
  return korvi.evaluate<string | null>(label, `return document.querySelector(arguments[0])?.textContent ?? null;`, selector);
}

function pathOf(korvi: Korvi, label: string): Promise<string> {
  return korvi.evaluate<string>(label, "return location.pathname;");
}

function windowCall<T>(korvi: Korvi, command: string, args: Record<string, unknown>): Promise<T> {
  return korvi.invoke<T>("launcher", `plugin:window|${command}`, args);
}

// The whole X screen, dialogs of the window manager included.
async function grabScreen(file: string): Promise<void> {
  await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0", "-frames:v", "1", file]);
}

async function launchMain(korvi: Korvi): Promise<void> {
  await korvi.evaluate("launcher", `document.querySelector(".launcher-tile--launchable").click(); return null;`);
  await korvi.waitForWindow("main");
  await waitFor("the home page", async () => (await pathOf(korvi, "main")) === "/korvi" && (await textOf(korvi, "main", ".home-count")) !== null);
}

// Both lists read: every language change reads them again.
function homeSettled(korvi: Korvi): Promise<boolean> {
  return korvi.evaluate<boolean>("main", "return document.querySelector('.home-loading') === null;");
}

async function switchLanguage(korvi: Korvi, language: "en" | "ru"): Promise<void> {
  await korvi.evaluate(
    "main",
    `[...document.querySelectorAll("nav [role=group] button")].find((b) => b.textContent === arguments[0])?.click(); return null;`,
    language.toUpperCase(),
  );
  await waitFor(`main in ${language}`, async () =>
    korvi.evaluate<boolean>("main", `return localStorage.getItem("korvi.language") === arguments[0];`, language),
  );
}

async function shootBothLanguages(korvi: Korvi, name: string, ready: (language: "en" | "ru") => Promise<unknown>): Promise<void> {
  for (const language of ["en", "ru"] as const) {
    await switchLanguage(korvi, language);
    await waitFor(`${name} ready in ${language}`, () => ready(language));
    const overflow = await korvi.evaluate<boolean>("main", "return document.documentElement.scrollWidth > innerWidth;");
    expect(overflow, `${name} ${language} overflows`).toBe(false);
    await korvi.screenshot("main", path.join(screenshots, `${name}-${language}.png`));
  }
  await switchLanguage(korvi, "en");
}

async function navigateMain(korvi: Korvi, route: string): Promise<void> {
  await korvi.evaluate(
    "main",
    `const channel = new BroadcastChannel("korvi-app-navigation");
     channel.postMessage({ type: "app:navigate", path: arguments[0] });
     channel.close();
     return null;`,
    route,
  );
  await waitFor(`main at ${route}`, async () => (await pathOf(korvi, "main")) === route);
}

describe("project pages in the real program", () => {
  it("creates a project as a coach would, picking a camera's GAME01.MP4 in the real dialog, and opens the workstation", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      await waitFor("home's empty texts", async () =>
        (await korvi.evaluate<string>("main", "return document.querySelector('.home-page').textContent;")).includes("No workflows yet."),
      );
      const home = await korvi.evaluate<string>("main", "return document.querySelector('.home-page').textContent;");
      expect(home).toContain("0 local projects");
      expect(home).toContain("No projects yet. Create one from Quick actions.");
      await shootBothLanguages(korvi, "home-empty", async (language) =>
        (await homeSettled(korvi)) &&
        (await textOf(korvi, "main", ".home-count")) === (language === "en" ? "0 local projects" : "Локальных проектов: 0"),
      );

      const workflow = await korvi.evaluate<{ template: { id: string; name: string } }>(
        "main",
        "return window.__korviAutomation.registry.dashboards.createBlankWorkflow();",
      );
      const workflowId = workflow.template.id;
      const video = await makeClip(path.join(korvi.home, "Videos", "GAME01.MP4"), 4);

      await click(korvi, "main", 'a[href="/korvi/projects/new"].home-action');
      await waitFor("the new project page", async () => (await pathOf(korvi, "main")) === "/korvi/projects/new");
      await waitFor("the workflow list", async () =>
        korvi.evaluate<boolean>("main", "return !document.getElementById('dashboard-template').disabled;"),
      );
      await typeInto(korvi, "main", "#project-name", "Game vs. Falcons");

      await click(korvi, "main", ".project-choose");
      const dialog = await waitFor("the open dialog", async () =>
        (await run("xdotool", ["search", "--onlyvisible", "--name", "^Select basketball video$"]).catch(() => "")).split("\n")[0],
      );
      // Into the folder by its path, then the file is picked from the list as the coach sees it: the
      // camera's upper-case extension must be listed under the "Video" filter.
      await run("xdotool", ["windowactivate", "--sync", dialog]);
      await run("xdotool", ["key", "ctrl+l"]);
      await run("xdotool", ["type", "--delay", "20", path.dirname(video) + "/"]);
      // The entry completes a lone file name inline, as selected text; Delete drops it.
      await new Promise((resolve) => setTimeout(resolve, 500));
      await run("xdotool", ["key", "Delete", "Return"]);
      await new Promise((resolve) => setTimeout(resolve, 800));
      await grabScreen(path.join(screenshots, "dialog-folder.png"));
      const info = await run("xwininfo", ["-id", dialog]);
      const left = Number(/Absolute upper-left X:\s+(-?\d+)/.exec(info)?.[1]);
      const top = Number(/Absolute upper-left Y:\s+(-?\d+)/.exec(info)?.[1]);
      // The first row of the list, under the path bar and the column headers.
      await run("xdotool", ["mousemove", "--sync", String(left + 300), String(top + 85)]);
      await run("xdotool", ["click", "--repeat", "2", "--delay", "80", "1"]);
      await waitFor("the dialog to answer with the listed file", async () =>
        !(await run("xdotool", ["search", "--onlyvisible", "--name", "^Select basketball video$"]).catch(() => "")),
      10_000);
      await waitFor("the chosen video", async () => (await textOf(korvi, "main", ".project-video-name")) === "GAME01.MP4");

      await click(korvi, "main", `#dashboard-template option[value="${workflowId}"]`);
      await waitFor("the workflow chosen", async () =>
        korvi.evaluate<boolean>("main", "return document.getElementById('dashboard-template').value === arguments[0];", workflowId),
      );
      await shootBothLanguages(korvi, "new-project", async () =>
        korvi.evaluate<boolean>("main", "return !document.querySelector('.project-submit').disabled;"),
      );

      await click(korvi, "main", ".project-submit");
      const projectId = await waitFor("the workspace of the new project", async () => {
        const match = /^\/korvi\/projects\/([0-9a-f-]{36})$/.exec(await pathOf(korvi, "main"));
        return match?.[1];
      });
      await waitFor("main minimised with the three windows open", async () => {
        const labels = await windowCall<string[]>(korvi, "get_all_windows", {});
        const minimised = await windowCall<boolean>(korvi, "is_minimized", { label: "main" });
        return (
          minimised &&
          labels.includes("register-feed-window") &&
          labels.includes(`workflow-window-${workflowId}`) &&
          labels.some((label) => label.startsWith("video-window-"))
        );
      }, 30_000);

      const rows = await korvi.invoke<Array<Record<string, unknown>>>("main", "plugin:sql|select", {
        db: "sqlite:korvi.db",
        query: "SELECT id, name, video_path, video_filename, dashboard_template_id FROM projects",
        values: [],
      });
      expect(rows).toEqual([
        { id: projectId, name: "Game vs. Falcons", video_path: video, video_filename: "GAME01.MP4", dashboard_template_id: workflowId },
      ]);
      const records = await korvi.evaluate<Record<string, unknown>>(
        "main",
        `const read = (key) => JSON.parse(localStorage.getItem(key));
         const sessions = Object.keys(localStorage).filter((key) => key.startsWith("korvi.videoWindowSession."));
         return { active: read("korvi.registerFeed.activeSession"), feed: read("korvi.registerFeed.project." + arguments[0]),
                  seek: read("korvi.playbackCommand.latest"), videos: sessions.map((key) => read(key).path) };`,
        projectId,
      );
      expect(records.active).toMatchObject({ projectId, workflowId, videoPath: video, videoFilename: "GAME01.MP4", lastVideoTimestampSeconds: 0 });
      expect(records.feed).toMatchObject({ items: [], activeItemId: null });
      expect(records.seek).toMatchObject({ type: "playback:seek", timestampSeconds: 0, playAfterSeek: false });
      expect(records.videos).toEqual([video]);
      const workflowUrl = await korvi.evaluate<string>(`workflow-window-${workflowId}`, "return location.pathname + location.search;");
      expect(workflowUrl).toBe(`/workflow-builder/${workflowId}?mode=preview&projectId=${projectId}`);

      // The pages are looked at with main in front again.
      await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
      await shootBothLanguages(korvi, "project-workspace", async (language) =>
        (await textOf(korvi, "main", ".project-action-primary .project-action-title")) ===
        (language === "en" ? "Continue Analysis" : "Продолжить анализ"),
      );
      expect(await textOf(korvi, "main", ".project-workspace-name")).toBe("Game vs. Falcons");
      expect(await textOf(korvi, "main", ".project-workflow-head .project-action-title")).toBe(workflow.template.name);

      await navigateMain(korvi, "/korvi");
      await waitFor("home with the project", async () => (await textOf(korvi, "main", ".home-count")) === "1 local projects");
      await shootBothLanguages(korvi, "home", async (language) =>
        (await homeSettled(korvi)) &&
        (await textOf(korvi, "main", ".home-count")) === (language === "en" ? "1 local projects" : "Локальных проектов: 1"),
      );

      await navigateMain(korvi, "/korvi/projects");
      await shootBothLanguages(korvi, "projects", async () => (await textOf(korvi, "main", ".library-row-name")) === "Game vs. Falcons");

      await navigateMain(korvi, "/korvi/presentations");
      await click(korvi, "main", ".library-header .korvi-button-primary");
      await click(korvi, "main", ".library-form .korvi-button-primary");
      await waitFor("the new presentation", async () => (await textOf(korvi, "main", ".library-row-name")) === "Scouting Presentation");
      await click(korvi, "main", ".library-row-name");
      await shootBothLanguages(korvi, "presentations", async () =>
        korvi.evaluate<boolean>("main", "return document.querySelector('.library-row-selected') !== null;"),
      );
      await navigateMain(korvi, "/korvi/projects/workspace");
      expect(await textOf(korvi, "main", ".library-title")).toBe("Coach output library");
    });
  });

  it("changes the workflow, restarts, continues at the stored time, disables the buttons without a workflow, and deletes from all three pages", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      const video = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 8);
      const ids = await korvi.evaluate<{ first: string; second: string; projects: string[] }>(
        "main",
        `const { dashboards, projects } = window.__korviAutomation.registry;
         const first = (await dashboards.createBlankWorkflow()).template.id;
         const second = (await dashboards.createBlankWorkflow()).template.id;
         const made = [];
         for (const name of ["Workspace", "From home", "From library"]) {
           made.push((await projects.createProject({ name, videoPath: arguments[0], videoFilename: "game.mp4",
             videoDurationSeconds: null, dashboardTemplateId: first })).id);
         }
         return { first, second, projects: made };`,
        video,
      );
      const [projectId, homeProject, libraryProject] = ids.projects;
      const sql = (query: string, values: unknown[] = []) =>
        korvi.invoke<Array<Record<string, unknown>>>("main", "plugin:sql|select", { db: "sqlite:korvi.db", query, values });
      const keysOf = (id: string) =>
        korvi.evaluate<string[]>("main", "return Object.keys(localStorage).filter((key) => key.endsWith('.' + arguments[0]));", id);

      await navigateMain(korvi, `/korvi/projects/${projectId}`);
      await waitFor("the workspace", async () => (await textOf(korvi, "main", ".project-workspace-name")) === "Workspace");
      await waitFor("the workflow list", async () =>
        korvi.evaluate<boolean>("main", "return !document.getElementById('project-workflow').disabled;"),
      );
      await click(korvi, "main", `#project-workflow option[value="${ids.second}"]`);
      await waitFor("the workflow stored", async () =>
        (await sql("SELECT dashboard_template_id AS id FROM projects WHERE id = $1", [projectId]))[0]?.id === ids.second,
      );

      // Restart: tags of an earlier session go, the video starts at 0 and stays paused.
      await korvi.evaluate(
        "main",
        `window.__korviAutomation.registry.liveTagging.writeRegisterFeed(
           [{ id: "r1", sequence: 1, timestampSeconds: 2, preClickTime: 1, postClickTime: 1 }], "r1", [], [], arguments[0]);
         return null;`,
        projectId,
      );
      await click(korvi, "main", ".project-action:not(.project-action-primary):not(.project-action-danger)");
      const workflowLabel = `workflow-window-${ids.second}`;
      await waitFor("the restarted workstation", async () =>
        (await windowCall<boolean>(korvi, "is_minimized", { label: "main" })) &&
        (await windowCall<string[]>(korvi, "get_all_windows", {})).includes(workflowLabel),
      30_000);
      const restarted = await korvi.evaluate<{ feed: { items: unknown[] }; seek: Record<string, unknown> }>(
        "main",
        `return { feed: JSON.parse(localStorage.getItem("korvi.registerFeed.project." + arguments[0])),
                  seek: JSON.parse(localStorage.getItem("korvi.playbackCommand.latest")) };`,
        projectId,
      );
      expect(restarted.feed.items).toEqual([]);
      expect(restarted.seek).toMatchObject({ timestampSeconds: 0, playAfterSeek: false });

      // Continue: the open player is sought to 5.5 s and keeps that time in the session; a new video
      // window then starts there, asked to play.
      await korvi.evaluate("main", "window.__korviAutomation.registry.liveTagging.seekVideo(5.5, false); return null;");
      const stored = await waitFor("the session to keep the player's time", async () => {
        const time = await korvi.evaluate<number | null>(
          "main",
          "return window.__korviAutomation.registry.liveTagging.readProjectSession(arguments[0])?.lastVideoTimestampSeconds ?? null;",
          projectId,
        );
        return time !== null && Math.abs(time - 5.5) < 0.3 ? time : null;
      }, 20_000);
      await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
      const before = (await windowCall<string[]>(korvi, "get_all_windows", {})).filter((label) => label.startsWith("video-window-"));
      await click(korvi, "main", ".project-action-primary");
      const videoLabel = await waitFor("a new video window", async () =>
        (await windowCall<string[]>(korvi, "get_all_windows", {})).find((label) => label.startsWith("video-window-") && !before.includes(label)),
      30_000);
      // The session may take one more clock write between the read above and the click, so the
      // continue seek is compared with the sought time, not with that one read.
      const continued = await korvi.evaluate<{ timestampSeconds: number; playAfterSeek: boolean }>(
        "main",
        "return JSON.parse(localStorage.getItem('korvi.playbackCommand.latest'));",
      );
      expect(continued.playAfterSeek).toBe(true);
      expect(Math.abs(continued.timestampSeconds - 5.5)).toBeLessThan(0.3);
      await waitFor("the video at the stored time", async () => {
        const time = await korvi.evaluate<number>(videoLabel, "const v = document.querySelector('video'); return v ? v.currentTime : -1;");
        return time >= Math.min(stored, continued.timestampSeconds) - 0.1;
      }, 30_000);
      expect(await windowCall<boolean>(korvi, "is_minimized", { label: "main" })).toBe(true);

      // The project's workflow deleted elsewhere: nothing to open with.
      await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
      await korvi.evaluate("main", "await window.__korviAutomation.registry.dashboards.deleteDashboardTemplate(arguments[0]); return null;", ids.second);
      await navigateMain(korvi, "/korvi/projects");
      await navigateMain(korvi, `/korvi/projects/${projectId}`);
      await waitFor("both open buttons disabled", async () =>
        korvi.evaluate<boolean>(
          "main",
          `const buttons = [...document.querySelectorAll(".project-action:not(.project-action-danger)")];
           return buttons.length === 2 && buttons.every((b) => b.disabled) && document.querySelector(".project-warning") !== null;`,
        ),
      );
      expect(await textOf(korvi, "main", ".project-warning")).toBe("Select a workflow for this project.");
      await korvi.screenshot("main", path.join(screenshots, "project-workspace-no-workflow-en.png"));

      // Deletion from the workspace, home and the library, each confirmed with Yes.
      expect(await keysOf(projectId)).not.toEqual([]);
      await click(korvi, "main", ".project-action-danger");
      await click(korvi, "main", ".confirm-dialog-confirm");
      await waitFor("home after the deletion", async () => (await pathOf(korvi, "main")) === "/korvi");
      await waitFor("home with two projects", async () => (await textOf(korvi, "main", ".home-count")) === "2 local projects");
      await click(korvi, "main", `[data-project-id="${homeProject}"] .library-button-danger`);
      await click(korvi, "main", ".confirm-dialog-confirm");
      await waitFor("home with one project", async () => (await textOf(korvi, "main", ".home-count")) === "1 local projects");
      await navigateMain(korvi, "/korvi/projects");
      await click(korvi, "main", `[data-project-id="${libraryProject}"] .library-button-danger`);
      await click(korvi, "main", ".confirm-dialog-confirm");
      await waitFor("the empty library", async () =>
        (await textOf(korvi, "main", ".library-empty")) === "No projects yet. Create a project to start tagging.",
      );
      expect(await sql("SELECT id FROM projects")).toEqual([]);
      for (const id of ids.projects) expect(await keysOf(id)).toEqual([]);
      expect(await korvi.evaluate("main", "return localStorage.getItem('korvi.registerFeed.activeSession');")).toBeNull();
    });
  });

  it("opens a presentation from the library beside its video with main minimised, and deletes it", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      const video = await makeClip(path.join(korvi.home, "Videos", "scouting.mp4"), 12);
      // A presentation of no project, as the playlist window keeps it in the shared key: its first
      // list's first clip has no video of its own or of a project, so the second list's clip plays.
      const presentationId = await korvi.evaluate<string>(
        "main",
        `const clip = (clipId, videoPath, start) => ({ clipId, registerId: "r-" + clipId, projectId: null, workflowId: null,
           videoPath, timestampSeconds: start + 1, clipStartSeconds: start, clipEndSeconds: start + 3, categoryName: "Rebound",
           categoryColor: "#2563eb", descriptorNames: [], isVisible: true, orderIndex: 1, addedAt: new Date().toISOString(),
           clipName: clipId, clipColor: "blue", notes: "" });
         const store = window.__korviAutomation.registry.presentations;
         const made = store.createPresentation({ name: "Defence", projectId: null, storageLocation: "", clips: [clip("lost", null, 1)] });
         store.addPresentationList("Second", [clip("c2", arguments[0], 6)]);
         return made.presentationId;`,
        video,
      );
      await navigateMain(korvi, "/korvi/presentations");
      await waitFor("the library row", async () => (await textOf(korvi, "main", ".library-row-name")) === "Defence");
      expect(await textOf(korvi, "main", ".library-row-detail")).toBe("2 clips");

      await click(korvi, "main", `[data-presentation-id="${presentationId}"] .korvi-button-primary`);
      const videoLabel = await waitFor("the playlist and video windows with main minimised", async () => {
        const labels = await windowCall<string[]>(korvi, "get_all_windows", {});
        const label = labels.find((entry) => entry.startsWith("video-window-"));
        return labels.includes("playlist-window") && label && (await windowCall<boolean>(korvi, "is_minimized", { label: "main" }))
          ? label
          : null;
      }, 30_000);
      expect(await korvi.evaluate("main", "return document.querySelector('.library-row-selected');")).toBeNull();
      const review = await korvi.evaluate<Record<string, unknown>>("main", "return JSON.parse(localStorage.getItem('korvi.clipReview.state'));");
      expect(review).toMatchObject({ status: "reviewing", item: { id: "c2", clipStartSeconds: 6, clipEndSeconds: 9 } });
      await waitFor("the clip's range in the video window", async () => {
        const time = await korvi.evaluate<number>(videoLabel, "const v = document.querySelector('video'); return v ? v.currentTime : -1;");
        return time >= 5.9;
      }, 30_000);
      // Side by side: the two windows do not overlap.
      const rect = async (label: string) => {
        const position = await windowCall<{ x: number; y: number }>(korvi, "outer_position", { label });
        const size = await windowCall<{ width: number; height: number }>(korvi, "outer_size", { label });
        return { ...position, ...size };
      };
      const [playlist, player] = [await rect("playlist-window"), await rect(videoLabel)];
      const apart =
        playlist.x + playlist.width <= player.x || player.x + player.width <= playlist.x ||
        playlist.y + playlist.height <= player.y || player.y + player.height <= playlist.y;
      expect(apart, JSON.stringify({ playlist, player })).toBe(true);

      await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
      await click(korvi, "main", `[data-presentation-id="${presentationId}"] .library-button-danger`);
      expect(await korvi.evaluate("main", "return document.querySelector('.library-row-selected')?.dataset.presentationId;")).toBe(presentationId);
      await click(korvi, "main", ".confirm-dialog-confirm");
      await waitFor("the empty library", async () =>
        (await textOf(korvi, "main", ".library-empty")) === "No presentations yet. Create one from Matrix or this library.",
      );
      expect(await korvi.evaluate("main", "return window.__korviAutomation.registry.presentations.readAllPresentations().presentations.length;")).toBe(0);
    });
  });

  it("lists the five latest of seven workflows on home; a click leads main to the builder and opens its window", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      const names = await korvi.evaluate<string[]>(
        "main",
        `const { dashboards } = window.__korviAutomation.registry;
         const names = [];
         for (let i = 0; i < 7; i++) {
           names.push((await dashboards.createBlankWorkflow()).template.name);
           await new Promise((resolve) => setTimeout(resolve, 5));
         }
         window.dispatchEvent(new Event("korvi:workflows-changed"));
         return names;`,
      );
      const latestFirst = [...names].reverse().slice(0, 5);
      await waitFor("five workflows on home", async () =>
        JSON.stringify(await korvi.evaluate<string[]>("main", "return [...document.querySelectorAll('.home-workflow-name')].map((n) => n.textContent);")) ===
        JSON.stringify(latestFirst),
      );
      const id = await korvi.evaluate<string>("main", "return document.querySelectorAll('.home-workflow')[1].dataset.workflowId;");
      await click(korvi, "main", `.home-workflow[data-workflow-id="${id}"]`);
      await waitFor("main on the workflows page", async () =>
        korvi.evaluate<boolean>(
          "main",
          "const q = new URLSearchParams(location.search); return location.pathname === '/korvi/workflows' && q.get('workflowId') === arguments[0] && /^\\d+$/.test(q.get('edit') ?? '');",
          id,
        ),
      );
      const url = await korvi.evaluate<string>(`workflow-window-${id}`, "return location.pathname + location.search;");
      expect(url).toBe(`/workflow-builder/${id}`);
    });
  });
});
