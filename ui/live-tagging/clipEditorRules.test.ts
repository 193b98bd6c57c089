import { describe, expect, it } from "vitest";
import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation } from "../presentations/presentationTypes";
import {
  clampClipRange,
  cleanDescriptorNames,
  clipBoxGeometry,
  clipContextWindow,
  clipEditorExportContext,
  clipHeaderTitle,
  clipVideoFileName,
  createSeekThrottle,
  descriptorChoicesOf,
  scrubTime,
  snapToPlayhead,
  timelinePercent,
  toggledDescriptorNames,
  trimDragUpdate,
  type TrimDragState,
} from "./clipEditorRules";

function clip(fields: Partial<PlaylistClip> = {}): PlaylistClip {
  return {
    clipId: "c1",
    registerId: "r1",
    projectId: "p1",
    workflowId: "w1",
    videoPath: "/videos/game.mp4",
    timestampSeconds: 22,
    clipStartSeconds: 20,
    clipEndSeconds: 24,
    durationSeconds: 4,
    categoryName: "Drive",
    categoryColor: "#2563eb",
    descriptorNames: [],
    isVisible: true,
    orderIndex: 3,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: "Drive #3",
    clipColor: "blue",
    notes: "",
    ...fields,
  };
}

describe("clipContextWindow", () => {
  it.each([
    ["a 4 s clip pads 12 on each side", { clipStartSeconds: 20, clipEndSeconds: 24 }, 600, { contextStart: 8, contextEnd: 36, durationLimit: 600 }],
    ["a 20 s clip pads one and a half lengths", { clipStartSeconds: 100, clipEndSeconds: 120 }, 600, { contextStart: 70, contextEnd: 150, durationLimit: 600 }],
    ["the start stops at 0", { clipStartSeconds: 2, clipEndSeconds: 5 }, 600, { contextStart: 0, contextEnd: 17, durationLimit: 600 }],
    ["the end stops at the video's end", { clipStartSeconds: 50, clipEndSeconds: 58 }, 60, { contextStart: 38, contextEnd: 60, durationLimit: 60 }],
    ["no known duration: 30 s past the later of end and tag", { clipStartSeconds: 40, clipEndSeconds: 50, timestampSeconds: 45 }, 0, { contextStart: 25, contextEnd: 65, durationLimit: 80 }],
  ])("%s", (_name, times, duration, expected) => {
    expect(clipContextWindow(clip(times), duration)).toEqual(expected);
  });
});

describe("clampClipRange", () => {
  it.each([
    ["a rename still writes the current range", { clipName: "X" }, 600, { clipName: "X", clipStartSeconds: 20, clipEndSeconds: 24 }],
    ["a start below 0 becomes 0", { clipStartSeconds: -3 }, 600, { clipStartSeconds: 0, clipEndSeconds: 24 }],
    ["an end before the start gives a one-second clip", { clipStartSeconds: 30, clipEndSeconds: 25 }, 600, { clipStartSeconds: 30, clipEndSeconds: 31 }],
    ["the start stays a second before the limit", { clipStartSeconds: 700, clipEndSeconds: 710 }, 600, { clipStartSeconds: 599, clipEndSeconds: 600 }],
    ["an end past the limit stops at it", { clipEndSeconds: 900 }, 600, { clipStartSeconds: 20, clipEndSeconds: 600 }],
  ])("%s", (_name, patch, limit, expected) => {
    expect(clampClipRange(clip(), patch, limit)).toEqual(expected);
  });
});

describe("timeline positions", () => {
  const context = { contextStart: 8, contextEnd: 36 };
  it.each([
    [8, 0],
    [22, 50],
    [36, 100],
    [0, 0],
    [99, 100],
  ])("%s s lies at %s %%", (seconds, percent) => {
    expect(timelinePercent(seconds, context)).toBeCloseTo(percent);
  });

  it("keeps a tiny clip's box grabbable and inside the track", () => {
    expect(clipBoxGeometry({ clipStartSeconds: 20, clipEndSeconds: 20.01 }, context).width).toBe(1.5);
    const atEnd = clipBoxGeometry({ clipStartSeconds: 35.9, clipEndSeconds: 36 }, context);
    expect(atEnd.left + atEnd.width).toBeCloseTo(100);
  });

  it("scrubs within the track and the video", () => {
    const track = { contextStart: 8, contextEnd: 36, durationLimit: 30, trackLeft: 100, trackWidth: 280 };
    expect(scrubTime(track, 240)).toBeCloseTo(22);
    expect(scrubTime(track, 0)).toBe(8);
    expect(scrubTime(track, 999)).toBe(30);
  });
});

