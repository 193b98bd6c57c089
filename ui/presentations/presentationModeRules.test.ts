import { describe, expect, it, vi } from "vitest";
import type { ProjectSession } from "../live-tagging/registerFeedStore";
import {
  currentStepOf,
  indexAfterClipEnd,
  keptStepId,
  nextStepIndex,
  notesText,
  previousStepIndex,
  progressPercent,
  resolvePresentationVideoPath,
  scrubPositionSeconds,
  standbyClipOf,
  stepElapsedSeconds,
  stepSharePercent,
  toggleFullscreen,
} from "./presentationModeRules";
import { buildPlaybackTimeline } from "./presentationTimeline";
import { fixtureCard, fixtureClip, fixtureList, fixturePresentation } from "./testing/playbackFixtures";

// card 3 s, c1 4 s (from 10 s), c2 6 s (from 10 s): 13 s.
const clips = [fixtureClip("playlist-c1", 4, { notes: "  Box out\nthen run  " }), fixtureClip("playlist-c2", 6)];
const timeline = buildPlaybackTimeline(
  fixturePresentation([fixtureList("A", 1, [fixtureCard("T", "A", 0, 3000), "playlist-c1", "playlist-c2"])], clips),
);

describe("the current step", () => {
  it.each([
    { id: "T", step: "T", index: 0 },
    { id: "A:clip:playlist-c2", step: "A:clip:playlist-c2", index: 2 },
    // The state record keeps a clip id.
    { id: "playlist-c1", step: "A:clip:playlist-c1", index: 1 },
    { id: "gone", step: "T", index: 0 },
    { id: null, step: "T", index: 0 },
  ])("$id gives $step", ({ id, step, index }) => {
    expect(currentStepOf(timeline, id)).toMatchObject({ step: { id: step }, index });
  });

  it("is none in an empty timeline, and a rebuild keeps a step only while it matches", () => {
    expect(currentStepOf([], "T")).toEqual({ step: null, index: -1 });
    expect(keptStepId(timeline, "playlist-c2")).toBe("playlist-c2");
    expect(keptStepId(timeline, "gone")).toBe("T");
    expect(keptStepId([], "gone")).toBeNull();
  });
});

describe("progress", () => {
  it.each([
    { name: "a card shows its own elapsed time, at most its length", step: 0, player: 0, card: 4.2, elapsed: 3 },
    { name: "a clip counts from its start", step: 1, player: 12.5, card: 0, elapsed: 2.5 },
    { name: "a clip before its start counts 0", step: 1, player: 2, card: 0, elapsed: 0 },
    { name: "a clip past its end counts its length", step: 2, player: 99, card: 0, elapsed: 6 },
  ])("$name", ({ step, player, card, elapsed }) => {
    expect(stepElapsedSeconds(timeline[step], player, card)).toBe(elapsed);
  });

  it("gives shares and percentages, 0 of nothing", () => {
    expect(timeline.map((step) => Math.round(stepSharePercent(step, 13) * 10) / 10)).toEqual([23.1, 30.8, 46.2]);
    expect(progressPercent(6.5, 13)).toBe(50);
    expect(progressPercent(0, 0)).toBe(0);
    expect(stepSharePercent(timeline[0], 0)).toBe(0);
    expect(stepElapsedSeconds(null, 5, 5)).toBe(0);
  });

  it.each([
    { x: 50, seconds: 0 },
    { x: 100, seconds: 0 },
    { x: 150, seconds: 6.5 },
    { x: 200, seconds: 13 },
    { x: 900, seconds: 13 },
  ])("a pointer at $x points at $seconds s", ({ x, seconds }) => {
    expect(scrubPositionSeconds(x, { left: 100, width: 100 }, 13)).toBe(seconds);
  });

  it("a bar without a box points at the start", () => {
    expect(scrubPositionSeconds(150, null, 13)).toBe(0);
    expect(scrubPositionSeconds(150, { left: 0, width: 0 }, 13)).toBe(0);
  });
});

describe("moving between steps", () => {
  it("goes back and on within the timeline", () => {
    expect([previousStepIndex(0), previousStepIndex(2)]).toEqual([0, 1]);
    expect([nextStepIndex(timeline, -1), nextStepIndex(timeline, 1), nextStepIndex(timeline, 2)]).toEqual([0, 2, 2]);
  });

  it("moves past the clip that ended and stops at the last step", () => {
    expect(indexAfterClipEnd(timeline, 1, "c1")).toBe(2);
    expect(indexAfterClipEnd(timeline, 2, "c2")).toBeNull();
    expect(indexAfterClipEnd(timeline, 1, "unknown")).toBeNull();
    // A review another window started moves past that clip's step.
    expect(indexAfterClipEnd(timeline, 0, "c1")).toBe(2);
  });

  // Fault: with the same clip in lists A and B, the end of B's copy matched A's first, so A's
  // next clip and B's copy repeated for ever and B's last clip never came.
  it("the same clip in two lists moves on from the copy that was playing", () => {
    const twoLists = buildPlaybackTimeline(
      fixturePresentation(
        [fixtureList("A", 1, ["playlist-c1", "playlist-c2"]), fixtureList("B", 2, ["playlist-c1", "playlist-c3"])],
        [...clips, fixtureClip("playlist-c3", 2)],
      ),
    );
    expect(twoLists.map((step) => step.id)).toEqual(["A:clip:playlist-c1", "A:clip:playlist-c2", "B:clip:playlist-c1", "B:clip:playlist-c3"]);
    expect(indexAfterClipEnd(twoLists, 2, "c1")).toBe(3);
    expect(indexAfterClipEnd(twoLists, 0, "c1")).toBe(1);
  });
});

