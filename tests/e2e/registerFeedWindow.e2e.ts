import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { pickFolderInDialog } from "./harness/folderDialog";
import { Korvi } from "./harness/korvi";
import { Pointer } from "./harness/pointer";
import { run, waitFor } from "./harness/processes";
import { call, openMain, openWorkstation, pressKey, type Workstation } from "./harness/workstation";

const label = "register-feed-window";
const screenshots = path.resolve(__dirname, "../../build/e2e-screenshots/register-feed-window");

interface StoredRegister {
  id: string;
  sequence: number;
  categoryName: string | null;
  preClickTime: number;
  descriptorIds: string[];
  descriptorNames: string[];
  notes: string;
}

interface StoredFeed {
  items: StoredRegister[];
  activeItemId: string | null;
}

interface Options {
  categoryOptions: { id: string; name: string; color: string; preClickTime: number; postClickTime: number }[];
  descriptorOptions: { id: string; name: string; color: string }[];
}

// Registers of the workstation's own buttons: the dashboard keeps only registers of categories it has.
function registers(projectId: string, workflowId: string, videoPath: string, options: Options) {
  const shot = options.categoryOptions.find((option) => option.name === "Shot")!;
  const left = options.descriptorOptions.find((option) => option.name === "Left")!;
  return Array.from({ length: 25 }, (_, index) => {
    const sequence = 25 - index;
    const createdAt = new Date(Date.UTC(2026, 0, 1, 10, 0, sequence)).toISOString();
    return {
      id: `r${sequence}`, sequence, categoryId: shot.id, categoryName: "Shot", categoryColor: shot.color,
      descriptorIds: [20, 10, 5].includes(sequence) ? [left.id] : [], descriptorNames: [20, 10, 5].includes(sequence) ? ["Left"] : [],
      notes: "", timestampSeconds: sequence * 2, preClickTime: 2, postClickTime: 2, createdAt, updatedAt: createdAt,
      projectId, workflowId, videoPath, source: "runtime", isRecording: false,
    };
  });
}

function storedFeed(korvi: Korvi, projectId: string): Promise<StoredFeed> {
  return korvi.evaluate<StoredFeed>("main", `return window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]);`, projectId);
}

async function until<T>(what: string, read: () => Promise<T>, ok: (value: T) => boolean): Promise<T> {
  const found = await waitFor(what, async () => {
    const value = await read();
    return ok(value) ? { value } : undefined;
  });
  return found.value;
}

function shownSequences(korvi: Korvi): Promise<number[]> {
  return korvi.evaluate<number[]>(
    label,
    `return [...document.querySelectorAll(".register-feed-row .register-feed-sequence")].map((cell) => Number(cell.textContent));`,
  );
}

function text(korvi: Korvi, selector: string): Promise<string | null> {
  return korvi.evaluate<string | null>(label, `const e = document.querySelector(arguments[0]); return e ? e.textContent : null;`, selector);
}

function rowCell(sequence: number, cell: string): string {
  return `[data-register-id="r${sequence}"] ${cell}`;
}

