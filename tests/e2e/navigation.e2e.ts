import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi, korviBinary } from "./harness/korvi";
import { run, startProcess, waitFor } from "./harness/processes";

// Windows stay on the program's pages: no drop, link, script or frame brings in another document.

const dragSource = path.join(path.dirname(korviBinary), "korvi_drag_source");
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// A page that, shown with the rights of a window, would read a private file and report it.
function hostilePage(home: string): string {
  fs.mkdirSync(path.join(home, ".ssh"), { recursive: true });
  fs.writeFileSync(path.join(home, ".ssh", "id_rsa"), "PRIVATE KEY");
  const file = path.join(home, "Downloads", "game-notes.html");
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(
    file,
    `<!doctype html><title>hostile</title><script>
      fetch("asset://localhost/" + encodeURIComponent(${JSON.stringify(path.join(home, ".ssh", "id_rsa"))}))
        .then((r) => r.text()).then((t) => { document.title = "read:" + t; parent.postMessage("read:" + t, "*"); },
                                     () => parent.postMessage("loaded", "*"));
      parent.postMessage("loaded", "*");
    </script>`,
  );
  return file;
}

async function pageOf(korvi: Korvi): Promise<{ href: string; ipc: boolean }> {
  return korvi.inWindow("launcher", "return { href: location.href, ipc: !!window.__FRAMEWORK_IPC__ };");
}

describe("navigation", () => {
  // A file dragged onto a window used to replace the program's page; an HTML file then read the
  // user's files through the local-file protocol.
  it("a dropped file never replaces the page", async () => {
    await Korvi.with({}, async (korvi) => {
      const file = hostilePage(korvi.home);
      const launcher = await korvi.xWindowId("launcher");
      await run("xdotool", ["windowmove", "--sync", launcher, "400", "200"]);
      await korvi.inWindow("launcher", "window.__dragSeen = false; document.addEventListener('dragenter', () => { window.__dragSeen = true; }); return null;");
      const before = await pageOf(korvi);
      const source = startProcess(dragSource, [file, "0", "0"], { env: process.env });
      try {
        await waitFor("the drag source", async () => (await run("xdotool", ["search", "--name", "korvi-drag-source"]).catch(() => "")).length > 0);
        const geometry = await run("xdotool", ["getwindowgeometry", "--shell", launcher]);
        const at = Object.fromEntries(geometry.split("\n").filter(Boolean).map((line) => line.split("=")));
        const x = Number(at.X) + Math.floor(Number(at.WIDTH) / 2);
        const y = Number(at.Y) + Math.floor(Number(at.HEIGHT) / 2);
        await run("xdotool", ["mousemove", "--sync", "60", "60", "mousedown", "1"]);
        for (const [dx, dy] of [[70, 70], [120, 100], [250, 160], [x - 20, y - 20], [x, y]]) {
          await run("xdotool", ["mousemove", "--sync", String(dx), String(dy)]);
          await sleep(150);
        }
        await waitFor("the drag over the page", () => korvi.inWindow<boolean>("launcher", "return window.__dragSeen === true;"), 10_000);
        await run("xdotool", ["mouseup", "1"]);
        await sleep(1500);
      } finally {
        await source.stop();
      }
      expect(await pageOf(korvi)).toEqual(before);
      expect(before.href.startsWith("korvi://localhost/")).toBe(true);
      expect(before.ipc).toBe(true);
      await korvi.screenshot("launcher", path.join(korvi.home, "after-drop.png"));
    });
  });

  // The invoke key reached every page, and a frame of another origin inside a program page could
  // use it; a page script could also send the window elsewhere.
  it("scripts cannot leave the program's pages and frames are refused", async () => {
    await Korvi.with({}, async (korvi) => {
      const file = hostilePage(korvi.home);
      const assetUrl = "asset://localhost/" + encodeURIComponent(file);
      const heard = await korvi.evaluate<string[]>(
        "launcher",
        `const [url] = arguments;
         const heard = [];
         window.addEventListener("message", (event) => heard.push(String(event.data)));
         for (const src of [url, "data:text/html,<script>parent.postMessage('loaded', '*')</script>"]) {
           const frame = document.createElement("iframe");
           frame.src = src;
           document.body.appendChild(frame);
         }
         const frame = document.createElement("iframe");
         frame.srcdoc = "<script>parent.postMessage(typeof window.__FRAMEWORK_IPC__, '*')</script>";
         document.body.appendChild(frame);
         // Bounded: a refused frame says nothing.
         await new Promise((resolve) => setTimeout(resolve, 2000));
         return heard;`,
        assetUrl,
      );
      expect(heard.filter((text) => text.startsWith("read:") || text === "loaded" || text === "object")).toEqual([]);

      await korvi.inWindow("launcher", "location.href = arguments[0]; return null;", assetUrl);
      await sleep(1000);
      expect((await pageOf(korvi)).href.startsWith("korvi://localhost/")).toBe(true);
      await korvi.inWindow("launcher", "location.href = 'http://127.0.0.1:9/'; return null;");
      await sleep(1000);
      expect((await pageOf(korvi)).href.startsWith("korvi://localhost/")).toBe(true);
      expect((await pageOf(korvi)).ipc).toBe(true);
    });
  });
});
