import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import {
  clipReviewStateKey,
  latestSeekCommandKey,
  playbackClockKey,
  readClipReviewState,
  startClipReview,
  stopClipReview,
  subscribeClipReview,
  type ClipReviewItem,
  type ClipReviewMessage,
} from "./playbackSync";
import { usePlaybackStore } from "./usePlaybackStore";
import { VideoPlayer, type VideoPlayerHandle, type VideoPlayerProps } from "./VideoPlayer";
import { advanceTo, failMedia, installFakeMedia, loadMetadata, mediaState } from "./testing/fakeMediaElement";

const item: ClipReviewItem = {
  id: "r7",
  sequence: 7,
  categoryName: "Rebound",
  categoryColor: "#16a34a",
  descriptorNames: ["Left", "Offensive"],
  timestampSeconds: 20,
  clipStartSeconds: 15,
  clipEndSeconds: 25,
};

let uninstallMedia: () => void;
let stopListening: () => void;
let reviewMessages: ClipReviewMessage[];

beforeEach(() => {
  localStorage.clear();
  uninstallMedia = installFakeMedia();
  reviewMessages = [];
  stopListening = subscribeClipReview((message) => reviewMessages.push(message));
});

afterEach(() => {
  cleanup();
  stopListening();
  uninstallMedia();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function renderPlayer(props: Partial<VideoPlayerProps> = {}) {
  const view = render(
    <I18nProvider>
      <VideoPlayer videoPath="/videos/game.mp4" videoFilename="game.mp4" {...props} />
    </I18nProvider>,
  );
  const video = view.container.querySelector("video");
  if (!video) throw new Error("no video element");
  return { ...view, video };
}

function storeReview(age: number, status = "reviewing") {
  localStorage.setItem(
    clipReviewStateKey,
    JSON.stringify({ item, status, updatedAt: new Date(Date.now() - age).toISOString() }),
  );
}

function storeSeek(age: number, timestampSeconds: number, playAfterSeek = false) {
  localStorage.setItem(
    latestSeekCommandKey,
    JSON.stringify({ type: "playback:seek", timestampSeconds, playAfterSeek, requestedAt: new Date(Date.now() - age).toISOString() }),
  );
}

async function stopsReceived(count: number) {
  await vi.waitFor(() => expect(reviewMessages.filter((m) => m.type === "clip-review:stop")).toHaveLength(count));
}

describe("a video that loads", () => {
  // The ages below are measured against the moment of loading: the clock stands still, or a slow
  // render would age a 9 s seek past its limit.
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
  });

  it.each<[string, number, number]>([
    ["a seek stored 9 s before is applied", 9_000, 42],
    ["a seek stored 11 s before is not", 11_000, 0],
  ])("%s", (_, age, expected) => {
    storeSeek(age, 42, true);
    const { video } = renderPlayer();
    act(() => loadMetadata(video, 120));
    expect(video.currentTime).toBe(expected);
    expect(video.paused).toBe(expected === 0);
    expect(usePlaybackStore.getState().duration).toBe(120);
  });

  it("resumes a review stored 14 s before, bounded, with its label, over a fresh seek", () => {
    storeSeek(1_000, 90);
    storeReview(14_000);
    const { video } = renderPlayer();
    // The label shows while the video still loads.
    expect(screen.getByText("Rebound / Left, Offensive")).toBeTruthy();
    act(() => loadMetadata(video, 120));
    expect(video.currentTime).toBe(15);
    expect(video.paused).toBe(false);
  });

  it("turns a review stored 16 s before to idle and posts its stop", async () => {
    storeReview(16_000);
    const { video } = renderPlayer();
    act(() => loadMetadata(video, 120));
    expect(screen.queryByText("Review")).toBeNull();
    expect(readClipReviewState()).toMatchObject({ status: "idle", item: { id: "r7" } });
    await stopsReceived(1);
    expect(reviewMessages[0]).toMatchObject({ type: "clip-review:stop", itemId: "r7" });
  });

  it("shows the empty state without a path", () => {
    render(
      <I18nProvider>
        <VideoPlayer videoPath={null} />
      </I18nProvider>,
    );
    expect(screen.getByText("No video loaded")).toBeTruthy();
    expect(screen.getByText("Open a project video from the main window.")).toBeTruthy();
  });
});

