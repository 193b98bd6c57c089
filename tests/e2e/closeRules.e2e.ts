import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";

// Real windows under a window manager; the user's close is Alt+F4.

// The windows show a path without a page of its own: the launcher page at "/" would act on them.
async function open(korvi: Korvi, label: string, visible = true): Promise<void> {
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: { label, url: "/close-rules", title: label, width: 400, height: 300, visible },
  });
  await korvi.waitForWindow(label);
  if (visible) await korvi.xWindowId(label);
}

async function visible(korvi: Korvi, label: string): Promise<boolean> {
  return korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label });
}

async function exists(korvi: Korvi, label: string): Promise<boolean> {
  const labels = await korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows");
  return labels.includes(label);
}

interface Case {
  name: string;
  windows: { label: string; visible?: boolean; minimized?: boolean }[];
  launcherVisible?: boolean;
  close: string;
  byPage?: boolean;
  expectExit: boolean;
  after?: (korvi: Korvi) => Promise<void>;
}

const cases: Case[] = [
  {
    name: "main stays while the register feed shows",
    windows: [{ label: "main" }, { label: "register-feed-window" }],
    close: "main",
    expectExit: false,
    after: async (k) => expect(await visible(k, "main")).toBe(true),
  },
  {
    name: "main stays while a child is only minimised",
    windows: [{ label: "main" }, { label: "matrix-window", minimized: true }],
    close: "main",
    expectExit: false,
    after: async (k) => expect(await visible(k, "main")).toBe(true),
  },
  {
    name: "main gives way to the launcher",
    windows: [{ label: "main" }],
    close: "main",
    expectExit: false,
    after: async (k) => {
      await waitFor("main hidden", async () => !(await visible(k, "main")));
      expect(await visible(k, "launcher")).toBe(true);
      expect(await exists(k, "main")).toBe(true);
    },
  },
  {
    name: "a page's close of main is refused like the user's",
    windows: [{ label: "main" }, { label: "workflow-window-abc" }],
    close: "main",
    byPage: true,
    expectExit: false,
    after: async (k) => expect(await visible(k, "main")).toBe(true),
  },
  {
    name: "the matrix closes while main shows",
    windows: [{ label: "main" }, { label: "matrix-window" }],
    close: "matrix-window",
    expectExit: false,
    after: async (k) => {
      await waitFor("matrix gone", async () => !(await exists(k, "matrix-window")));
      expect(await visible(k, "main")).toBe(true);
    },
  },
  {
    name: "the only visible video window closes and the program runs on",
    windows: [{ label: "main", visible: false }, { label: "video-window-1" }],
    close: "video-window-1",
    expectExit: false,
    after: async (k) => {
      await waitFor("video window gone", async () => !(await exists(k, "video-window-1")));
    },
  },
  {
    name: "the last visible workstation window ends the program",
    windows: [{ label: "main", visible: false }, { label: "register-feed-window" }],
    close: "register-feed-window",
    expectExit: true,
  },
  {
    name: "an unknown window does not keep the program alive",
    windows: [{ label: "matrix-window" }, { label: "settings-window" }],
    close: "matrix-window",
    byPage: true,
    expectExit: true,
  },
  {
    name: "closing the launcher ends the program",
    windows: [{ label: "main" }, { label: "matrix-window" }],
    launcherVisible: true,
    close: "launcher",
    expectExit: true,
  },
];

describe("window close rules", () => {
  for (const c of cases) {
    it(c.name, async () => {
      await Korvi.with({}, async (korvi) => {
        // The launcher page has shown its window; a launch would hide it.
        if (!c.launcherVisible) await korvi.invoke("launcher", "plugin:window|hide", { label: "launcher" });
        for (const w of c.windows) {
          await open(korvi, w.label, w.visible ?? true);
          if (w.minimized) await korvi.invoke("launcher", "plugin:window|minimize", { label: w.label });
        }
        if (c.launcherVisible) await korvi.xWindowId("launcher");
        if (c.byPage) {
          // When the close ends the program, the answer may never come back.
          const closing = korvi.invoke("launcher", "plugin:window|close", { label: c.close });
          await (c.expectExit ? closing.catch(() => undefined) : closing);
        } else {
          await korvi.closeByUser(c.close);
        }
        if (c.expectExit) {
          const code = await Promise.race([
            korvi.program.exited,
            new Promise<string>((resolve) => setTimeout(() => resolve("still running"), 10_000)),
          ]);
          expect(code).toBe(0);
        } else {
          await new Promise((resolve) => setTimeout(resolve, 500));
          expect(korvi.program.child.exitCode).toBeNull();
          await c.after?.(korvi);
        }
      });
    });
  }
});
