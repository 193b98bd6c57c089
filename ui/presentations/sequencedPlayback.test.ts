import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildPlaybackTimeline } from "./presentationTimeline";
import type { Presentation } from "./presentationTypes";
import { clipSlotSeconds, createSequencedPlayback, slotMs, titleCardSlotSeconds, titleCardVideo } from "./sequencedPlayback";
import { fixtureCard, fixtureClip, fixtureList, fixturePresentation } from "./testing/playbackFixtures";

// A page around the sequence: its latest presentation and a record of every call that leaves.
function harness(initial: Presentation, openVideoWindow: () => Promise<void> = () => Promise.resolve()) {
  let latest: Presentation | null = initial;
  const calls: string[] = [];
  const sequence = createSequencedPlayback({
    latestPresentation: () => latest,
    reviewClip: (register) => {
      const at = register.timestampSeconds ?? 0;
      calls.push(`review ${register.id} ${at - register.preClickTime}-${at + register.postClickTime}`);
    },
    openVideoWindow: async (video) => {
      calls.push(`open ${video.filename}`);
      await openVideoWindow();
    },
    publishTitleCard: (card) => calls.push(`card ${card.id} ${card.name}`),
    clearTitleCard: () => calls.push("clear"),
  });
  return {
    sequence,
    calls,
    set(next: Presentation | null) {
      latest = next;
    },
    reviews: () => calls.filter((call) => call.startsWith("review")).map((call) => call.split(" ")[1]),
  };
}

const clips = [fixtureClip("c1", 4), fixtureClip("c2", 2), fixtureClip("c3", 3)];

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("slots", () => {
  it.each([
    { kind: "clip", seconds: 0, ms: 500 },
    { kind: "clip", seconds: 0.2, ms: 500 },
    { kind: "clip", seconds: 7, ms: 7000 },
    { kind: "card", seconds: 0, ms: 5000 },
    { kind: "card", seconds: 0.1, ms: 250 },
    { kind: "card", seconds: 3, ms: 3000 },
  ])("a $kind of $seconds s holds $ms ms", ({ kind, seconds, ms }) => {
    expect(slotMs(kind === "clip" ? clipSlotSeconds(seconds) : titleCardSlotSeconds(seconds))).toBe(ms);
  });
});