describe("the clip a card keeps waiting", () => {
  // Structure: card T1, list A (c1), cards T2 and T3, list B (c2), card T4.
  const withCards = buildPlaybackTimeline(
    fixturePresentation(
      [
        fixtureList("A", 2, [fixtureCard("T1", "A", 1), "playlist-c1"]),
        fixtureList("B", 5, [fixtureCard("T2", "B", 3), fixtureCard("T3", "B", 4), fixtureCard("T4", "B", 6), "playlist-c2"]),
      ],
      clips,
    ),
  );
  it.each([
    { card: "T1", clip: "playlist-c1", follows: true },
    { card: "T2", clip: "playlist-c2", follows: true },
    { card: "T3", clip: "playlist-c2", follows: true },
    // After the last clip the player keeps the video it had.
    { card: "T4", clip: "playlist-c2", follows: false },
  ])("$card: $clip", ({ card, clip, follows }) => {
    const index = withCards.findIndex((step) => step.id === card);
    expect(standbyClipOf(withCards, index)).toMatchObject({ clip: { clipId: clip }, follows });
  });

  it("is none without clips", () => {
    expect(standbyClipOf(buildPlaybackTimeline(fixturePresentation([fixtureList("A", 1, [fixtureCard("T", "A", 0)])], [])), 0)).toBeNull();
  });
});

describe("the video and the notes", () => {
  const session = (videoPath: string | null) => ({ videoPath }) as ProjectSession;
  const presentation = fixturePresentation([], []);

  it.each([
    { name: "the clip's project session first", project: "/p1.mp4", clip: "/clip.mp4", active: "/active.mp4", path: "/p1.mp4" },
    { name: "else the clip's own path", project: null, clip: "/clip.mp4", active: "/active.mp4", path: "/clip.mp4" },
    { name: "else the active session's", project: null, clip: null, active: "/active.mp4", path: "/active.mp4" },
    { name: "else none", project: null, clip: null, active: null, path: null },
  ])("$name", ({ project, clip, active, path }) => {
    const readProjectSession = vi.fn((projectId: string) => (project && projectId === "p1" ? session(project) : null));
    const sessions = { readProjectSession, readActiveSession: () => (active ? session(active) : null) };
    expect(resolvePresentationVideoPath(fixtureClip("x", 1, { videoPath: clip }), presentation, sessions)).toBe(path);
  });

  it("without a clip takes the presentation's project", () => {
    const sessions = { readProjectSession: (id: string) => (id === "p1" ? session("/p1.mp4") : null), readActiveSession: () => null };
    expect(resolvePresentationVideoPath(null, presentation, sessions)).toBe("/p1.mp4");
    expect(resolvePresentationVideoPath(fixtureClip("x", 1, { projectId: "p2", videoPath: null }), presentation, sessions)).toBeNull();
  });

  it("shows a card's name, a clip's trimmed notes, else the no-notes text", () => {
    expect(notesText(timeline[0], "No notes")).toBe("T");
    expect(notesText(timeline[1], "No notes")).toBe("Box out\nthen run");
    expect(notesText(timeline[2], "No notes")).toBe("No notes");
    expect(notesText(null, "No notes")).toBe("No notes");
  });
});

describe("fullscreen", () => {
  function fakeWindow(state: { on: boolean }, failing: Array<"set" | "simple"> = []) {
    return {
      isFullscreen: async () => state.on,
      setFullscreen: async (value: boolean) => {
        if (failing.includes("set")) throw new Error("no");
        state.on = value;
      },
      setSimpleFullscreen: async (value: boolean) => {
        if (failing.includes("simple")) throw new Error("no");
        state.on = value;
      },
    };
  }

  it("asks the window each time, so a second press leaves fullscreen", async () => {
    const state = { on: false };
    await toggleFullscreen(fakeWindow(state), null);
    expect(state.on).toBe(true);
    await toggleFullscreen(fakeWindow(state, ["set"]), null);
    expect(state.on).toBe(false);
  });

  it("falls back to the page's fullscreen and ignores every failure", async () => {
    const page = { fullscreenElement: null as Element | null, documentElement: { requestFullscreen: vi.fn(async () => {}) }, exitFullscreen: vi.fn(async () => {}) };
    await toggleFullscreen(fakeWindow({ on: false }, ["set", "simple"]), page);
    expect(page.documentElement.requestFullscreen).toHaveBeenCalledOnce();
    page.fullscreenElement = document.body;
    await toggleFullscreen(null, page);
    expect(page.exitFullscreen).toHaveBeenCalledOnce();
    page.exitFullscreen.mockRejectedValueOnce(new Error("denied"));
    await expect(toggleFullscreen(null, page)).resolves.toBeUndefined();
  });
});