// The workstation of the project pages with 25 stored registers; the workflow window is opened
// again so that its dashboard starts from them, then the feed window opens beside it.
async function feedWorkstation(korvi: Korvi): Promise<Workstation> {
  const ws = await openWorkstation(korvi);
  const options = await korvi.evaluate<Options>("main", `return window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]);`, ws.projectId);
  await korvi.closeByUser(ws.workflowLabel);
  await waitFor("the workflow window closed", async () => ((await korvi.windowsByLabel()).has(ws.workflowLabel) ? undefined : true));
  await korvi.evaluate(
    "main",
    `const [items, descriptors, categories, projectId] = arguments;
     window.__korviAutomation.registry.liveTagging.writeRegisterFeed(items, "r25", descriptors, categories, projectId);
     return null;`,
    registers(ws.projectId, ws.workflowId, ws.clip, options),
    options.descriptorOptions,
    options.categoryOptions,
    ws.projectId,
  );
  expect((await storedFeed(korvi, ws.projectId)).items).toHaveLength(25);
  await call(korvi, "main", "windows", "openWorkflowWindow", ws.workflowId, { mode: "preview", projectId: ws.projectId });
  await waitFor("the runtime dashboard", () =>
    korvi.evaluate<boolean>(ws.workflowLabel, `return document.querySelector("[data-testid=runtime-dashboard] button") !== null;`),
  );
  await call(korvi, "main", "windows", "openRegisterFeedWindow", { placement: "workstation", projectId: ws.projectId });
  await korvi.waitForWindow(label);
  await korvi.evaluate(label, `window.__errors = []; const original = console.error; console.error = (...a) => { window.__errors.push(a.map((x) => String(x && x.stack || x)).join(" ")); original(...a); }; window.addEventListener("error", (e) => window.__errors.push(String(e.message))); return null;`);
  await until("the feed's rows", () => shownSequences(korvi), (rows) => rows.length === 10).catch(async (error) => {
    const body = await korvi.evaluate<string>(label, `return location.pathname + " | " + document.body.textContent.slice(0, 600) + " | session " + localStorage.getItem("korvi.registerFeed.activeSession") + " | errors " + JSON.stringify(window.__errors);`);
    throw new Error(`${String(error)}; the page: ${body}`);
  });
  return ws;
}

function isVisible(korvi: Korvi, windowLabel: string): Promise<boolean> {
  return korvi.invoke<boolean>("main", "plugin:window|is_visible", { label: windowLabel });
}