describe("sequenced playback", () => {
  it("plays clip, card, clip by timer and clears nothing at the end", async () => {
    const presentation = fixturePresentation(
      [fixtureList("A", 1, ["c1", fixtureCard("T", "A", 2, 3000)]), fixtureList("B", 3, ["c2"])],
      clips,
    );
    const page = harness(presentation);
    page.sequence.start("A", null, presentation);
    await vi.advanceTimersByTimeAsync(0);
    expect(page.calls).toEqual(["clear", "review c1 10-14"]);
    await vi.advanceTimersByTimeAsync(3999);
    expect(page.sequence.cursor()?.currentIndex).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.calls.slice(2)).toEqual(["open game.mp4", "card T T"]);
    await vi.advanceTimersByTimeAsync(3000);
    expect(page.calls.slice(4)).toEqual(["clear", "review c2 10-12"]);
    await vi.advanceTimersByTimeAsync(2000);
    expect(page.sequence.cursor()).toBeNull();
    expect(page.calls).toHaveLength(6);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("starts a list with its card placed first in the structure", async () => {
    const presentation = fixturePresentation(
      [fixtureList("A", 1, ["c1"]), fixtureList("B", 2, [fixtureCard("T", "B", 0), "c2"])],
      clips,
    );
    const page = harness(presentation);
    page.sequence.start("B", null, presentation);
    await vi.advanceTimersByTimeAsync(0);
    expect(page.sequence.cursor()).toEqual({ currentIndex: 0, stepId: "T" });
    expect(page.calls).toEqual(["open game.mp4", "card T T"]);
  });

  it("with nothing to start, stops a running sequence", async () => {
    const presentation = fixturePresentation([fixtureList("A", 1, ["c1", "c2"]), fixtureList("Empty", 2, [])], clips);
    const page = harness(presentation);
    page.sequence.start("A", null, presentation);
    page.sequence.start("Empty", null, presentation);
    expect(page.sequence.cursor()).toBeNull();
    expect(vi.getTimerCount()).toBe(0);
    page.sequence.start("A", "no-such-clip", presentation);
    expect(page.sequence.cursor()).toBeNull();
  });

  it("plays the clip as it is now and the card in its latest stored version", async () => {
    const presentation = fixturePresentation([fixtureList("A", 1, ["c1", fixtureCard("T", "A", 2, 1000), "c2"])], clips);
    const page = harness(presentation);
    page.sequence.start("A", "c1", presentation);
    await vi.advanceTimersByTimeAsync(0);
    // While c1 plays, c2 is trimmed and the card renamed in the store.
    const edited = fixturePresentation(
      [fixtureList("A", 1, ["c1", fixtureCard("T", "A", 2, 1000, { name: "Renamed" }), "c2"])],
      [clips[0], fixtureClip("c2", 1, { clipStartSeconds: 20 }), clips[2]],
    );
    page.set(edited);
    // The card stands after list A in the structure: c1, c2, then the card.
    await vi.advanceTimersByTimeAsync(4000);
    expect(page.calls.at(-1)).toBe("review c2 20-21");
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.calls.at(-1)).toBe("card T Renamed");
  });

  it("shows a card also when its video window fails to open, and without any video", async () => {
    const failing = fixturePresentation([fixtureList("A", 1, [fixtureCard("T", "A", 0)])], clips);
    const page = harness(failing, () => Promise.reject(new Error("no window")));
    page.sequence.start("A", null, failing);
    await vi.advanceTimersByTimeAsync(0);
    expect(page.calls).toEqual(["open game.mp4", "card T T"]);

    const videoless = fixturePresentation([fixtureList("A", 1, [fixtureCard("T", "A", 0)])], [fixtureClip("c1", 4, { videoPath: null })]);
    const other = harness(videoless);
    other.sequence.start("A", null, videoless);
    expect(other.calls).toEqual(["card T T"]);
  });

  it("chooses a card's video from its own list first", () => {
    const presentation = fixturePresentation(
      [fixtureList("A", 1, ["c1"]), fixtureList("B", 2, ["c2", fixtureCard("T", "B", 3)])],
      [fixtureClip("c1", 4, { videoPath: "/a/first.mp4" }), fixtureClip("c2", 4, { videoPath: "C:\\games\\second.mp4" })],
    );
    expect(titleCardVideo(presentation, "B")).toEqual({ path: "C:\\games\\second.mp4", filename: "second.mp4" });
    expect(titleCardVideo(presentation, "gone")).toEqual({ path: "/a/first.mp4", filename: "first.mp4" });
  });

  it("a card whose window settles after the next step began does not cover that step", async () => {
    let settle: () => void = () => {};
    const presentation = fixturePresentation([fixtureList("A", 1, [fixtureCard("T", "A", 0, 300), "c1"])], clips);
    const page = harness(presentation, () => new Promise<void>((resolve) => (settle = resolve)));
    page.sequence.start("A", null, presentation);
    await vi.advanceTimersByTimeAsync(300);
    settle();
    await vi.advanceTimersByTimeAsync(0);
    expect(page.calls).toEqual(["open game.mp4", "clear", "review c1 10-14"]);
  });

  it("cancel ends the walk with its timer", () => {
    const presentation = fixturePresentation([fixtureList("A", 1, ["c1", "c2"])], clips);
    const page = harness(presentation);
    page.sequence.start("A", null, presentation);
    page.sequence.cancel();
    expect(page.sequence.cursor()).toBeNull();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("edits during a sequence", () => {
  // Fault: an edit during a sequence skipped or repeated a step, because the next step was
  // taken by index from the rebuilt timeline.
  const base = () =>
    fixturePresentation([fixtureList("A", 1, ["c1", fixtureCard("T", "A", 2, 1000)]), fixtureList("B", 3, ["c2", "c3"])], clips);

  it("deleting the playing card goes on with the clip after it", async () => {
    const presentation = base();
    const page = harness(presentation);
    page.sequence.start("A", "T", presentation);
    page.set(fixturePresentation([fixtureList("A", 1, ["c1"]), fixtureList("B", 3, ["c2", "c3"])], clips));
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.reviews()).toEqual(["c2"]);
  });

  it("hiding an earlier clip does not skip the next one", async () => {
    const presentation = base();
    const page = harness(presentation);
    page.sequence.start("B", "c2", presentation);
    page.set({ ...presentation, clips: [fixtureClip("c1", 4, { isVisible: false }), clips[1], clips[2]] });
    await vi.advanceTimersByTimeAsync(2000);
    expect(page.reviews()).toEqual(["c2", "c3"]);
  });

  it("adding a card at the start does not replay the clip playing", async () => {
    const presentation = base();
    const page = harness(presentation);
    page.sequence.start("A", "c1", presentation);
    const withCard = fixturePresentation(
      [fixtureList("A", 1, [fixtureCard("New", "A", 0), "c1", fixtureCard("T", "A", 2, 1000)]), fixtureList("B", 3, ["c2", "c3"])],
      clips,
    );
    page.set(withCard);
    await vi.advanceTimersByTimeAsync(4000);
    expect(page.sequence.cursor()?.stepId).toBe("T");
    expect(page.reviews()).toEqual(["c1"]);
    expect(buildPlaybackTimeline(withCard)[0].id).toBe("New");
  });
});

describe("the same clip in two lists", () => {
  // Fault: a click on a clip that also stands in an earlier list played from that earlier list.
  it("a start by key begins in the given list, and at the first of them without one there", async () => {
    const presentation = fixturePresentation([fixtureList("A", 1, ["c1", "c2"]), fixtureList("B", 2, ["c1", "c3"])], clips);
    const page = harness(presentation);
    page.sequence.start("B", "c1", presentation);
    expect(page.sequence.cursor()).toEqual({ currentIndex: 2, stepId: "B:clip:c1" });
    await vi.advanceTimersByTimeAsync(4000);
    expect(page.reviews()).toEqual(["c1", "c3"]);
    page.sequence.start("Other", "c1", presentation);
    expect(page.sequence.cursor()?.currentIndex).toBe(0);
  });
});