describe("bounded review", () => {
  async function reviewing(review: ClipReviewItem, duration = 60, props: Partial<VideoPlayerProps> = {}) {
    const rendered = renderPlayer(props);
    act(() => loadMetadata(rendered.video, duration));
    startClipReview(review);
    await vi.waitFor(() => expect(rendered.video.paused).toBe(false));
    return rendered;
  }

  it("pauses exactly at its end, posts the stop and tells the page", async () => {
    const onEnd = vi.fn();
    const { video } = await reviewing(item, 60, { onBoundedPlaybackEnd: onEnd });
    expect(video.currentTime).toBe(15);
    act(() => advanceTo(video, 24.9));
    expect(video.paused).toBe(false);
    act(() => advanceTo(video, 25.2));
    expect(video.paused).toBe(true);
    expect(video.currentTime).toBe(25);
    expect(onEnd).toHaveBeenCalledWith(expect.objectContaining({ id: "r7", clipEndSeconds: 25 }));
    await stopsReceived(1);
  });

  it("ends a clip that runs past the video at the video's end", async () => {
    const onEnd = vi.fn();
    const { video } = await reviewing({ ...item, clipStartSeconds: 55, clipEndSeconds: 70 }, 58, { onBoundedPlaybackEnd: onEnd });
    act(() => advanceTo(video, 58));
    expect(onEnd).toHaveBeenCalledWith(expect.objectContaining({ clipEndSeconds: 58 }));
  });

  it("ends a clip whose end lies before its start at the first time update", async () => {
    const { video } = await reviewing({ ...item, clipStartSeconds: 30, clipEndSeconds: 10 });
    act(() => advanceTo(video, 30));
    expect(video.paused).toBe(true);
    expect(video.currentTime).toBe(30);
  });

  it("posts a stop when the user pauses, but none when the video ends", async () => {
    const first = await reviewing(item);
    act(() => first.video.pause());
    await stopsReceived(1);
    expect(screen.queryByText("Review")).toBeNull();

    startClipReview(item);
    await vi.waitFor(() => expect(first.video.paused).toBe(false));
    act(() => {
      mediaState(first.video).paused = true;
      first.video.dispatchEvent(new Event("ended"));
    });
    expect(screen.queryByText("Review")).toBeNull();
    // A marker review arrives after anything the end could have sent.
    startClipReview({ ...item, id: "marker" });
    await vi.waitFor(() => expect(reviewMessages.some((m) => m.type === "clip-review:start" && m.item.id === "marker")).toBe(true));
    expect(reviewMessages.filter((m) => m.type === "clip-review:stop")).toHaveLength(1);
  });

  it("restarts a bounded clip from the current time inside it, or from its start", async () => {
    const { video } = renderPlayer({ boundedClipReviewItem: item });
    act(() => loadMetadata(video, 60));
    act(() => advanceTo(video, 18));
    fireEvent.click(screen.getByRole("button", { name: "Play" }));
    await vi.waitFor(() => expect(readClipReviewState().item).toMatchObject({ clipStartSeconds: 18 }));
    act(() => video.pause());
    act(() => advanceTo(video, 40));
    fireEvent.click(screen.getByRole("button", { name: "Play" }));
    await vi.waitFor(() => expect(readClipReviewState().item).toMatchObject({ clipStartSeconds: 15 }));
  });
});

describe("keys given by the page", () => {
  it("reviews once per auto-review key, once the video is ready, through the channel", async () => {
    const { video, rerender } = renderPlayer({ autoReviewKey: "clip-1", boundedClipReviewItem: item });
    expect(readClipReviewState().status).toBe("idle");
    act(() => loadMetadata(video, 60));
    await vi.waitFor(() => expect(reviewMessages.filter((m) => m.type === "clip-review:start")).toHaveLength(1));
    const again = (key: string, props: Partial<VideoPlayerProps>) =>
      rerender(
        <I18nProvider>
          <VideoPlayer videoPath="/videos/game.mp4" autoReviewKey={key} {...props} />
        </I18nProvider>,
      );
    again("clip-1", { boundedClipReviewItem: { ...item, id: "other" } });
    again("clip-2", { boundedClipReviewItem: item, autoReviewItem: { ...item, id: "auto" } });
    await vi.waitFor(() => expect(reviewMessages.filter((m) => m.type === "clip-review:start")).toHaveLength(2));
    const starts = reviewMessages.flatMap((m) => (m.type === "clip-review:start" ? [m.item.id] : []));
    expect(starts).toEqual(["r7", "auto"]);
  });

  it("seeks and toggles once per external key", () => {
    const { video, rerender } = renderPlayer({ externalSeekKey: "s1", externalSeekSeconds: 33 });
    act(() => loadMetadata(video, 60));
    expect(video.currentTime).toBe(33);
    act(() => advanceTo(video, 40));
    const again = (props: Partial<VideoPlayerProps>) =>
      rerender(
        <I18nProvider>
          <VideoPlayer videoPath="/videos/game.mp4" {...props} />
        </I18nProvider>,
      );
    again({ externalSeekKey: "s1", externalSeekSeconds: 33 });
    expect(video.currentTime).toBe(40);
    again({ externalSeekKey: "s2", externalSeekSeconds: 12, externalToggleKey: "t1" });
    expect(video.currentTime).toBe(12);
    expect(video.paused).toBe(false);
  });
});

