import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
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

// Answers the program's folder dialog as a user would: the path typed into its location field.
export async function screenGrab(file: string): Promise<void> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0", "-frames:v", "1", file]);
}

async function pickFolderInDialog(folder: string | null): Promise<void> {
  const dialog = await waitFor("the folder dialog", async () =>
    (await run("xdotool", ["search", "--onlyvisible", "--name", "^Select export folder$"]).catch(() => "")).split("\n")[0],
  );
  await run("xdotool", ["windowactivate", "--sync", dialog]);
  if (folder === null) {
    await run("xdotool", ["key", "Escape"]);
    return;
  }
  // Out of the Recent view first (the sidebar's Home): there the typed path is not taken.
  await run("xdotool", ["mousemove", "--window", dialog, "56", "78", "click", "1"]);
  await new Promise((resolve) => setTimeout(resolve, 700));
  await run("xdotool", ["key", "ctrl+l"]);
  await run("xdotool", ["type", "--delay", "15", folder]);
  await new Promise((resolve) => setTimeout(resolve, 500));
  await screenGrab(path.join(shots, "folder-dialog.png"));
  await run("xdotool", ["key", "Return"]);
}

// A presentation as the presentations store keeps it: one list of the given clips.
function onePresentation(clipPaths: string[], cards: unknown[] = []) {
  const clips = clipPaths.map((videoPath, index) => ({
    clipId: `c${index}`,
    registerId: `r${index}`,
    projectId: null,
    workflowId: null,
    videoPath,
    timestampSeconds: 2,
    clipStartSeconds: 1,
    clipEndSeconds: 3,
    durationSeconds: 2,
    categoryName: "Drive",
    categoryColor: null,
    descriptorNames: [],
    isVisible: true,
    orderIndex: index + 1,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: `Drive #${index + 1}`,
    clipColor: "blue",
    notes: "",
  }));
  const items = [
    ...cards,
    ...clips.map((clip, index) => ({ type: "clip", id: `L1:clip:${clip.clipId}`, listId: "L1", clipId: clip.clipId, orderIndex: cards.length + index + 1 })),
  ];
  return {
    presentationId: "P1",
    name: "Scouting",
    projectId: null,
    storageLocation: "",
    clips,
    lists: [{ listId: "L1", presentationId: "P1", name: "Attack", orderIndex: 1, clipIds: clips.map((clip) => clip.clipId), items }],
    activeListId: "L1",
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
  };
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
