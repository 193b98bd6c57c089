import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi, type ScriptArgument } from "./harness/korvi";
import { waitFor } from "./harness/processes";
import { insertProjects } from "./harness/workstation";

// Calls a function of the register feed store in the page of `label`, as that page's code would.
function store<T = unknown>(korvi: Korvi, label: string, name: string, ...args: ScriptArgument[]): Promise<T> {
  return korvi.evaluate<T>(
    label,
    `const [name, ...rest] = arguments;
     const result = window.__korviAutomation.registry.liveTagging[name](...rest);
     return result === undefined ? null : result;`,
    name,
    ...args,
  );
}

function register(id: string, projectId: string | null) {
  return {
    id, sequence: 1, categoryId: "c", categoryName: "Shot", categoryColor: "#2563eb", descriptorIds: [], descriptorNames: [],
    notes: "", timestampSeconds: 12.5, preClickTime: 5, postClickTime: 5, createdAt: new Date().toISOString(),
    updatedAt: new Date().toISOString(), projectId, workflowId: "w", videoPath: null, source: "runtime", isRecording: false,
  };
}

async function feedIds(korvi: Korvi, projectId: string): Promise<string[]> {
  const feed = await store<{ items: { id: string }[] }>(korvi, "launcher", "readRegisterFeed", projectId);
  return feed.items.map((item) => item.id);
}

describe("register feed in the real program", () => {
  // WebKit keeps local storage in memory and writes it to disk behind the page's back: a tag the
  // windows have shown must still be there after the program is killed.
  it("a stored register survives a kill of the program", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-feed-"));
    try {
      const first = await Korvi.start({ home });
      try {
        await store(first, "launcher", "writeProjectSession", "p1", "w");
        expect(await store(first, "launcher", "writeRegisterFeed", [register("r-kill", "p1")], "r-kill", [], [], "p1")).toBe(true);
        expect(await feedIds(first, "p1")).toEqual(["r-kill"]);
        first.program.child.kill("SIGKILL");
        await first.program.exited;
      } finally {
        await first.stop();
      }
      await Korvi.with({ home }, async (second) => {
        expect(await feedIds(second, "p1")).toEqual(["r-kill"]);
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });

  // Every project's feed shares WebKit's small per-origin quota with the other records.
  it("a full storage is reported, and the tags are stored once room is made", async () => {
    await Korvi.with({}, async (korvi) => {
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
      const items = Array.from({ length: 200 }, (_, index) => register(`r${index}`, "p1"));
      expect(await store(korvi, "launcher", "writeRegisterFeed", items, null, [], [], "p1")).toBe(false);
      expect(await feedIds(korvi, "p1")).toEqual([]);
      await korvi.evaluate("launcher", `for (const key of Object.keys(localStorage)) if (key.startsWith("korvi.test.filler.")) localStorage.removeItem(key); return null;`);
      expect(await store(korvi, "launcher", "writeRegisterFeed", items, null, [], [], "p1")).toBe(true);
      expect(await feedIds(korvi, "p1")).toHaveLength(200);
    });
  });

  // A notes edit in another project's presentation wrote that feed, and a window tagging the
  // first project replaced its rows with it.
  it("a window takes only the snapshots of its own project, across windows", async () => {
    await Korvi.with({}, async (korvi) => {
      // The main window's home page lists the projects as it opens.
      await insertProjects(korvi, "launcher", "a", "b");
      await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
        options: { label: "main", url: "/korvi", title: "Korvi", width: 560, height: 600, visible: true },
      });
      await korvi.waitForWindow("main");
      await store(korvi, "main", "writeProjectSession", "a", "w");
      await korvi.evaluate(
        "main",
        `window.__received = [];
         window.__korviAutomation.registry.liveTagging.subscribeRegisterFeedSnapshot((snapshot) =>
           window.__received.push(snapshot.items.map((item) => item.id)));
         return null;`,
      );
      await store(korvi, "launcher", "writeRegisterFeed", [register("b1", "b")], null, [], [], "b");
      await store(korvi, "launcher", "writeRegisterFeed", [register("a1", "a")], null, [], [], "a");
      const received = await waitFor(
        "the snapshot of project a",
        async () => {
          const got = await korvi.evaluate<string[][]>("main", "return window.__received;");
          return got.length > 0 ? got : undefined;
        },
      );
      expect(received).toEqual([["a1"]]);
    });
  });
});