describe("options for a player that presents", () => {
  it.each<[string, Partial<VideoPlayerProps>, boolean]>([
    ["a player follows another window's stop", {}, false],
    ["a presenting player keeps its review through it", { followsReviewStops: false }, true],
  ])("%s", async (_, props, stillReviewing) => {
    const { video } = renderPlayer(props);
    act(() => loadMetadata(video, 60));
    startClipReview(item);
    await screen.findByText("Rebound / Left, Offensive");
    stopClipReview("r7");
    await stopsReceived(1);
    await act(async () => {});
    expect(screen.queryByText("Rebound / Left, Offensive") !== null).toBe(stillReviewing);
  });

  it("lets Space restart the bounded clip as the play button does, when asked to", async () => {
    const { video } = renderPlayer({ boundedClipReviewItem: item, toggleKeysRunMainToggle: true });
    act(() => loadMetadata(video, 60));
    act(() => advanceTo(video, 40));
    act(() => {
      document.body.dispatchEvent(new KeyboardEvent("keydown", { key: " ", code: "Space", bubbles: true }));
    });
    await vi.waitFor(() => expect(video.currentTime).toBe(15));
    expect(screen.getByText("Rebound / Left, Offensive")).toBeTruthy();
  });
});

describe("a review the page starts directly", () => {
  // Fault: a presenting player paused at a clip's end and went straight on to the next clip; the
  // engine's pause event, which comes a task later, then stopped the new clip's review, so that
  // clip never ended and the presentation stood still on the game footage.
  it("plays at once and is announced; neither its own echo nor the last clip's late pause undoes it", async () => {
    const handle = createRef<VideoPlayerHandle>();
    const onEnd = vi.fn();
    const view = render(
      <I18nProvider>
        <VideoPlayer ref={handle} videoPath="/videos/game.mp4" onBoundedPlaybackEnd={onEnd} followsReviewStops={false} />
      </I18nProvider>,
    );
    const video = view.container.querySelector("video") as HTMLVideoElement;
    const next = { ...item, id: "r8", clipStartSeconds: 40, clipEndSeconds: 45 };
    expect(handle.current?.startReview(next)).toBe(false);
    act(() => loadMetadata(video, 60));
    act(() => expect(handle.current?.startReview(next)).toBe(true));
    expect(video.currentTime).toBe(40);
    expect(video.paused).toBe(false);
    act(() => {
      video.dispatchEvent(new Event("pause"));
      advanceTo(video, 42);
    });
    await vi.waitFor(() => expect(reviewMessages.filter((m) => m.type === "clip-review:start")).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(video.currentTime).toBe(42);
    act(() => advanceTo(video, 45.1));
    expect(video.paused).toBe(true);
    expect(onEnd).toHaveBeenCalledWith(expect.objectContaining({ id: "r8" }));
    await stopsReceived(1);
    // Only the echo is skipped: the same clip asked for again through the channel restarts.
    startClipReview(next);
    await vi.waitFor(() => expect(video.currentTime).toBe(40));
  });
});

describe("load failures", () => {
  it("shows the timeout text and logs the record when metadata never comes", () => {
    vi.useFakeTimers();
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    renderPlayer();
    expect(screen.getByText("Loading video...")).toBeTruthy();
    act(() => vi.advanceTimersByTime(10_000));
    expect(screen.getByText("Playback unavailable")).toBeTruthy();
    expect(screen.getAllByText("The video could not be loaded.").length).toBeGreaterThan(0);
    expect(log).toHaveBeenCalledWith(
      "[KORVI Video] Video metadata load timed out.",
      expect.objectContaining({ videoPath: "/videos/game.mp4", errorCode: null, readyState: 0 }),
    );
    // The buttons are disabled, the speed list and full screen stay.
    expect((screen.getByRole("button", { name: "+5s" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Fullscreen" }) as HTMLButtonElement).disabled).toBe(false);
    expect((screen.getByRole("combobox", { name: "Playback Speed" }) as HTMLSelectElement).disabled).toBe(false);
  });

  it("shows the element's error by its code and logs it", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { video } = renderPlayer();
    act(() => failMedia(video, 3));
    expect(screen.getAllByText("The selected video could not be decoded.").length).toBeGreaterThan(0);
    expect(log).toHaveBeenCalledWith(
      "[KORVI Video] Video playback failed.",
      expect.objectContaining({ errorCode: 3, sourceType: "video/mp4", sourceDiffersFromPath: false }),
    );
  });

  it("keeps the player usable when the element refuses to play", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { video } = renderPlayer();
    act(() => loadMetadata(video, 60));
    mediaState(video).refusePlay = true;
    fireEvent.click(screen.getByRole("button", { name: "Play" }));
    await screen.findByText("Video playback failed.");
    mediaState(video).refusePlay = false;
    fireEvent.click(screen.getByRole("button", { name: "Play" }));
    await vi.waitFor(() => expect(screen.queryByText("Video playback failed.")).toBeNull());
  });
});

describe("the playback clock", () => {
  // Tags took the clip editor's time: every player wrote the clock and an unloading one removed
  // it. Only the player that the video window marks as the clock writes or removes it.
  it.each<[string, boolean]>([
    ["the video window's player writes and removes it", true],
    ["any other player leaves it alone", false],
  ])("%s", (_, publishes) => {
    localStorage.setItem(playbackClockKey, JSON.stringify({ timestampSeconds: 7, durationSeconds: 60, isPlaying: true }));
    const { video, unmount } = renderPlayer({ publishesPlaybackClock: publishes });
    act(() => loadMetadata(video, 60));
    act(() => advanceTo(video, 33));
    const clock = JSON.parse(localStorage.getItem(playbackClockKey) ?? "null");
    expect(clock?.timestampSeconds).toBe(publishes ? 33 : 7);
    unmount();
    expect(localStorage.getItem(playbackClockKey) === null).toBe(publishes);
  });
});

describe("keys", () => {
  it.each<[string, KeyboardEventInit, number, boolean]>([
    ["J seeks back 10 s", { key: "j", code: "KeyJ" }, 30, false],
    ["L seeks on 10 s", { key: "L", code: "KeyL" }, 50, false],
    ["Ctrl+ArrowLeft still seeks back 5 s", { key: "ArrowLeft", ctrlKey: true }, 35, false],
    ["ArrowRight seeks on 5 s", { key: "ArrowRight" }, 45, false],
    ["E seeks on 10 s", { key: "e", code: "KeyE" }, 50, false],
    ["a held L still seeks", { key: "l", code: "KeyL", repeat: true }, 50, false],
    ["the space bar plays", { key: " ", code: "Space" }, 40, true],
    ["K plays", { key: "k", code: "KeyK" }, 40, true],
    ["a held K does not toggle", { key: "k", code: "KeyK", repeat: true }, 40, false],
  ])("%s", (_, init, time, playing) => {
    const { video } = renderPlayer();
    act(() => loadMetadata(video, 120));
    act(() => advanceTo(video, 40));
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    act(() => {
      document.body.dispatchEvent(event);
    });
    expect(video.currentTime).toBe(time);
    expect(video.paused).toBe(!playing);
    expect(event.defaultPrevented).toBe(true);
  });

  it("ignores keys typed into a field", () => {
    const { video } = renderPlayer();
    act(() => loadMetadata(video, 120));
    act(() => advanceTo(video, 40));
    const field = document.body.appendChild(document.createElement("input"));
    act(() => {
      field.dispatchEvent(new KeyboardEvent("keydown", { key: "j", code: "KeyJ", bubbles: true }));
    });
    field.remove();
    expect(video.currentTime).toBe(40);
  });

  it.each<[string, number[], number]>([
    ["W from 3 gives 1", [3], 1],
    ["W from 0.5 gives 1.5", [0.5], 1.5],
  ])("%s", (_, [start], expected) => {
    const { video } = renderPlayer();
    act(() => loadMetadata(video, 120));
    act(() => usePlaybackStore.getState().setPlaybackRate(start));
    act(() => {
      document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "w", code: "KeyW", bubbles: true }));
    });
    expect(video.playbackRate).toBe(expected);
  });
});
