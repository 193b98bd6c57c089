import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";
import { call, feedWindowLabel, openMain, openWorkstation } from "./harness/workstation";

interface ScreenRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

// The window's rectangle on screen as the X server and openbox report it: the client window's
// absolute geometry grown by the frame extents the window manager announces.
async function frameOnScreen(korvi: Korvi, label: string): Promise<ScreenRect> {
  const id = await korvi.xWindowId(label);
  const info = await run("xwininfo", ["-id", id]);
  const field = (name: string) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)?.[1]);
  const extents = await run("xprop", ["-id", id, "_NET_FRAME_EXTENTS"]);
  const [left, right, top, bottom] = (/=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/.exec(extents)?.slice(1) ?? []).map(Number);
  expect(top, `openbox framed ${label}: ${extents}`).toBeGreaterThan(0);
  return {
    x: field("Absolute upper-left X") - left,
    y: field("Absolute upper-left Y") - top,
    width: field("Width") + left + right,
    height: field("Height") + top + bottom,
  };
}

const overlaps = (a: ScreenRect, b: ScreenRect) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe("the workstation tiles on screen", () => {
  // The tiles' sizes were applied as inner sizes while their places are frame corners: every
  // window stood a title bar taller than its tile, the video window's frame reaching into the
  // register feed below it.
  it("meet without overlapping, frames included, each at its tile", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      const tiles = {
        video: await call<ScreenRect>(korvi, "main", "windows", "resolveWorkstationBounds", "video", "a project never laid out"),
        workflow: await call<ScreenRect>(korvi, "main", "windows", "resolveWorkstationBounds", "workflow", "a project never laid out"),
        feed: await call<ScreenRect>(korvi, "main", "windows", "resolveWorkstationBounds", "registerFeed", "a project never laid out"),
      };
      const labels = { video: ws.videoLabel, workflow: ws.workflowLabel, feed: feedWindowLabel };
      // The frame is taken off once openbox has framed a window; wait for all three to settle.
      let lastSeen: unknown = null;
      const places = await waitFor(
        "every window at its tile, frame included",
        async () => {
          const seen = {
            video: await frameOnScreen(korvi, labels.video),
            workflow: await frameOnScreen(korvi, labels.workflow),
            feed: await frameOnScreen(korvi, labels.feed),
          };
          const settled = (Object.keys(seen) as (keyof typeof seen)[]).every((name) => {
            const [a, b] = [seen[name], tiles[name]];
            return Math.abs(a.x - b.x) <= 1 && Math.abs(a.y - b.y) <= 1 && Math.abs(a.width - b.width) <= 1 && Math.abs(a.height - b.height) <= 1;
          });
          lastSeen = seen;
          return settled ? seen : undefined;
        },
        30_000,
      ).catch((error: Error) => {
        throw new Error(`${error.message}; tiles ${JSON.stringify(tiles)}, last seen ${JSON.stringify(lastSeen)}`);
      });
      for (const [a, b] of [["video", "workflow"], ["video", "feed"], ["workflow", "feed"]] as const) {
        expect(overlaps(places[a], places[b]), `${a} and ${b} overlap: ${JSON.stringify(places)}`).toBe(false);
      }
      // The framework's own outer rectangle agrees with what is on screen.
      for (const [name, label] of Object.entries(labels) as [keyof typeof labels, string][]) {
        const position = await korvi.invoke<{ x: number; y: number }>("launcher", "plugin:window|outer_position", { label });
        const size = await korvi.invoke<{ width: number; height: number }>("launcher", "plugin:window|outer_size", { label });
        expect({ ...position, ...size }, name).toEqual(places[name]);
      }
    });
  }, 120_000);
});
