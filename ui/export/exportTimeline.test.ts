import { afterEach, describe, expect, it, vi } from "vitest";
import { exportSettingsDefaults } from "./exportSettings";
import { buildExportTimeline, buildTimelineSegments, chooseExportCommand, toClipListSegments } from "./exportTimeline";
import { clip, list, presentation, titleCard } from "./testing/exportFixtures";

const clips = ["a1", "a2", "b1", "b2"].map((id) => clip(id));
const settings = { ...exportSettingsDefaults };

// Lists A and B with a card between them in the structure.
function abWithCard() {
  const a = list("A", "Attack", 1, ["a1", "a2"]);
  const b = list("B", "Defence", 3, ["b1", "b2", "missing"]);
  const card = titleCard("card", { structureOrderIndex: 2, durationMs: 1500 });
  b.items = [...b.items, { ...card, listId: "B", orderIndex: 4 }];
  return presentation([a, b], clips);
}

const summary = (entries: ReturnType<typeof buildExportTimeline>) =>
  entries.map((entry) => (entry.type === "clip" ? entry.clipId : `card:${entry.id}`));

function stubCanvas() {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(
    () =>
      new Proxy({}, { get: (_target, name) => (name === "canvas" ? undefined : () => undefined), set: () => true }) as unknown as ReturnType<
        HTMLCanvasElement["getContext"]
      >,
  );
  vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockImplementation(function (this: HTMLCanvasElement) {
    return `data:image/png;base64,${this.width}x${this.height}`;
  });
}

afterEach(() => vi.restoreAllMocks());

describe("buildExportTimeline", () => {
  it("follows the structure when all lists are exported, skipping items without a pool clip", () => {
    const whole = abWithCard();
    expect(summary(buildExportTimeline(whole, [...whole.lists].reverse()))).toEqual(["a1", "a2", "card:card", "b1", "b2"]);
  });

  it("takes the clips alone, list by list in the given order, for some of the lists", () => {
    const whole = abWithCard();
    expect(summary(buildExportTimeline(whole, [whole.lists[1]]))).toEqual(["b1", "b2"]);
    const third = list("C", "Transition", 4, ["a1"]);
    const withThird = presentation([...whole.lists, third], clips);
    expect(summary(buildExportTimeline(withThird, [third, whole.lists[0]]))).toEqual(["a1", "a1", "a2"]);
  });

  it("puts lists before cards on equal keys and a card without a key first", () => {
    const a = list("A", "A", 1, ["a1", titleCard("tie", { structureOrderIndex: 1 }), titleCard("zero", { structureOrderIndex: 0 })]);
    const b = list("B", "B", 2, ["b1"]);
    expect(summary(buildExportTimeline(presentation([a, b], clips), [a, b]))).toEqual(["card:zero", "a1", "card:tie", "b1"]);
  });

  it("makes clip items from clipIds of a list without items", () => {
    const bare = { ...list("A", "A", 1, []), clipIds: ["a2", "a1"] };
    const entries = buildExportTimeline(presentation([bare], clips), [bare]);
    expect(entries).toMatchObject([
      { type: "clip", id: "A:clip:a2", listId: "A", clipId: "a2", orderIndex: 1, clip: { clipId: "a2" } },
      { type: "clip", clipId: "a1", orderIndex: 2 },
    ]);
  });

  it("carries the card's design but not its name", () => {
    const [, , card] = buildExportTimeline(abWithCard(), abWithCard().lists);
    expect(card).toEqual({ type: "title_card", id: "card", listId: "B", orderIndex: 2, durationMs: 1500, backgroundColor: "#111111", backgroundImage: null, layers: [] });
  });
});

describe("command choice and conversion", () => {
  it("uses the list command with the caller's clips when the timeline has no card", async () => {
    const whole = abWithCard();
    const call = await chooseExportCommand(buildExportTimeline(whole, [whole.lists[1]]), [clips[2]], settings);
    expect(call).toEqual({
      command: "export_selected_list",
      clips: [{ sourcePath: "/videos/b1.mp4", clipStartSeconds: 5, clipEndSeconds: 15, clipName: "Clip b1", notes: "" }],
    });
  });

  it("uses the timeline command for a card, drawn at the export resolution", async () => {
    stubCanvas();
    const whole = abWithCard();
    const call = await chooseExportCommand(buildExportTimeline(whole, whole.lists), clips, { ...settings, resolution: "854 x 480" });
    expect(call.command).toBe("export_presentation_timeline");
    if (call.command !== "export_presentation_timeline") return;
    expect(call.timeline.map((segment) => segment.type)).toEqual(["clip", "clip", "titleCard", "clip", "clip"]);
    expect(call.timeline[2]).toEqual({ type: "titleCard", id: "card", durationSeconds: 1.5, imageDataUrl: "data:image/png;base64,854x480" });
  });

  it.each([
    [1000, 1],
    [1500, 1.5],
    [0, 0.001],
  ])("sends a card of %i ms as %f s", async (durationMs, seconds) => {
    stubCanvas();
    const [segment] = await buildTimelineSegments(
      [{ type: "title_card", id: "c", listId: "A", orderIndex: 1, durationMs, backgroundColor: "#000000", backgroundImage: null, layers: [] }],
      settings,
    );
    expect(segment).toMatchObject({ durationSeconds: seconds });
  });

  it("stops on a clip without a source and on a card that cannot be drawn", async () => {
    expect(() => toClipListSegments([clip("x", { videoPath: null })])).toThrow("A list clip has no source video path.");
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    await expect(buildTimelineSegments(buildExportTimeline(abWithCard(), abWithCard().lists), settings)).rejects.toThrow(
      "Could not render title card for export: Could not create title card render canvas.",
    );
  });
});
