import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { waitFor } from "./harness/processes";

const screenshots = process.env.KORVI_E2E_SCREENSHOTS ?? fs.mkdtempSync(path.join(os.tmpdir(), "korvi-workflow-builder-"));
const elementKey = "element-6066-11e4-a52e-4f735466cecf";

interface StoredButton {
  id: string;
  name: string;
  x: number;
  y: number;
  hotkey: string | null;
  imagePath: string | null;
  sectionId: string | null;
}

interface StoredBundle {
  template: { id: string; name: string };
  buttons: StoredButton[];
  sections: { id: string }[];
}

function driver(korvi: Korvi) {
  if (!korvi.session) throw new Error("no WebDriver session");
  return korvi.session;
}

async function find(korvi: Korvi, label: string, selector: string): Promise<string> {
  const session = driver(korvi);
  await session.switchToWindow(await korvi.waitForWindow(label));
  return waitFor(`${selector} in ${label}`, async () => {
    const found = (await session.findElement("css selector", selector)) as Record<string, string>;
    return found[elementKey] ?? Object.values(found)[0] ?? null;
  });
}

// Real pointer input through WebDriver, in the window of the label.
async function click(korvi: Korvi, label: string, selector: string): Promise<void> {
  await driver(korvi).elementClick(await find(korvi, label, selector));
}

async function typeInto(korvi: Korvi, label: string, selector: string, text: string): Promise<void> {
  await driver(korvi).elementSendKeys(await find(korvi, label, selector), text);
}

async function pointer(korvi: Korvi, label: string, actions: object[]): Promise<void> {
  const session = driver(korvi);
  await session.switchToWindow(await korvi.waitForWindow(label));
  await session.performActions([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }]);
  await session.releaseActions();
}

async function doubleClickAt(korvi: Korvi, label: string, selector: string, x: number, y: number): Promise<void> {
  const origin = { [elementKey]: await find(korvi, label, selector) };
  const press = [
    { type: "pointerDown", button: 0 },
    { type: "pointerUp", button: 0 },
  ];
  await pointer(korvi, label, [{ type: "pointerMove", origin, x, y }, ...press, ...press]);
}

async function drag(korvi: Korvi, label: string, selector: string, dx: number, dy: number): Promise<void> {
  const origin = { [elementKey]: await find(korvi, label, selector) };
  const steps = 8;
  const moves = Array.from({ length: steps }, () => ({ type: "pointerMove", origin: "pointer", x: dx / steps, y: dy / steps, duration: 30 }));
  await pointer(korvi, label, [{ type: "pointerMove", origin, x: 0, y: 0 }, { type: "pointerDown", button: 0 }, ...moves, { type: "pointerUp", button: 0 }]);
}

function textOf(korvi: Korvi, label: string, selector: string): Promise<string | null> {
  return korvi.evaluate<string | null>(label, `return document.querySelector(arguments[0])?.textContent ?? null;`, selector);
}

function exists(korvi: Korvi, label: string, selector: string): Promise<boolean> {
  return korvi.evaluate<boolean>(label, `return document.querySelector(arguments[0]) !== null;`, selector);
}

