import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { assetUrl, makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";

// Plays a local file in a <video> of the launcher's page and seeks it; answers the time read back,
// or the error the element reported.
const playAndSeek = `
  const [url, seekTo] = arguments;
  const video = document.createElement("video");
  video.muted = true;
  document.body.appendChild(video);
  const outcome = await new Promise((resolve) => {
    video.addEventListener("loadedmetadata", () => {
      video.addEventListener("seeked", () => resolve({ time: video.currentTime, duration: video.duration }), { once: true });
      video.currentTime = seekTo;
    }, { once: true });
    video.addEventListener("error", () => resolve({ error: video.error ? video.error.code : -1 }), { once: true });
    video.src = url;
    video.load();
  });
  video.remove();
  return outcome;`;

const fetchStatus = `
  const [url] = arguments;
  try {
    const response = await fetch(url, { headers: { Range: "bytes=0-99" } });
    return { status: response.status, range: response.headers.get("Content-Range") };
  } catch (error) {
    return { status: 0, error: String(error) };
  }`;

describe("local files", () => {
  it("plays and seeks a video below the home folder", async () => {
    await Korvi.with({}, async (korvi) => {
      const clip = await makeClip(path.join(korvi.home, "Videos", "game one.mp4"));
      const seek = await korvi.evaluate<{ time: number; duration: number }>("launcher", playAndSeek, assetUrl(clip), 7);
      expect(seek.time).toBeCloseTo(7, 1);
      expect(seek.duration).toBeGreaterThan(9.5);
      const size = fs.statSync(clip).size;
      expect(await korvi.evaluate("launcher", fetchStatus, assetUrl(clip))).toEqual({
        status: 206,
        range: `bytes 0-99/${size}`,
      });
    });
  });

  it("refuses a file outside the home folder until the user picks it in the open dialog", async () => {
    const outside = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-outside-"));
    try {
      await Korvi.with({}, async (korvi) => {
        const clip = await makeClip(path.join(outside, "scouting.mp4"), 3);
        const before = await korvi.evaluate<{ status: number }>("launcher", fetchStatus, assetUrl(clip));
        expect(before.status === 403 || before.status === 0).toBe(true);
        expect(await korvi.evaluate("launcher", playAndSeek, assetUrl(clip), 1)).toHaveProperty("error");

        // Open the dialog from the page, then pick the file as a user would: type its path.
        await korvi.evaluate(
          "launcher",
          `window.__picked = window.__FRAMEWORK_IPC__.post({ key: window.__FRAMEWORK_IPC__.key, cmd: "plugin:dialog|open",
             payload: JSON.stringify({ title: "Open Video", defaultPath: arguments[0] }) }); return true;`,
          outside,
        );
        const dialog = await waitFor("the open dialog", async () =>
          (await run("xdotool", ["search", "--onlyvisible", "--name", "^Open Video$"]).catch(() => "")).split("\n")[0],
        );
        await run("xdotool", ["windowactivate", "--sync", dialog]);
        await run("xdotool", ["key", "ctrl+l"]);
        await run("xdotool", ["type", "--delay", "20", path.basename(clip)]);
        await run("xdotool", ["key", "Return"]);
        const picked = await korvi.evaluate<string>("launcher", "return JSON.parse(await window.__picked).value;");
        expect(picked).toBe(clip);

        const after = await korvi.evaluate<{ status: number }>("launcher", fetchStatus, assetUrl(clip));
        expect(after.status).toBe(206);
        const seek = await korvi.evaluate<{ time: number }>("launcher", playAndSeek, assetUrl(clip), 2);
        expect(seek.time).toBeCloseTo(2, 1);
      });
    } finally {
      fs.rmSync(outside, { recursive: true, force: true });
    }
  });
});
