import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { Pointer } from "./harness/pointer";
import { waitFor } from "./harness/processes";

const label = "playlist-window";
const screenshots = process.env.KORVI_E2E_SCREENSHOTS ?? path.join(os.tmpdir(), "korvi-season-picker-shots");

function statusLine(korvi: Korvi): Promise<string | null> {
  return korvi.evaluate<string | null>(label, `const line = document.querySelector(".playlist-status"); return line ? line.textContent : null;`);
}

describe("the playlist window's matrix picker with a game kept in korvi.db, in the real program", () => {
  // Fault guarded: when the picked game's records could not come back, the picker closed without
  // a word and no matrix opened.
  it("says why a game whose records do not fit cannot be opened, and opens it once there is room", async () => {
    await Korvi.with({}, async (korvi) => {
      const gameId = await korvi.evaluate<string>(
        "launcher",
        `const game = await window.__korviAutomation.registry.projects.createProject({ name: "Игра 1", videoPath: "/videos/g1.mp4", videoFilename: "g1.mp4" });
         await window.__korviAutomation.registry.windows.openPlaylistWindow();
         return game.id;`,
      );
      const updatedAt = "2026-01-01T12:00:00.000Z";
      const items = Array.from({ length: 200 }, (_, n) => ({ id: `r${n}`, sequence: n + 1, categoryName: "Бросок ".repeat(100), projectId: gameId, updatedAt }));
      const feed = { key: `korvi.registerFeed.project.${gameId}`, value: JSON.stringify({ items, activeItemId: null, descriptorOptions: [], categoryOptions: [], updatedAt }), storedAt: updatedAt };
      await korvi.invoke("launcher", "store_project_page_records", { projectId: gameId, records: [feed] });
      await korvi.waitForWindow(label);

      // Local storage filled to the last kilobyte: the game's feed cannot come back.
      const filled = await korvi.evaluate<number>(
        "launcher",
        `let size = 1 << 20; let count = 0;
         while (size >= 1024) {
           try { localStorage.setItem("korvi.test.filler." + count, "x".repeat(size)); count += 1; }
           catch { size = size >> 1; }
         }
         return count;`,
      );
      expect(filled).toBeGreaterThan(0);
      const pointer = await Pointer.of(korvi, label);
      await pointer.click('[aria-label="Matrix"]');
      await pointer.click(".playlist-project-option", 0);
      await waitFor("the reason shown", async () => {
        const shown = await statusLine(korvi);
        if (shown === "Tags are not being saved: local storage is full.") return true;
        throw new Error(`status line: ${shown}`);
      });
      await korvi.screenshot(label, path.join(screenshots, "season-picker-full.png"));
      expect(await korvi.evaluate<boolean>(label, `return document.querySelector(".playlist-project-picker") === null;`)).toBe(true);
      expect((await korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows", {})).includes("matrix-window")).toBe(false);
      const rows = await korvi.invoke<{ key: string; value: string }[]>("launcher", "read_project_page_records", { projectId: gameId });
      expect(rows.map((row) => row.value)).toEqual([feed.value]);

      // With room made, the same pick opens the game's matrix, its records local again.
      await korvi.evaluate("launcher", `for (const key of Object.keys(localStorage)) if (key.startsWith("korvi.test.filler.")) localStorage.removeItem(key); return null;`);
      await pointer.click('[aria-label="Matrix"]');
      await pointer.click(".playlist-project-option", 0);
      await korvi.waitForWindow("matrix-window", 30_000);
      expect(await korvi.evaluate<string | null>("launcher", "return localStorage.getItem(arguments[0]);", feed.key)).toBe(feed.value);
      await waitFor("the reason gone", async () => (await statusLine(korvi)) === null);
    });
  }, 120_000);
});
