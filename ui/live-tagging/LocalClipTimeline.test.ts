/// <reference types="node" />
// Page tests load stylesheets as empty modules and jsdom does no hit-testing, so the stacking
// that decides which part of the track takes a press is read from the stylesheet as it is built.
import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";

const stylesheet = fs.readFileSync(path.join(__dirname, "ClipEditorWindowPage.css"), "utf8");

function declarationsOf(selector: string): Map<string, string> {
  const start = stylesheet.indexOf(`\n${selector} {`);
  expect(start, `${selector} in the stylesheet`).toBeGreaterThanOrEqual(0);
  const block = stylesheet.slice(start, stylesheet.indexOf("}", start)).replace(/\/\*[\s\S]*?\*\//g, "");
  return new Map([...block.matchAll(/([\w-]+):\s*([^;]+);/g)].map((m) => [m[1], m[2].trim()]));
}

describe("the local timeline's track", () => {
  // A trim that did not stick: the playhead, drawn over the whole height of the track, lay over a
  // trim handle whenever the player stood on the clip's edge (the start while a review began, the
  // end once it had played), so pressing the handle started a scrub: the players moved, the range
  // stayed and nothing was stored.
  it("stacks the trim handles above the playhead, inside the track", () => {
    const handle = Number(declarationsOf(".clip-timeline-handle").get("z-index"));
    const playhead = Number(declarationsOf(".clip-timeline-playhead").get("z-index"));
    expect(handle).toBeGreaterThan(playhead);
    expect(declarationsOf(".clip-timeline-track").get("isolation")).toBe("isolate");
    // The playhead keeps a grip of its own: its diamond stands above the handles' top.
    expect(parseFloat(declarationsOf(".clip-timeline-playhead").get("top") ?? "0")).toBeLessThan(
      parseFloat(declarationsOf(".clip-timeline-handle").get("top") ?? "0"),
    );
  });
});
