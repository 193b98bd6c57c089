import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { pickFolderInDialog as pickFolder } from "./harness/folderDialog";
import { makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";

const shots = process.env.KORVI_E2E_SHOTS ?? path.join(process.env.TMPDIR ?? "/tmp", "korvi-export-shots");
const elementKey = "element-6066-11e4-a52e-4f735466cecf";
const settingsLabel = "video-export-settings-window";

// Clicks the element the CSS selector finds in the window's page, as the user's pointer would.
async function click(korvi: Korvi, label: string, selector: string): Promise<void> {
  const handle = await korvi.waitForWindow(label);
  const session = korvi.session!;
  await session.switchToWindow(handle);
  const element = (await waitFor(`${selector} in ${label}`, async () => {
    const found = (await session.findElements("css selector", selector)) as Array<Record<string, string>>;
    return found[0];
  })) as Record<string, string>;
  await session.elementClick(element[elementKey]);
}

async function probe(file: string): Promise<{ width: number; height: number; rate: string; audio: number; duration: number }> {
  const out = JSON.parse(
    await run("ffprobe", ["-v", "error", "-show_entries", "stream=codec_type,width,height,r_frame_rate:format=duration", "-of", "json", file]),
  ) as { streams: Array<{ codec_type: string; width?: number; height?: number; r_frame_rate?: string }>; format: { duration: string } };
  const video = out.streams.find((stream) => stream.codec_type === "video")!;
  return {
    width: video.width!,
    height: video.height!,
    rate: video.r_frame_rate!,
    audio: out.streams.filter((stream) => stream.codec_type === "audio").length,
    duration: Number(out.format.duration),
  };
}

function pickFolderInDialog(folder: string | null, title = "Select export folder"): Promise<void> {
  return pickFolder(folder, title, path.join(shots, "folder-dialog.png"));
}

interface ListSpec {
  name: string;
  // Source videos, one clip each (1 s to 3 s unless given).
  sources: string[];
  clipRange?: [number, number];
  // A title card placed after this list in the presentation.
  cardAfter?: { backgroundImage?: string | null; durationMs?: number };
}

// A presentation as the presentations store keeps it, lists in order with their cards between.
function presentationOf(specs: ListSpec[], name = "Scouting") {
  const clips: Array<Record<string, unknown>> = [];
  let structure = 0;
  const lists = specs.map((spec, listIndex) => {
    const listId = `L${listIndex + 1}`;
    const orderIndex = ++structure;
    const items: Array<Record<string, unknown>> = spec.sources.map((videoPath, index) => {
      const clipId = `${listId}-c${index + 1}`;
      clips.push({
        clipId,
        registerId: `r-${clipId}`,
        projectId: null,
        workflowId: null,
        videoPath,
        timestampSeconds: 2,
        clipStartSeconds: spec.clipRange?.[0] ?? 1,
        clipEndSeconds: spec.clipRange?.[1] ?? 3,
        durationSeconds: (spec.clipRange?.[1] ?? 3) - (spec.clipRange?.[0] ?? 1),
        categoryName: "Drive",
        categoryColor: null,
        descriptorNames: [],
        isVisible: index % 2 === 0,
        orderIndex: clips.length + 1,
        addedAt: "2026-01-01T00:00:00.000Z",
        clipName: `${spec.name} ${index + 1}`,
        clipColor: "blue",
        notes: "",
      });
      return { type: "clip", id: `${listId}:clip:${clipId}`, listId, clipId, orderIndex: index + 1 };
    });
    if (spec.cardAfter) {
      items.push({
        type: "title_card",
        id: `card-${listId}`,
        listId,
        orderIndex: items.length + 1,
        placement: "structure",
        structureOrderIndex: ++structure,
        name: "Second half",
        durationMs: spec.cardAfter.durationMs ?? 1000,
        backgroundColor: "#1e3a8a",
        backgroundImage: spec.cardAfter.backgroundImage ?? null,
        layers: [{ type: "text", id: "t1", x: 120, y: 140, width: 400, height: 80, rotation: 0, opacity: 1, zIndex: 1, text: "Second half", fontSize: 42, fontFamily: "Inter, Arial, sans-serif", color: "#ffffff", align: "center" }],
      });
    }
    return { listId, presentationId: "P1", name: spec.name, orderIndex, clipIds: items.filter((item) => item.type === "clip").map((item) => item.clipId), items };
  });
  return { presentationId: "P1", name, projectId: null, storageLocation: "", clips, lists, activeListId: "L1", createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-01T00:00:00.000Z" };
}

function onePresentation(sources: string[]) {
  return presentationOf([{ name: "Attack", sources }]);
}

const playlistLabel = "playlist-window";

// The presentation becomes the active one of the shared store, then the playlist window shows it.
async function openPlaylistWith(korvi: Korvi, presentation: unknown): Promise<void> {
  await korvi.evaluate(
    "launcher",
    `localStorage.setItem("korvi.presentations.snapshot", JSON.stringify({ presentations: [arguments[0]], updatedAt: new Date().toISOString() }));
     localStorage.setItem("korvi.presentations.active", JSON.stringify({ presentationId: arguments[0].presentationId, projectId: null }));
     await window.__korviAutomation.registry.windows.openPlaylistWindow(); return null;`,
    presentation as Record<string, unknown>,
  );
  await korvi.xWindowId(playlistLabel);
  await waitFor("the playlist page", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.playlist-toolbar');"));
}

async function statusText(korvi: Korvi): Promise<string> {
  return korvi.inWindow<string>(playlistLabel, "const s = document.querySelector('.playlist-status'); return s ? s.textContent : '';");
}

// An export on a slow machine can take minutes; a failure names every status seen on the way.
async function waitForStatus(korvi: Korvi, done: (text: string) => boolean): Promise<string> {
  const seen: string[] = [];
  try {
    return await waitFor("the status line", async () => {
      const text = await statusText(korvi);
      if (seen[seen.length - 1] !== text) seen.push(text);
      return done(text) ? text : undefined;
    }, 240_000, 200);
  } catch (error) {
    const jobs = await korvi.evaluate<string>("launcher", "return localStorage.getItem('korvi.export.jobs');").catch((cause) => String(cause));
    throw new Error(`${String(error)}; statuses seen: ${JSON.stringify(seen)}; stored jobs: ${String(jobs).slice(0, 2000)}`);
  }
}

async function produce(korvi: Korvi, item: number): Promise<void> {
  await click(korvi, playlistLabel, "button[aria-label='Produce presentation']");
  await click(korvi, playlistLabel, `.produce-menu-item:nth-child(${item})`);
}

// Replaces the dialog's file name as typed by the user, then presses the key given.
async function typeFileName(korvi: Korvi, text: string, key = ""): Promise<void> {
  const session = korvi.session!;
  await session.switchToWindow(await korvi.waitForWindow(playlistLabel));
  const [field] = (await session.findElements("css selector", ".export-dialog-input")) as Array<Record<string, string>>;
  await session.elementClear(field[elementKey]);
  await session.elementSendKeys(field[elementKey], text + key);
}

describe("export settings and single-clip export in the real program", () => {
  it("stores the settings saved in the window, and the next export's file follows them", async () => {
    await Korvi.with({}, async (korvi) => {
      const clip = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 6);
      const exports = path.join(korvi.home, "Exports");
      fs.mkdirSync(exports);

      await korvi.evaluate("launcher", "await window.__korviAutomation.registry.windows.openVideoExportSettingsWindow(); return null;");
      await korvi.xWindowId(settingsLabel);
      await waitFor("the settings page", () => korvi.inWindow<boolean>(settingsLabel, "return !!document.querySelector('.video-export-save');"));
      expect(await korvi.inWindow(settingsLabel, "return document.title;")).toBe("Video Export Settings");
      await korvi.screenshot(settingsLabel, path.join(shots, "settings-general-en.png"));

      await click(korvi, settingsLabel, "select option[value='854 x 480']");
      await click(korvi, settingsLabel, ".video-export-columns .video-export-field:nth-child(2) select option[value='30']");
      await click(korvi, settingsLabel, ".video-export-tab:nth-child(2)");
      await click(korvi, settingsLabel, ".video-export-switch");
      await korvi.screenshot(settingsLabel, path.join(shots, "settings-audio-en.png"));
      await click(korvi, settingsLabel, ".video-export-tab:nth-child(3)");
      await click(korvi, settingsLabel, "input[name='text-position']:not(:checked)");
      await korvi.screenshot(settingsLabel, path.join(shots, "settings-text-en.png"));
      // The window closes on Save, so the click's own answer may find it gone.
      await click(korvi, settingsLabel, ".video-export-save").catch((error: unknown) => {
        if (!String(error).includes("no such window")) throw error;
      });

      await waitFor("the settings window to close", async () => !(await korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows")).includes(settingsLabel));
      const stored = JSON.parse(await korvi.evaluate<string>("launcher", "return localStorage.getItem('korvi.export.settings');"));
      expect(stored).toMatchObject({ resolution: "854 x 480", fps: "30", exportAudio: false, textPosition: "top" });

      // The folder comes from the real dialog; the export reads the stored settings.
      await korvi.evaluate("launcher", "window.__folder = window.__korviAutomation.registry.export.pickSingleClipExportFolder(); return null;");
      await pickFolderInDialog(exports);
      const folder = await korvi.evaluate<string | null>("launcher", "return await window.__folder;");
      expect(folder).toBe(exports);
      const presentation = onePresentation([clip]);
      const result = await korvi.evaluate<{ outputPath: string; status: string }>(
        "launcher",
        `const [presentation, folder] = arguments;
         const run = await window.__korviAutomation.registry.export.runSingleClipExport({
           presentation, listId: "L1", clip: presentation.clips[0], outputFolder: folder, outputName: "Drive one" });
         return { outputPath: run.outputPath, status: run.job.status };`,
        presentation,
        folder,
      );
      expect(result).toEqual({ outputPath: path.join(exports, "Drive one.mp4"), status: "completed" });
      const file = await probe(result.outputPath);
      expect(file).toMatchObject({ width: 854, height: 480, rate: "30/1", audio: 0 });
      expect(file.duration).toBeGreaterThan(1.8);
      expect(fs.readdirSync(exports)).toEqual(["Drive one.mp4"]);

      // Reopened, the window shows what was stored; in Russian its title follows.
      await korvi.evaluate("launcher", "localStorage.setItem('korvi.language', 'ru'); await window.__korviAutomation.registry.windows.openVideoExportSettingsWindow(); return null;");
      await waitFor("the settings page again", () => korvi.inWindow<boolean>(settingsLabel, "return !!document.querySelector('.video-export-save');"));
      expect(await korvi.inWindow(settingsLabel, "return document.querySelector('select').value;")).toBe("854 x 480");
      expect(await korvi.inWindow(settingsLabel, "return document.title;")).toBe(await korvi.inWindow(settingsLabel, "return document.querySelector('h1').textContent;"));
      expect(await korvi.inWindow(settingsLabel, "return document.title;")).not.toBe("Video Export Settings");
      await korvi.screenshot(settingsLabel, path.join(shots, "settings-general-ru.png"));
    });
  });
});

describe("the produce menu in the real program", () => {
  it("exports a list, all lists as one file with the card, and each list with names that never repeat", async () => {
    await Korvi.with({}, async (korvi) => {
      const videos = path.join(korvi.home, "Videos");
      const game = await makeClip(path.join(videos, "game.mp4"), 6);
      const second = await makeClip(path.join(videos, "second.mp4"), 6);
      const exports = path.join(korvi.home, "Exports");
      fs.mkdirSync(exports);
      const presentation = presentationOf([
        { name: "Defence", sources: [game, second], cardAfter: {} },
        { name: "Defence", sources: [second] },
        { name: "Defence 2", sources: [game] },
      ]);
      await openPlaylistWith(korvi, presentation);

      await click(korvi, playlistLabel, "button[aria-label='Produce presentation']");
      await waitFor("the menu", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.produce-menu');"));
      await korvi.screenshot(playlistLabel, path.join(shots, "produce-menu-en.png"));
      await click(korvi, playlistLabel, ".produce-menu-item:nth-child(2)");
      await pickFolderInDialog(exports);
      await waitFor("the produce dialog", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog');"));
      expect(await korvi.inWindow(playlistLabel, "return document.activeElement && document.activeElement.value;")).toBe("Defence.mp4");
      await typeFileName(korvi, "a:b", "\uE007");
      await waitFor("the name's error", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-error');"));
      await korvi.screenshot(playlistLabel, path.join(shots, "produce-dialog-error-en.png"));
      await typeFileName(korvi, "Game 1", "\uE007");
      const rendering = await statusText(korvi);
      expect(rendering).toBe("Export job created / Rendering");
      expect(await waitForStatus(korvi, (text) => text !== rendering)).toBe("Export job completed");
      // Both clips, the hidden one too.
      expect((await probe(path.join(exports, "Game 1.mp4"))).duration).toBeGreaterThan(3.8);

      await produce(korvi, 4);
      await pickFolderInDialog(exports);
      await waitFor("the produce dialog", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-input');"));
      expect(await korvi.inWindow(playlistLabel, "return document.querySelector('.export-dialog-input').value;")).toBe("Scouting.mp4");
      await click(korvi, playlistLabel, ".export-dialog-confirm");
      expect(await waitForStatus(korvi, (text) => text.startsWith("Export job c") && text !== "Export job created / Rendering")).toBe("Export job completed");
      // Four clips of 2 s and the card of 1 s between the lists.
      expect((await probe(path.join(exports, "Scouting.mp4"))).duration).toBeGreaterThan(8.8);

      await produce(korvi, 3);
      await pickFolderInDialog(exports);
      await waitFor("the output preview", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-preview');"));
      expect(await korvi.inWindow(playlistLabel, "return [...document.querySelectorAll('.export-dialog-preview-name')].map((e) => e.textContent);")).toEqual([
        "Defence.mp4",
        "Defence 2.mp4",
        "Defence 2 2.mp4",
      ]);
      await korvi.screenshot(playlistLabel, path.join(shots, "produce-preview-en.png"));
      await click(korvi, playlistLabel, ".export-dialog-confirm");
      expect(await waitForStatus(korvi, (text) => text !== "Export jobs created / Rendering")).toBe("Export jobs completed");
      expect(fs.readdirSync(exports).sort()).toEqual(["Defence 2 2.mp4", "Defence 2.mp4", "Defence.mp4", "Game 1.mp4", "Scouting.mp4"]);
      const jobs = JSON.parse(await korvi.evaluate<string>("launcher", "return localStorage.getItem('korvi.export.jobs');")) as { jobs: Array<{ status: string; mode: string }> };
      expect(jobs.jobs.map((job) => job.status)).toEqual(["completed", "completed", "completed", "completed", "completed"]);

      // A cancelled folder dialog opens no dialog.
      await produce(korvi, 2);
      await pickFolderInDialog(null);
      expect(await waitForStatus(korvi, (text) => text === "Export cancelled.")).toBe("Export cancelled.");
      expect(await korvi.inWindow(playlistLabel, "return !!document.querySelector('.export-dialog');")).toBe(false);

      // A deleted source: FFmpeg's whole log in a status line that scrolls under the toolbar.
      fs.rmSync(second);
      const toolbarTop = await korvi.inWindow<number>(playlistLabel, "return document.querySelector('.playlist-toolbar').getBoundingClientRect().top;");
      await produce(korvi, 2);
      await pickFolderInDialog(exports);
      await waitFor("the produce dialog", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-input');"));
      await typeFileName(korvi, "Broken", "\uE007");
      const failure = await waitForStatus(korvi, (text) => text.startsWith("Export job failed: "));
      expect(failure).toContain(second);
      // However long the text, the line keeps a few lines' height and scrolls.
      expect(await korvi.inWindow(playlistLabel, "const s = document.querySelector('.playlist-status'); return getComputedStyle(s).overflowY;")).toBe("auto");
      expect(await korvi.inWindow<number>(playlistLabel, "const s = document.querySelector('.playlist-status'); return s.clientHeight / parseFloat(getComputedStyle(s).fontSize);")).toBeLessThan(4.5);
      expect(await korvi.inWindow<number>(playlistLabel, "return document.querySelector('.playlist-toolbar').getBoundingClientRect().top;")).toBe(toolbarTop);
      expect(fs.existsSync(path.join(exports, "Broken.mp4"))).toBe(false);
      await korvi.screenshot(playlistLabel, path.join(shots, "produce-failure-en.png"));

      // The same menu in Russian; run and file-name texts stay English.
      await korvi.evaluate("launcher", "localStorage.setItem('korvi.language', 'ru'); new BroadcastChannel('korvi.language').postMessage('ru'); return null;");
      await waitFor("the Russian page", async () => (await korvi.inWindow<string>(playlistLabel, "return document.querySelector('.playlist-toolbar button').getAttribute('aria-label');")) !== "Produce presentation");
      await click(korvi, playlistLabel, ".playlist-toolbar button");
      await waitFor("the menu", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.produce-menu');"));
      await korvi.screenshot(playlistLabel, path.join(shots, "produce-menu-ru.png"));
      await click(korvi, playlistLabel, ".produce-menu-item:nth-child(3)");
      await pickFolderInDialog(exports, "Выберите папку для экспорта");
      await waitFor("the output preview", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-preview');"));
      await korvi.screenshot(playlistLabel, path.join(shots, "produce-preview-ru.png"));
      await click(korvi, playlistLabel, ".export-dialog-cancel");
    });
  });
});

describe("exports that fail or take long in the real program", () => {
  it("shows a missing FFmpeg for the selected clip and leaves no file", async () => {
    // The program's search path holds the tools the test drives it with, and no FFmpeg.
    const tools = fs.mkdtempSync(path.join(process.env.TMPDIR ?? "/tmp", "korvi-e2e-tools-"));
    for (const tool of ["xdotool", "xprop"]) fs.symlinkSync(`/usr/bin/${tool}`, path.join(tools, tool));
    await Korvi.with({ env: { PATH: tools } }, async (korvi) => {
      const game = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 4);
      const exports = path.join(korvi.home, "Exports");
      fs.mkdirSync(exports);
      await openPlaylistWith(korvi, presentationOf([{ name: "Attack", sources: [game, game] }]));
      await click(korvi, playlistLabel, "button[aria-label='Produce presentation']");
      expect(await korvi.inWindow(playlistLabel, "return document.querySelector('.produce-menu-item').disabled;")).toBe(true);
      await click(korvi, playlistLabel, "[data-clip-id='L1-c2']");
      await click(korvi, playlistLabel, "button[aria-label='Produce presentation']");
      await click(korvi, playlistLabel, ".produce-menu-item:nth-child(1)");
      await pickFolderInDialog(exports);
      await waitFor("the clip dialog", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-input');"));
      expect(await korvi.inWindow(playlistLabel, "return document.querySelector('.export-dialog-title').textContent;")).toBe("Attack 2");
      expect(await korvi.inWindow(playlistLabel, "return document.querySelector('.export-dialog-input').value;")).toBe("Attack 2.mp4");
      await korvi.screenshot(playlistLabel, path.join(shots, "single-clip-dialog-en.png"));
      await click(korvi, playlistLabel, ".export-dialog-confirm");
      expect(await waitForStatus(korvi, (text) => text.startsWith("Export job failed"))).toBe(
        "Export job failed: FFmpeg was not found. Install ffmpeg or set FFMPEG_PATH to the ffmpeg binary.",
      );
      expect(fs.readdirSync(exports)).toEqual([]);
    }).finally(() => fs.rmSync(tools, { recursive: true, force: true }));
  });

  it("keeps the pages working through a long export, runs a second onto the same name in turn, and leaves the storage writable after a large card photo", async () => {
    await Korvi.with({}, async (korvi) => {
      const videos = path.join(korvi.home, "Videos");
      const long = await makeClip(path.join(videos, "long.mp4"), 24);
      // A photo of about 1 MB as the card's background, stored as a data URL like the editor's.
      const photoFile = path.join(videos, "photo.png");
      await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "nullsrc=s=600x580,geq=random(1)*255:random(2)*255:128", "-frames:v", "1", photoFile]);
      const photo = `data:image/png;base64,${fs.readFileSync(photoFile).toString("base64")}`;
      expect(photo.length).toBeGreaterThan(1_000_000);
      const exports = path.join(korvi.home, "Exports");
      fs.mkdirSync(exports);
      await openPlaylistWith(korvi, presentationOf([{ name: "Attack", sources: [long], clipRange: [0, 24], cardAfter: { backgroundImage: photo } }]));

      await produce(korvi, 2);
      await pickFolderInDialog(exports);
      await waitFor("the produce dialog", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-input');"));
      await korvi.evaluate("launcher", "window.__ticks = 0; window.__ticker = setInterval(() => window.__ticks++, 50); return null;");
      await click(korvi, playlistLabel, ".export-dialog-confirm");
      expect(await statusText(korvi)).toBe("Export job created / Rendering");

      // Meanwhile: a second export onto the same name, and a window opened from another page.
      await produce(korvi, 2);
      await korvi.evaluate("launcher", "window.__opened = window.__korviAutomation.registry.windows.openVideoExportSettingsWindow().then(() => Date.now()); return null;");
      await new Promise((resolve) => setTimeout(resolve, 1000));
      expect(await korvi.evaluate<number>("launcher", "return window.__ticks;")).toBeGreaterThan(10);
      expect(await statusText(korvi)).toBe("Export job created / Rendering");
      expect(await korvi.evaluate("launcher", "return document.visibilityState;")).toBeTruthy();

      // The folder dialog asked for meanwhile appears once the first export has ended.
      await pickFolderInDialog(exports);
      expect(await statusText(korvi)).toBe("Export job completed");
      const firstSize = fs.statSync(path.join(exports, "Attack.mp4")).size;
      await waitFor("the second dialog", () => korvi.inWindow<boolean>(playlistLabel, "return !!document.querySelector('.export-dialog-input');"));
      await click(korvi, playlistLabel, ".export-dialog-confirm");
      expect(await statusText(korvi)).toBe("Export job created / Rendering");
      await waitForStatus(korvi, (text) => text === "Export job completed");
      await korvi.waitForWindow(settingsLabel);
      expect(await korvi.evaluate<number>("launcher", "return typeof (await window.__opened);")).toBe("number");
      expect(fs.readdirSync(exports)).toEqual(["Attack.mp4"]);
      expect(fs.statSync(path.join(exports, "Attack.mp4")).size).toBeGreaterThan(firstSize / 2);
      const file = await probe(path.join(exports, "Attack.mp4"));
      expect(file.duration).toBeGreaterThan(24.5);

      const jobs = JSON.parse(await korvi.evaluate<string>("launcher", "return localStorage.getItem('korvi.export.jobs');")) as { jobs: Array<{ status: string }> };
      expect(jobs.jobs.map((job) => job.status)).toEqual(["completed", "completed"]);
      expect(JSON.stringify(jobs).length).toBeLessThan(20_000);
      // The stores still write after the exports: the playlist, and another megabyte.
      const playlist = await korvi.evaluate<string>(
        "launcher",
        `const active = window.__korviAutomation.registry.presentations.getActivePresentation();
         window.__korviAutomation.registry.playlist.replacePlaylistClips(active.clips, null);
         return localStorage.getItem("korvi.playlist.snapshot");`,
      );
      expect(playlist).toContain("L1-c1");
      const landed = await korvi.evaluate<boolean>(
        "launcher",
        `const big = "x".repeat(1_000_000);
         localStorage.setItem("korvi.e2e.probe", big);
         const ok = localStorage.getItem("korvi.e2e.probe") === big;
         localStorage.removeItem("korvi.e2e.probe");
         return ok;`,
      );
      expect(landed).toBe(true);
    });
  }, 600_000);
});
