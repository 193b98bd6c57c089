import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";

const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-dialog-shots");

async function windowTitled(title: string): Promise<string | undefined> {
  const ids = (await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]).catch(() => "")).split("\n");
  return ids.find(Boolean);
}

describe("the open dialog's video filter", () => {
  // Fault guarded: GTK compared the filter's patterns by case, so a camera's GAME01.MP4 was not
  // listed under "Video" and could not be picked.
  it("lists a camera's upper-case file name and picks it", async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-videos-"));
    try {
      const video = await makeClip(path.join(folder, "GAME01.MP4"), 1);
      fs.writeFileSync(path.join(folder, "notes.txt"), "not a video");
      await Korvi.with({}, async (korvi) => {
        await korvi.evaluate(
          "launcher",
          `window.__picked = window.__korviAutomation.invoke("plugin:dialog|open", {
             title: "Select basketball video", multiple: false, directory: false, defaultPath: arguments[0],
             filters: [{ name: "Video", extensions: ["mp4", "mov", "webm"] }],
           }).then((value) => ({ value }), (error) => ({ error: String(error) }));
           return null;`,
          folder,
        );
        const dialog = await waitFor("the open dialog", () => windowTitled("Select basketball video"));
        await run("xdotool", ["windowactivate", "--sync", dialog!]);
        // The folder's listing loads after the dialog shows.
        await new Promise((resolve) => setTimeout(resolve, 1000));
        fs.mkdirSync(shots, { recursive: true });
        await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0", "-frames:v", "1", path.join(shots, "video-dialog.png")]);
        // Only the video is listed: the first row is it.
        await run("xdotool", ["key", "--clearmodifiers", "Down"]);
        await run("xdotool", ["key", "--clearmodifiers", "Return"]);
        await waitFor("the dialog to close", async () => !(await windowTitled("Select basketball video")));
        const picked = await korvi.evaluate<{ value?: unknown; error?: string }>("launcher", "return window.__picked;");
        expect(picked).toEqual({ value: video });
      });
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});