describe("trimDragUpdate", () => {
  // A track 280 px wide from x = 100 spanning 8..36 s: 10 px per second.
  function drag(mode: TrimDragState["mode"], fields: Partial<TrimDragState> = {}): TrimDragState {
    return {
      mode,
      initialClientX: 220,
      initialStart: 20,
      initialEnd: 24,
      contextStart: 8,
      contextEnd: 36,
      durationLimit: 600,
      trackLeft: 100,
      trackWidth: 280,
      snapPlayheadSeconds: null,
      ...fields,
    };
  }
  const x = (seconds: number) => 100 + (seconds - 8) * 10;

  it.each([
    ["start follows the pointer", "start", x(18), {}, { clipStartSeconds: 18, clipEndSeconds: 24, previewSeekSeconds: 18, snappedEdge: null }],
    ["start past the end stops a second before it", "start", x(30), {}, { clipStartSeconds: 23, clipEndSeconds: 24, previewSeekSeconds: 23, snappedEdge: null }],
    ["end before the start stops a second after it", "end", x(10), {}, { clipStartSeconds: 20, clipEndSeconds: 21, previewSeekSeconds: 21, snappedEdge: null }],
    ["move keeps the length", "move", 220 + 50, {}, { clipStartSeconds: 25, clipEndSeconds: 29, previewSeekSeconds: 25, snappedEdge: null }],
    ["move stops at 0", "move", 220 - 900, {}, { clipStartSeconds: 0, clipEndSeconds: 4, previewSeekSeconds: 0, snappedEdge: null }],
    ["move stops at the limit", "move", 220 + 900, { durationLimit: 30 }, { clipStartSeconds: 26, clipEndSeconds: 30, previewSeekSeconds: 26, snappedEdge: null }],
    ["a start within 0.25 s of the playhead snaps", "start", x(30.2) - 100, { initialEnd: 40, snapPlayheadSeconds: 20.0 }, { clipStartSeconds: 20, clipEndSeconds: 40, previewSeekSeconds: 20, snappedEdge: "start" }],
    ["a move whose end nears the playhead snaps the end", "move", 220 + 8, { snapPlayheadSeconds: 25 }, { clipStartSeconds: 21, clipEndSeconds: 25, previewSeekSeconds: 21, snappedEdge: "end" }],
  ] as const)("%s", (_name, mode, clientX, fields, expected) => {
    const update = trimDragUpdate(drag(mode, fields), clientX);
    expect(update.clipStartSeconds).toBeCloseTo(expected.clipStartSeconds);
    expect(update.clipEndSeconds).toBeCloseTo(expected.clipEndSeconds);
    expect(update.previewSeekSeconds).toBeCloseTo(expected.previewSeekSeconds);
    expect(update.snappedEdge).toBe(expected.snappedEdge);
  });

  it("snaps a start edge to the playhead of the press at 30.2 but not at 30.3", () => {
    const state = drag("start", { initialStart: 25, initialEnd: 34, snapPlayheadSeconds: 30 });
    expect(trimDragUpdate(state, x(30.2))).toMatchObject({ clipStartSeconds: 30, snappedEdge: "start" });
    const apart = trimDragUpdate(state, x(30.3));
    expect(apart.clipStartSeconds).toBeCloseTo(30.3);
    expect(apart.snappedEdge).toBeNull();
  });

  it("does not snap to a playhead outside the edge's reach", () => {
    expect(snapToPlayhead(23.1, 23.2, 0, 23)).toEqual({ value: 23.1, snapped: false });
    expect(snapToPlayhead(23.1, 23, 0, 23)).toEqual({ value: 23, snapped: true });
  });
});