describe("register feed window in the real program", () => {
  it("shows, selects, plays, edits, deletes and undoes registers as stored, and keeps a dragged width over a restart", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-feed-window-"));
    fs.mkdirSync(screenshots, { recursive: true });
    try {
      let projectId = "";
      await Korvi.with({ home }, async (korvi) => {
        await openMain(korvi);
        const ws = await feedWorkstation(korvi);
        projectId = ws.projectId;
        expect(await shownSequences(korvi)).toEqual([25, 24, 23, 22, 21, 20, 19, 18, 17, 16]);
        expect(await text(korvi, ".register-feed-count")).toBe("25 items");
        const pointer = await Pointer.of(korvi, label);

        // A click selects; Enter moves the video window's clock there and plays.
        await pointer.click(rowCell(20, ".register-feed-sequence"));
        await until("r20 selected", () => storedFeed(korvi, projectId), (feed) => feed.activeItemId === "r20").catch(async (error) => {
          await korvi.screenshot(label, path.join(screenshots, "debug.png"));
          const facts = await korvi.evaluate<string>(label, `const r = document.querySelector('[data-register-id="r20"] .register-feed-sequence').getBoundingClientRect(); return JSON.stringify({ r, w: innerWidth, h: innerHeight, active: document.activeElement && document.activeElement.className });`);
          const feedNow = await storedFeed(korvi, projectId);
          throw new Error(`${String(error)} ${facts} active=${feedNow.activeItemId} n=${feedNow.items.length} ${await korvi.evaluate<string>(label, "return localStorage.getItem(\"korvi.registerFeed.project.\" + arguments[0]).slice(0, 200);", projectId)}`);
        });
        await pointer.key("Return");
        const playing = await until(
          "the video at 40 s and playing",
          () => korvi.evaluate<{ time: number; paused: boolean }>(ws.videoLabel, `const v = document.querySelector("video"); return { time: v.currentTime, paused: v.paused };`),
          (video) => !video.paused && video.time >= 39.5 && video.time < 43,
        );
        expect(playing.paused).toBe(false);
        await korvi.evaluate(ws.videoLabel, `document.querySelector("video").pause(); return null;`);

        // Category: the list takes the focus; the arrow picks the next category.
        await pointer.activate();
        await pointer.click(rowCell(20, "[data-action-cell=category]"));
        await waitFor("the category list", async () => ((await text(korvi, ".register-feed-category-select")) !== null ? true : undefined));
        await korvi.screenshot(label, path.join(screenshots, "category-en.png"));
        // The list's keys: Down chooses the next category, Drive, and the list closes.
        await pointer.key("Down");
        let r20 = await until(
          "r20 a drive",
          async () => (await storedFeed(korvi, projectId)).items.find((item) => item.id === "r20")!,
          (item) => item.categoryName === "Drive",
        ).catch(async (error) => {
          await korvi.screenshot(label, path.join(screenshots, "debug.png"));
          throw error;
        });
        expect(r20.preClickTime).toBe(5);

        // Descriptors: the popover's chip removes Left from both lists.
        await pointer.click(rowCell(20, "[data-action-cell=descriptors]"));
        await waitFor("the popover", async () => ((await korvi.evaluate<boolean>(label, `return !!document.querySelector(".register-feed-popover .descriptor-chip");`)) ? true : undefined));
        await korvi.screenshot(label, path.join(screenshots, "descriptors-en.png"));
        await pointer.click(".register-feed-popover .descriptor-chip");
        r20 = await until(
          "Left removed",
          async () => (await storedFeed(korvi, projectId)).items.find((item) => item.id === "r20")!,
          (item) => item.descriptorIds.length === 0,
        );
        expect(r20.descriptorNames).toEqual([]);
        await pointer.key("Escape");

        // Notes: typed with a K in them, which stays text; Enter commits.
        await pointer.click(rowCell(20, "[data-action-cell=notes]"));
        await waitFor("the notes field", async () => ((await korvi.evaluate<boolean>(label, `return document.activeElement?.tagName === "TEXTAREA";`)) ? true : undefined));
        await pointer.type("kick out");
        await pointer.key("Return");
        r20 = await until(
          "the notes stored",
          async () => (await storedFeed(korvi, projectId)).items.find((item) => item.id === "r20")!,
          (item) => item.notes === "kick out",
        );
        expect((await storedFeed(korvi, projectId)).items).toHaveLength(25);

        // Delete asks first.
        await pointer.click(rowCell(19, ".register-feed-sequence"));
        await until("r19 selected", () => storedFeed(korvi, projectId), (feed) => feed.activeItemId === "r19");
        await pointer.key("Delete");
        await waitFor("the confirmation", async () => ((await korvi.evaluate<boolean>(label, `return !!document.querySelector("[role=dialog]");`)) ? true : undefined));
        await korvi.screenshot(label, path.join(screenshots, "delete-en.png"));
        await pointer.click(".confirm-dialog-confirm");
        await until("r19 gone", () => storedFeed(korvi, projectId), (feed) => !feed.items.some((item) => item.id === "r19"));

        // K on the table tags through the dashboard, which kept the edits made here.
        await pointer.click(rowCell(18, ".register-feed-sequence"));
        await pointer.key("k");
        const tagged = await until("the K tag", () => storedFeed(korvi, projectId), (feed) => feed.items.length === 25);
        expect(tagged.items.find((item) => item.id === "r20")).toMatchObject({ categoryName: "Drive", notes: "kick out", descriptorIds: [] });
        expect(tagged.items.some((item) => item.id === "r19")).toBe(false);
        await until("the count", () => text(korvi, ".register-feed-count"), (count) => count === "25 items");
        const newest = tagged.items.find((item) => !item.id.startsWith("r"))!;
        expect(newest.sequence).toBe(26);

        // Undo takes the newest register whatever is selected.
        await pointer.click(".register-feed-toolbar button[aria-label='Undo last clip']");
        await until("the K tag undone", () => storedFeed(korvi, projectId), (feed) => feed.items.length === 24 && !feed.items.some((item) => item.id === newest.id));

        // A dragged width is stored at once.
        const handle = await pointer.centre("[aria-label='Resize Category column']");
        await pointer.drag(handle, { x: handle.x + 60, y: handle.y });
        const widths = await until(
          "the stored width",
          () => korvi.evaluate<{ category: number } | null>(label, `return JSON.parse(localStorage.getItem("korvi.registerFeed.columnWidths"));`),
          (stored) => stored !== null && stored.category >= 215,
        );
        expect(widths!.category).toBeLessThanOrEqual(225);
        await korvi.screenshot(label, path.join(screenshots, "table-en.png"));
      });

      await Korvi.with({ home }, async (korvi) => {
        await openMain(korvi, "ru");
        await korvi.evaluate("main", `window.__korviAutomation.registry.liveTagging.writeProjectSession(arguments[0], null, {}); return null;`, projectId);
        await call(korvi, "main", "windows", "openRegisterFeedWindow", { projectId });
        await korvi.waitForWindow(label);
        await until("the rows again", () => shownSequences(korvi), (rows) => rows.length === 10);
        const width = await korvi.evaluate<string>(
          label,
          `return document.querySelector(".register-feed-header-row").style.gridTemplateColumns.split(" ")[3];`,
        );
        expect(Number.parseFloat(width)).toBeGreaterThanOrEqual(215);
        await korvi.screenshot(label, path.join(screenshots, "table-ru.png"));
        const pointer = await Pointer.of(korvi, label);
        await pointer.click(rowCell(20, "[data-action-cell=descriptors]"));
        await korvi.screenshot(label, path.join(screenshots, "descriptors-ru.png"));
        await pointer.key("Escape");
        await pointer.click(rowCell(18, ".register-feed-sequence"));
        await pointer.key("Delete");
        await waitFor("the confirmation", async () => ((await korvi.evaluate<boolean>(label, `return !!document.querySelector("[role=dialog]");`)) ? true : undefined));
        await korvi.screenshot(label, path.join(screenshots, "delete-ru.png"));
        await pointer.click(".confirm-dialog-cancel");
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });

  // The dashboard never came back: the matrix opened from the feed window, the feed window closed,
  // then the matrix closed, and the workflow window stayed hidden.
  it("brings the workflow window back on the matrix's Tag after the feed window that opened it has closed", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await feedWorkstation(korvi);
      const pointer = await Pointer.of(korvi, label);
      await pointer.click(".register-feed-toolbar button[aria-label='Open matrix analysis']");
      await korvi.waitForWindow("matrix-window");
      await until("the workflow window hidden", () => isVisible(korvi, ws.workflowLabel), (visible) => !visible).catch(async (error) => {
        const facts = await korvi.evaluate<string>("main", `return JSON.stringify({ visible: await window.__korviAutomation.invoke("plugin:window|is_visible", { label: arguments[0] }), all: await window.__korviAutomation.invoke("plugin:window|get_all_windows", {}), memory: localStorage.getItem("korvi.matrixWindow.replacedWorkflow"), session: localStorage.getItem("korvi.registerFeed.activeSession") });`, ws.workflowLabel);
        throw new Error(`${String(error)}: ${facts}`);
      });
      // Twice in a row: the open matrix is shown again, never ended (an end reaches main's page,
      // which brings the workflow window back), and the workflow window stays hidden.
      const memory = () => korvi.evaluate<string | null>("main", `return localStorage.getItem("korvi.matrixWindow.replacedWorkflow");`);
      const firstMemory = await until("the hidden workflow window remembered", memory, (value) => value !== null);
      await korvi.evaluate("matrix-window", `window.__firstMatrixPage = true; return null;`);
      await pointer.activate();
      await pointer.click(".register-feed-toolbar button[aria-label='Open matrix analysis']");
      const secondMemory = await until("the second Open matrix done", memory, (value) => value !== null && value !== firstMemory);
      expect(JSON.parse(secondMemory!)).toMatchObject({ workflowId: JSON.parse(firstMemory!).workflowId });
      expect(await korvi.evaluate<boolean>("matrix-window", `return window.__firstMatrixPage === true;`)).toBe(true);
      expect(await isVisible(korvi, ws.workflowLabel)).toBe(false);
      const labels = await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
      expect(labels.filter((name) => name === "matrix-window")).toHaveLength(1);

      await korvi.closeByUser(label);
      await waitFor("the feed window gone", async () => ((await korvi.windowsByLabel()).has(label) ? undefined : true));
      // Tag in the matrix: the matrix closes and the workflow window is back for tagging.
      const matrix = await Pointer.of(korvi, "matrix-window");
      await matrix.click("header button.matrix-button-primary");
      await until("the workflow window back", () => isVisible(korvi, ws.workflowLabel), (visible) => visible);
      await waitFor("the matrix gone", async () => ((await korvi.windowsByLabel()).has("matrix-window") ? undefined : true));
    });
  });

  // Two windows answered one navigation: with a matrix cell under review, D in the video window
  // started a review in the matrix and one in the feed window.
  it("reviews from the play cell, moves one row on D, and leaves a matrix cell's review to the matrix", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await feedWorkstation(korvi);
      await korvi.evaluate(
        "main",
        `window.__starts = [];
         const channel = new BroadcastChannel("korvi-clip-review");
         channel.onmessage = (event) => { if (event.data && event.data.type === "clip-review:start") window.__starts.push({ id: event.data.item.id, from: event.data.senderLabel }); };
         window.__startsChannel = channel; return null;`,
      );
      const starts = () => korvi.evaluate<{ id: string; from: string | null }[]>("main", `return window.__starts;`);
      const videoTime = () => korvi.evaluate<number>(ws.videoLabel, `return document.querySelector("video").currentTime;`);

      const pointer = await Pointer.of(korvi, label);
      await pointer.click(rowCell(22, ".register-feed-play"));
      await until("the review of r22", starts, (list) => list.length === 1);
      const inside = await until("the video inside r22's clip", videoTime, (time) => time >= 41.5 && time <= 46.5);
      expect(inside).toBeLessThanOrEqual(46.5);
      await korvi.screenshot(label, path.join(screenshots, "reviewing-en.png"));
      await pressKey(korvi, ws.videoLabel, "d");
      const afterD = await until("one review after D", starts, (list) => list.length >= 2);
      await new Promise((resolve) => setTimeout(resolve, 800));
      expect((await starts()).slice(1)).toEqual([{ id: "r21", from: label }]);
      expect(afterD[1].id).toBe("r21");

      // The matrix on the Shot / Left cell (r20, r10, r5), its first clip played from there.
      await pointer.activate();
      await pointer.click(".register-feed-toolbar button[aria-label='Open matrix analysis']");
      await korvi.waitForWindow("matrix-window");
      const matrix = await Pointer.of(korvi, "matrix-window");
      await waitFor("the matrix cell", async () =>
        (await korvi.evaluate<boolean>("matrix-window", `return !!document.querySelector(".matrix-count-filled");`)) ? true : undefined,
      );
      await matrix.click(".matrix-cell .matrix-count-filled");
      await waitFor("the cell's clips", async () =>
        (await korvi.evaluate<boolean>("matrix-window", `return !!document.querySelector("button.matrix-icon-button[aria-label='Play']");`)) ? true : undefined,
      );
      await korvi.screenshot("matrix-window", path.join(screenshots, "matrix-cell-en.png"));
      const before = (await starts()).length;
      await matrix.click("button.matrix-icon-button[aria-label='Play']");
      const fromMatrix = await until("the matrix's review", starts, (list) => list.length === before + 1);
      expect(fromMatrix.at(-1)!.from).toBe("matrix-window");
      await pressKey(korvi, ws.videoLabel, "d");
      await until("a review after D", starts, (list) => list.length >= before + 2);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const answers = (await starts()).slice(before + 1);
      expect(answers).toHaveLength(1);
      expect(answers[0].from).toBe("matrix-window");
      expect(["r20", "r10", "r5"]).toContain(answers[0].id);
    });
  });

  // Another project's feed shown and overwritten: while P was tagged, last week's game Q was
  // made active (the playlist window's matrix picker); each tag in P then replaced Q's feed in
  // the windows, and a click in P's feed window wrote P's registers under Q's key.
  it("keeps working for its own project after another project becomes active", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await feedWorkstation(korvi);
      const q = registers("q-last-week", "wq", "/videos/q.mp4", { categoryOptions: [{ id: "q-cat", name: "Shot", color: "#2563eb", preClickTime: 2, postClickTime: 2 }], descriptorOptions: [{ id: "q-left", name: "Left", color: "#fff" }] }).slice(0, 3);
      await korvi.evaluate(
        "main",
        `const { liveTagging } = window.__korviAutomation.registry;
         liveTagging.writeRegisterFeed(arguments[0], null, [], [], "q-last-week");
         liveTagging.writeProjectSession("q-last-week", null, { videoPath: "/videos/q.mp4", videoFilename: "q.mp4" });
         return null;`,
        q.map((item) => ({ ...item, id: `q-${item.id}` })),
      );
      await pressKey(korvi, ws.workflowLabel, "k");
      await until("P's new tag in P's feed window", () => text(korvi, ".register-feed-count"), (count) => count === "26 items");
      expect((await shownSequences(korvi))[0]).toBe(26);
      const pointer = await Pointer.of(korvi, label);
      await pointer.click(rowCell(22, ".register-feed-sequence"));
      await until("r22 selected in P", () => storedFeed(korvi, ws.projectId), (feed) => feed.activeItemId === "r22");
      const qFeed = await storedFeed(korvi, "q-last-week");
      expect(qFeed.items.map((item) => item.id)).toEqual(["q-r25", "q-r24", "q-r23"]);
    });
  });

  it("exports the selected register's clip: a cancelled folder, an empty name, then an MP4 of the clip's length", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      await feedWorkstation(korvi);
      const exports = path.join(korvi.home, "Exports");
      fs.mkdirSync(exports, { recursive: true });
      const pointer = await Pointer.of(korvi, label);
      await pointer.click(rowCell(20, ".register-feed-sequence"));

      await pointer.click(".register-feed-toolbar button[aria-label='Export Video']");
      await pickFolderInDialog(null);
      await until("the cancelled status", () => text(korvi, ".register-feed-status"), (status) => status === "Export cancelled.");

      await pointer.activate();
      await pointer.click(".register-feed-toolbar button[aria-label='Export Video']");
      await pickFolderInDialog(exports);
      await waitFor("the export dialog", async () => ((await text(korvi, ".export-dialog-title")) === "Shot #20" ? true : undefined));
      expect(await korvi.evaluate<string>(label, `return document.querySelector(".export-dialog-input").value;`)).toBe("Shot #20.mp4");
      await pointer.activate();
      await pointer.key("ctrl+a", "BackSpace", "Return");
      await until("the name's error", () => text(korvi, ".export-dialog-error"), (error) => error === "Enter a file name.");
      await korvi.screenshot(label, path.join(screenshots, "export-dialog-en.png"));
      await pointer.type("drive twenty");
      await pointer.key("Return");
      await until("the export's end", () => text(korvi, ".register-feed-status"), (status) => status === "Export completed" || (status ?? "").startsWith("Export failed"));
      expect(await text(korvi, ".register-feed-status")).toBe("Export completed");
      const output = path.join(exports, "drive twenty.mp4");
      const probe = JSON.parse(await run("ffprobe", ["-v", "error", "-show_entries", "format=duration", "-of", "json", output])) as { format: { duration: string } };
      // r20 at 40 s with 2 s before and after.
      expect(Number(probe.format.duration)).toBeGreaterThan(3.5);
      expect(Number(probe.format.duration)).toBeLessThan(4.6);
    });
  });
});