// Clicks the button of the window whose text is exactly this (the page's own buttons).
async function clickButtonText(korvi: Korvi, label: string, text: string): Promise<void> {
  const id = await korvi.evaluate<string>(
    label,
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
     if (!button) throw new Error("no button " + arguments[0]);
     button.dataset.e2e = arguments[0];
     return arguments[0];`,
    text,
  );
  await click(korvi, label, `button[data-e2e="${id}"]`);
}

function stored(korvi: Korvi, id: string): Promise<StoredBundle> {
  return korvi.evaluate<StoredBundle>("main", "return window.__korviAutomation.registry.dashboards.loadDashboardTemplate(arguments[0]);", id);
}

function listed(korvi: Korvi): Promise<{ id: string; name: string }[]> {
  return korvi.evaluate("main", "return window.__korviAutomation.registry.dashboards.listDashboardTemplates();");
}

async function labels(korvi: Korvi): Promise<string[]> {
  return korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows", {});
}

async function launchMain(korvi: Korvi): Promise<void> {
  await korvi.evaluate("launcher", `document.querySelector(".launcher-tile--launchable").click(); return null;`);
  await korvi.waitForWindow("main");
  await waitFor("the home page", async () => (await korvi.evaluate<string>("main", "return location.pathname;")) === "/korvi");
}

async function openWorkflowsPage(korvi: Korvi): Promise<void> {
  await click(korvi, "main", 'a[href="/korvi/workflows"]');
  await waitFor("the workflows library", async () => (await textOf(korvi, "main", ".workflows-library")) !== null);
  await waitFor("the list loaded", async () => !(await textOf(korvi, "main", ".workflows-library"))?.includes("Loading"));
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

async function shoot(korvi: Korvi, label: string, name: string, ready: () => Promise<boolean> = async () => true): Promise<void> {
  for (const language of ["en", "ru"] as const) {
    await switchLanguage(korvi, language);
    await waitFor(`${name} in ${language}`, ready);
    await new Promise((resolve) => setTimeout(resolve, 150));
    await korvi.screenshot(label, path.join(screenshots, `${name}-${language}.png`));
  }
  await switchLanguage(korvi, "en");
}

// A small workflow written by the test: two buttons, one section.
async function storeWorkflow(korvi: Korvi, name: string): Promise<StoredBundle> {
  return korvi.evaluate<StoredBundle>(
    "main",
    `const d = window.__korviAutomation.registry.dashboards;
     const pass = { ...d.makeButtonAt("category", 40, 60), name: "Pass", width: 140, height: 60, hotkey: "p" };
     const shot = { ...d.makeButtonAt("descriptor", 260, 60), name: "Shot", width: 140, height: 60 };
     const section = { ...d.makeSection(20, 200), name: "Zone" };
     return d.createDashboardTemplate({ name: arguments[0], sport: "Basketball", width: 900, height: 600, gridVisible: false,
       buttons: [pass, shot], sections: [section] });`,
    name,
  );
}

const windowLabel = (id: string) => `workflow-window-${id}`;

async function navigateTo(korvi: Korvi, route: string): Promise<void> {
  await korvi.evaluate(
    "main",
    `const channel = new BroadcastChannel("korvi-app-navigation");
     channel.postMessage({ type: "app:navigate", path: arguments[0] });
     channel.close();
     return null;`,
    route,
  );
  await waitFor(`main at ${route}`, async () => (await korvi.evaluate<string>("main", "return location.pathname + location.search;")) === route);
}

describe("workflow builder in the real program", () => {
  it("creates a workflow with New: a button made on the canvas, dragged, saved, listed first", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      await openWorkflowsPage(korvi);
      expect(await textOf(korvi, "main", ".workflows-library-header")).toBe("Library0");
      expect(await textOf(korvi, "main", ".workflows-empty")).toBe("No workflows yet. Click New to open an empty workflow window.");

      await clickButtonText(korvi, "main", "New");
      await waitFor("the edit view", async () => (await exists(korvi, "main", ".workflows-field input")));
      const [created] = await listed(korvi);
      expect(created.name).toBe("Workflow 1");
      const label = windowLabel(created.id);
      await korvi.waitForWindow(label);
      await waitFor("the canvas", () => exists(korvi, label, ".builder-canvas-surface"));
      expect(await textOf(korvi, label, ".workflow-window-title")).toBe("Workflow 1");
      expect(await textOf(korvi, label, ".workflow-window-switch")).toBeNull();

      await doubleClickAt(korvi, label, ".builder-canvas-surface", -200, -150);
      await click(korvi, label, ".builder-create-menu button");
      await waitFor("the rename field", () => exists(korvi, label, ".builder-button-rename"));
      await korvi.evaluate(label, `document.querySelector(".builder-button-rename").select(); return null;`);
      await typeInto(korvi, label, ".builder-button-rename", "Drive\uE007");
      await waitFor("the renamed button", async () => (await textOf(korvi, label, ".builder-button")) === "Drive");
      const before = await korvi.evaluate<{ left: number; top: number }>(
        label,
        `const b = document.querySelector(".builder-button"); return { left: parseFloat(b.style.left), top: parseFloat(b.style.top) };`,
      );
      await drag(korvi, label, ".builder-button", 120, 80);
      await waitFor("the chip saved", async () => (await textOf(korvi, label, ".workflow-window-chip"))?.startsWith("Saved") ?? false, 10_000);
      const rows = await stored(korvi, created.id);
      expect(rows.buttons.map(({ name, x, y }) => ({ name, x, y }))).toEqual([{ name: "Drive", x: before.left + 120, y: before.top + 80 }]);

      // The selected button's quick actions and the clone popup, in both languages.
      await shoot(korvi, label, "quick-actions", () => exists(korvi, label, ".canvas-quick-actions"));
      await click(korvi, label, ".canvas-quick-action");
      await shoot(korvi, label, "clone-popup", () => exists(korvi, label, ".clone-popup"));
      await click(korvi, label, ".clone-popup-close");
      await click(korvi, label, ".canvas-quick-action-danger");
      await shoot(korvi, label, "delete-items-dialog", () => exists(korvi, label, ".confirm-dialog-backdrop"));
      await clickButtonText(korvi, label, "No");

      await waitFor("the inspector", async () => (await textOf(korvi, "main", ".builder-inspector"))?.includes("Button Settings") ?? false);
      await shoot(korvi, "main", "edit-view", async () => (await textOf(korvi, "main", ".builder-inspector")) !== null);

      await clickButtonText(korvi, "main", "Save");
      await waitFor("the window closed", async () => !(await labels(korvi)).includes(label));
      await waitFor("the library again", async () => (await textOf(korvi, "main", ".workflows-row-name")) === "Workflow 1");
      expect(await textOf(korvi, "main", ".workflows-library-header")).toBe("Library1");
    });
  });

  it("removes a new workflow on Cancel", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      await storeWorkflow(korvi, "Zone");
      await openWorkflowsPage(korvi);
      await clickButtonText(korvi, "main", "New");
      await waitFor("two stored", async () => (await listed(korvi)).length === 2);
      const created = (await listed(korvi)).find((template) => template.name === "Workflow 2")!;
      await korvi.waitForWindow(windowLabel(created.id));
      await clickButtonText(korvi, "main", "Cancel");
      await waitFor("the window closed", async () => !(await labels(korvi)).includes(windowLabel(created.id)));
      expect((await listed(korvi)).map((template) => template.name)).toEqual(["Zone"]);
      await waitFor("the list", async () => (await textOf(korvi, "main", ".workflows-library-header")) === "Library1");
    });
  });

  // Regression: the fallback of a workflow that no longer exists showed "Saved" once its buttons
  // were deleted, though nothing was stored.
  it("refuses to save the fallback of a workflow that is gone", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      await openWorkflowsPage(korvi);
      const gone = "0b7f9c1e-0000-4000-8000-000000000000";
      await navigateTo(korvi, `/korvi/workflows?workflowId=${gone}&edit=1`);
      await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.openWorkflowWindow(arguments[0]); return null;", gone);
      const label = windowLabel(gone);
      await waitFor("the fallback", async () => (await textOf(korvi, label, ".workflow-window-error")) === "Dashboard template could not be found.");
      expect(await textOf(korvi, label, ".workflow-window-chip")).toBe("Needs attention");
      await korvi.evaluate("main", `window.__korviAutomation.registry.windows.focusWorkflowWindow(arguments[0]); return null;`, gone);
      while (await exists(korvi, label, ".builder-button")) {
        await click(korvi, label, ".builder-button");
        await click(korvi, label, ".canvas-quick-action-danger");
        await clickButtonText(korvi, label, "Yes");
      }
      await waitFor("the edit view", async () => (await korvi.evaluate<string>("main", `return document.querySelector(".workflows-field input")?.value ?? "";`)) !== "");
      await clickButtonText(korvi, "main", "Save");
      await waitFor("the save refused", async () => (await textOf(korvi, "main", ".workflows-error")) === "Dashboard template could not be found.");
      expect(await textOf(korvi, "main", ".workflows-status")).toBe("");
      expect(await textOf(korvi, label, ".workflow-window-chip")).toBe("Needs attention");
      expect(await listed(korvi)).toEqual([]);
    });
  });

  it("undoes inspector changes on Cancel, and a q typed in a rename field leaves playback alone", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      const original = await storeWorkflow(korvi, "Zone");
      const image = path.join(korvi.home, "logo.png");
      fs.writeFileSync(
        image,
        Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64"),
      );
      await openWorkflowsPage(korvi);
      await korvi.evaluate("main", `document.querySelector(".workflows-row").dataset.e2e = "row"; return null;`);
      await doubleClickAt(korvi, "main", ".workflows-row", 0, 0);
      const label = windowLabel(original.template.id);
      await waitFor("the canvas", () => exists(korvi, label, ".builder-button"));
      await click(korvi, label, '.builder-button[aria-label="Pass"]');
      await waitFor("the inspector", async () => (await textOf(korvi, "main", ".button-settings")) !== null);

      await click(korvi, "main", ".inspector-picker-button");
      await shoot(korvi, "main", "hotkey-picker", () => exists(korvi, "main", ".hotkey-picker"));
      await clickButtonText(korvi, "main", "K");
      await clickButtonText(korvi, "main", "Accept");
      await driver(korvi).elementSendKeys(await find(korvi, "main", '[data-testid="inspector-image-input"]'), image);
      await waitFor("the image", async () => (await textOf(korvi, "main", ".button-settings"))?.includes("Image selected") ?? false);
      const x = await korvi.evaluate<string>(
        "main",
        `const field = [...document.querySelectorAll(".inspector-pair label")].find((l) => l.textContent.trim().startsWith("X")).querySelector("input");
         field.dataset.e2e = "x"; field.select(); return "x";`,
      );
      await typeInto(korvi, "main", `input[data-e2e="${x}"]`, "10.5");
      await waitFor("all saved", async () => {
        const pass = (await stored(korvi, original.template.id)).buttons.find((button) => button.name === "Pass")!;
        return pass.hotkey === "K" && pass.x === 11 && (pass.imagePath ?? "").startsWith("data:image/png;base64,");
      }, 10_000);

      // A q in the canvas rename field is typing, not a playback command.
      await korvi.evaluate(label, `localStorage.removeItem("korvi.playbackCommand.latest"); return null;`);
      await doubleClickAt(korvi, label, '.builder-button[aria-label="Shot"]', 0, 0);
      await typeInto(korvi, label, ".builder-button-rename", "q");
      await waitFor("the typed name", async () => (await stored(korvi, original.template.id)).buttons.some((b) => b.name.endsWith("q")), 10_000);
      expect(await korvi.evaluate(label, `return localStorage.getItem("korvi.playbackCommand.latest");`)).toBeNull();

      await clickButtonText(korvi, "main", "Cancel");
      await waitFor("the rows as before", async () => {
        const rows = await stored(korvi, original.template.id);
        const pick = (bundle: StoredBundle) => bundle.buttons.map(({ id, name, x, y, hotkey, imagePath }) => ({ id, name, x, y, hotkey, imagePath }));
        return JSON.stringify(pick(rows)) === JSON.stringify(pick(original));
      }, 10_000);
    });
  });

  it("saves one of two windows and leaves the other; a deletion in the library clears the canvas", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      const first = await storeWorkflow(korvi, "Alpha");
      const second = await storeWorkflow(korvi, "Beta");
      await openWorkflowsPage(korvi);
      for (const bundle of [first, second]) {
        await korvi.evaluate("main", "return window.__korviAutomation.registry.windows.openWorkflowWindow(arguments[0]).then(() => null);", bundle.template.id);
        await waitFor("a canvas", () => exists(korvi, windowLabel(bundle.template.id), ".builder-button"));
      }
      await korvi.evaluate("main", `[...document.querySelectorAll(".workflows-row")].find((r) => r.textContent.startsWith("Beta")).dataset.e2e = "beta"; return null;`);
      await doubleClickAt(korvi, "main", '.workflows-row[data-e2e="beta"]', 0, 0);
      await waitFor("the edit view", async () => (await korvi.evaluate<string>("main", `return document.querySelector(".workflows-field input")?.value ?? "";`)) === "Beta");
      await clickButtonText(korvi, "main", "Save");
      await waitFor("saved", async () => (await textOf(korvi, "main", ".workflows-status"))?.startsWith("Saved") ?? false);
      expect(await textOf(korvi, windowLabel(first.template.id), ".workflow-window-title")).toBe("Alpha");
      expect(await textOf(korvi, windowLabel(first.template.id), ".workflow-window-chip")).toBe("Ready");

      await clickButtonText(korvi, "main", "Cancel");
      await waitFor("the library", () => exists(korvi, "main", ".workflows-library"));
      await korvi.evaluate("main", `[...document.querySelectorAll(".workflows-row")].find((r) => r.textContent.startsWith("Alpha")).dataset.e2e = "alpha"; return null;`);
      await click(korvi, "main", '.workflows-row[data-e2e="alpha"]');
      await clickButtonText(korvi, "main", "Delete");
      await shoot(korvi, "main", "delete-workflow-dialog", () => exists(korvi, "main", ".confirm-dialog-backdrop"));
      await clickButtonText(korvi, "main", "Yes");
      await waitFor("the canvas cleared", async () => (await textOf(korvi, windowLabel(first.template.id), ".workflow-window-message"))?.includes("No workflow is loaded.") ?? false);
      expect(await textOf(korvi, windowLabel(second.template.id), ".workflow-window-title")).toBe("Beta");
      await shoot(korvi, "main", "library", async () => (await textOf(korvi, "main", ".workflows-library-header")) !== null);
    });
  });

  it("Edit while the video plays, then Save, resumes at the clock's time and play state with the workstation back", async () => {
    await Korvi.with({}, async (korvi) => {
      await launchMain(korvi);
      const workflow = await storeWorkflow(korvi, "Game plan");
      const video = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 30);
      const project = await korvi.evaluate<{ id: string }>(
        "main",
        "return window.__korviAutomation.registry.projects.createProject({ name: 'Falcons', videoPath: arguments[0], videoFilename: 'game.mp4', dashboardTemplateId: arguments[1] });",
        video,
        workflow.template.id,
      );
      // The workstation as a project opens it: the session, the video, the dashboard and the feed.
      await korvi.evaluate(
        "main",
        `const [projectId, workflowId, video] = arguments;
         const { liveTagging, windows } = window.__korviAutomation.registry;
         liveTagging.writeProjectSession(projectId, workflowId, { videoPath: video, videoFilename: "game.mp4" });
         await windows.openVideoWindow({ path: video, filename: "game.mp4" }, { placement: "workstation", projectId });
         await windows.openWorkflowWindow(workflowId, { mode: "preview", projectId });
         await windows.openRegisterFeedWindow({ placement: "workstation", projectId });
         return null;`,
        project.id,
        workflow.template.id,
        video,
      );
      const label = windowLabel(workflow.template.id);
      const videoLabel = await waitFor("the video window", async () => (await labels(korvi)).find((name) => name.startsWith("video-window-")));
      await waitFor("the video", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`), 20_000);
      await korvi.evaluate(videoLabel, `const v = document.querySelector("video"); v.currentTime = 6; await v.play(); return null;`);
      await waitFor("the clock playing past 6 s", async () => {
        const clock = await korvi.evaluate<{ timestampSeconds: number; isPlaying: boolean } | null>(label, `return JSON.parse(localStorage.getItem("korvi.playbackClock"));`);
        return !!clock && clock.isPlaying && clock.timestampSeconds > 6;
      }, 20_000);

      await clickButtonText(korvi, label, "Edit");
      await waitFor("main on the workflow", async () =>
        (await korvi.evaluate<string>("main", `return document.querySelector(".workflows-field input")?.value ?? "";`)) === "Game plan",
      );
      const edit = await korvi.evaluate<{ timestampSeconds: number; wasPlaying: boolean; matrixWasOpen: boolean }>(
        "main",
        `return JSON.parse(localStorage.getItem("korvi.runtimeEditSession"));`,
      );
      expect(edit.wasPlaying).toBe(true);
      expect(edit.timestampSeconds).toBeGreaterThan(6);
      expect(await korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label: videoLabel })).toBe(false);
      expect(await korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label: "register-feed-window" })).toBe(false);
      await waitFor("the builder", () => exists(korvi, label, ".builder-canvas-surface"));
      expect(await textOf(korvi, label, ".workflow-window-switch")).toBe("Tag");
      // Moves of the window while it is a builder do not overwrite its tagging place.
      const layoutBefore = await korvi.evaluate<string | null>(label, `return localStorage.getItem("korvi.workstation.windowLayout.byProject.v1");`);
      await korvi.invoke("launcher", "plugin:window|set_position", { label, x: 40, y: 40 });
      await new Promise((resolve) => setTimeout(resolve, 1200));
      const layoutWhileBuilding = await korvi.evaluate<string | null>(label, `return localStorage.getItem("korvi.workstation.windowLayout.byProject.v1");`);
      expect(JSON.parse(layoutWhileBuilding ?? "{}")[project.id]?.workflow).toEqual(JSON.parse(layoutBefore ?? "{}")[project.id]?.workflow);

      await clickButtonText(korvi, "main", "Save");
      await waitFor("preview again", async () => (await textOf(korvi, label, ".workflow-window-switch")) === "Edit", 15_000);
      await waitFor("the edit session cleared", async () =>
        (await korvi.evaluate<string | null>("main", `return localStorage.getItem("korvi.runtimeEditSession");`)) === null,
      );
      const seek = await korvi.evaluate<{ timestampSeconds: number; playAfterSeek: boolean }>(
        "main",
        `return JSON.parse(localStorage.getItem("korvi.playbackCommand.latest"));`,
      );
      expect(seek).toMatchObject({ timestampSeconds: edit.timestampSeconds, playAfterSeek: true });
      expect(await korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label: videoLabel })).toBe(true);
      expect(await korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label: "register-feed-window" })).toBe(true);
      await waitFor("the video playing from the edit time", async () => {
        const state = await korvi.evaluate<{ time: number; paused: boolean }>(videoLabel, `const v = document.querySelector("video"); return { time: v.currentTime, paused: v.paused };`);
        return !state.paused && state.time >= edit.timestampSeconds;
      }, 15_000);
      expect(await korvi.invoke<boolean>("launcher", "plugin:window|is_minimized", { label: "main" })).toBe(true);
    });
  });
});