describe("createSeekThrottle", () => {
  function clock() {
    let now = 0;
    const timers: { at: number; run: () => void }[] = [];
    return {
      now: () => now,
      setTimeout: (run: () => void, ms: number) => {
        const timer = { at: now + ms, run };
        timers.push(timer);
        return timer;
      },
      clearTimeout: (timer: unknown) => {
        const index = timers.indexOf(timer as (typeof timers)[number]);
        if (index >= 0) timers.splice(index, 1);
      },
      advance(ms: number) {
        now += ms;
        for (const timer of timers.filter((entry) => entry.at <= now)) {
          timers.splice(timers.indexOf(timer), 1);
          timer.run();
        }
      },
    };
  }

  it("sends the first at once, then at most one per interval, always the latest", () => {
    const time = clock();
    const sent: number[] = [];
    const seeks = createSeekThrottle((seconds) => sent.push(seconds), 100, time);
    seeks.request(1);
    for (const seconds of [2, 3, 4]) {
      time.advance(20);
      seeks.request(seconds);
    }
    expect(sent).toEqual([1]);
    time.advance(40);
    expect(sent).toEqual([1, 4]);
    time.advance(150);
    seeks.request(5);
    expect(sent).toEqual([1, 4, 5]);
  });

  it("flushes a waiting seek, drops it on cancel, and lets an immediate one replace it", () => {
    const time = clock();
    const sent: number[] = [];
    const seeks = createSeekThrottle((seconds) => sent.push(seconds), 100, time);
    seeks.immediate(1);
    seeks.request(2);
    seeks.flush();
    seeks.request(3);
    seeks.cancel();
    seeks.request(4);
    seeks.immediate(9);
    time.advance(500);
    expect(sent).toEqual([1, 2, 9]);
  });
});

describe("descriptor names and choices", () => {
  it("cleans names: trimmed, blanks and exact repeats dropped, case kept", () => {
    expect(cleanDescriptorNames([" Press ", "", "press", "Press", "  "])).toEqual(["Press", "press"]);
  });

  it("toggles by exact text: Press on a clip holding press is a second name", () => {
    expect(toggledDescriptorNames(["press"], "Press")).toEqual(["press", "Press"]);
    expect(toggledDescriptorNames(["press", "Press"], "press")).toEqual(["Press"]);
  });

  it("lists every template's descriptors once by name and the clip's own template apart", () => {
    const templates = [
      { templateId: "w1", buttons: [
        { id: "d1", name: " Press ", type: "descriptor" },
        { id: "c1", name: "Drive", type: "category" },
        { id: "d2", name: "Box out", type: "descriptor" },
      ] },
      { templateId: "w2", buttons: [
        { id: "d3", name: "press", type: "descriptor" },
        { id: "d4", name: "  ", type: "descriptor" },
        { id: "d5", name: "Angle", type: "descriptor" },
      ] },
    ];
    const choices = descriptorChoicesOf(templates, "w1", "en");
    expect(choices.list).toEqual([
      { id: "d5", name: "Angle" },
      { id: "d2", name: "Box out" },
      { id: "d1", name: "Press" },
    ]);
    expect(choices.presentation.map((choice) => choice.name)).toEqual(["Box out", "Press"]);
    expect(descriptorChoicesOf(templates, null).presentation).toEqual([]);
  });
});

describe("display and export context", () => {
  it.each([
    ["/v/game.mp4", "game.mp4"],
    ["C:\\v\\match.mov", "match.mov"],
    [null, "Clip video"],
  ])("file name of %s", (path, name) => {
    expect(clipVideoFileName(path)).toBe(name);
  });

  it("titles a clip without a name by category and order", () => {
    expect(clipHeaderTitle(clip({ clipName: "" }), "Clip")).toBe("Drive #3");
    expect(clipHeaderTitle(clip({ clipName: "", categoryName: null }), "Clip")).toBe("Clip #3");
  });

  it("records the list holding the clip, the active one, or a one-off presentation", () => {
    const presentation = {
      presentationId: "P",
      activeListId: "L2",
      lists: [{ listId: "L1", clipIds: ["x"] }, { listId: "L3", clipIds: ["c1"] }],
    } as unknown as Presentation;
    expect(clipEditorExportContext(clip(), presentation).listId).toBe("L3");
    expect(clipEditorExportContext(clip({ clipId: "y" }), presentation).listId).toBe("L2");
    const oneOff = clipEditorExportContext(clip(), null, "2026-01-01T00:00:00.000Z");
    expect(oneOff.listId).toBeNull();
    expect(oneOff.presentation).toMatchObject({ presentationId: "clip-editor-export-c1", name: "Clip Editor Export", projectId: "p1", lists: [] });
  });
});
