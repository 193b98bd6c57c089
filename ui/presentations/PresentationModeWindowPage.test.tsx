import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { startClipReview, stopClipReview, subscribeClipReview, type ClipReviewMessage } from "../live-tagging/playbackSync";
import { playlistClipToReviewItem } from "../live-tagging/registerFeedStore";
import { advanceTo, installFakeMedia, loadMetadata, mediaState } from "../live-tagging/testing/fakeMediaElement";
import { usePlaybackStore } from "../live-tagging/usePlaybackStore";
import { presentationModeWindowStatusKey, readPresentationModeState } from "../shell/windows/presentationModeRecords";
import { PresentationModeWindowPage } from "./PresentationModeWindowPage";
import { renamePresentationList, savePresentation, writeActivePresentationRef } from "./presentationsStore";
import type { Presentation } from "./presentationTypes";
import { fixtureCard, fixtureClip, fixtureList, fixturePresentation } from "./testing/playbackFixtures";

let uninstallMedia: () => void;
let stopListening: () => void;
let reviews: ClipReviewMessage[];

beforeEach(() => {
  localStorage.clear();
  usePlaybackStore.getState().resetPlaybackState();
  uninstallMedia = installFakeMedia();
  reviews = [];
  stopListening = subscribeClipReview((message) => reviews.push(message));
});

afterEach(() => {
  cleanup();
  stopListening();
  uninstallMedia();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function store(presentation: Presentation) {
  const saved = savePresentation({ ...presentation, projectId: null });
  if (!saved) throw new Error("not stored");
  writeActivePresentationRef(saved.presentationId, null);
}

function renderPage() {
  return render(
    <I18nProvider>
      <PresentationModeWindowPage />
    </I18nProvider>,
  );
}

const video = () => {
  const element = document.querySelector("video");
  if (!element) throw new Error("no player");
  return element;
};

const starts = () => reviews.flatMap((message) => (message.type === "clip-review:start" ? [message.item.id] : []));

const twoClips = () =>
  fixturePresentation(
    [fixtureList("A", 1, ["playlist-c1", "playlist-c2"])],
    [fixtureClip("playlist-c1", 4, { clipStartSeconds: 10 }), fixtureClip("playlist-c2", 3, { clipStartSeconds: 40 })],
  );

describe("presentation mode", () => {
  it("sets its title, publishes its window open and closed, and keeps its place in the state record", async () => {
    store(twoClips());
    const view = renderPage();
    expect(document.title).toBe("Presentation Mode");
    expect(JSON.parse(localStorage.getItem(presentationModeWindowStatusKey) ?? "{}").isOpen).toBe(true);
    expect(readPresentationModeState().clipId).toBe("playlist-c1");
    view.unmount();
    expect(JSON.parse(localStorage.getItem(presentationModeWindowStatusKey) ?? "{}").isOpen).toBe(false);
  });

  it("without steps shows zero totals, no notes and disabled buttons", () => {
    renderPage();
    expect(screen.queryAllByRole("button", { name: /Play clip/ })).toHaveLength(0);
    expect(screen.getByText("No notes")).toBeTruthy();
    for (const name of ["Previous", "Play", "Next"]) expect((screen.getByRole("button", { name }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("00:00 / 00:00")).toBeTruthy();
  });

  it("shows a first card for its length, then starts the first clip", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    const presentation = twoClips();
    presentation.lists[0] = fixtureList("A", 1, [fixtureCard("Opening", "A", 0, 3000), "playlist-c1", "playlist-c2"]);
    store(presentation);
    renderPage();
    expect(screen.getByTestId("title-card-view").textContent).toBe("Opening");
    expect(document.querySelector(".presentation-mode-player.is-standby")).not.toBeNull();
    act(() => vi.advanceTimersByTime(1500));
    expect(screen.getAllByText("00:01 / 00:10").length).toBeGreaterThan(0);
    act(() => vi.advanceTimersByTime(1600));
    expect(screen.queryByTestId("title-card-view")).toBeNull();
    act(() => loadMetadata(video(), 600));
    await waitFor(() => expect(starts()).toEqual(["c1"]));
    await waitFor(() => expect(mediaState(video()).currentTime).toBe(10));
  });

  it("restarts a card's countdown when the presentation changes meanwhile", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    const presentation = twoClips();
    presentation.lists[0] = fixtureList("A", 1, [fixtureCard("Opening", "A", 0, 3000), "playlist-c1"]);
    store(presentation);
    renderPage();
    act(() => vi.advanceTimersByTime(2000));
    act(() => void renamePresentationList("A", "Offence"));
    await waitFor(() => expect(screen.getAllByText("00:00 / 00:07").length).toBeGreaterThan(0));
    act(() => vi.advanceTimersByTime(2000));
    expect(screen.getByTestId("title-card-view")).toBeTruthy();
    act(() => vi.advanceTimersByTime(1100));
    expect(screen.queryByTestId("title-card-view")).toBeNull();
  });

  // Fault: Space or K to pause and resume dropped the clip's bound, and another window's stop of
  // the same review ended it too, so the clip played on into the game footage and never moved on.
  it("keeps the clip's bound through Space twice and another window's stop, then moves on", async () => {
    store(twoClips());
    renderPage();
    act(() => loadMetadata(video(), 600));
    await waitFor(() => expect(starts()).toEqual(["c1"]));
    await waitFor(() => expect(mediaState(video()).paused).toBe(false));
    act(() => advanceTo(video(), 11));
    fireEvent.keyDown(window, { key: " ", code: "Space" });
    expect(mediaState(video()).paused).toBe(true);
    fireEvent.keyDown(window, { key: " ", code: "Space" });
    await waitFor(() => expect(starts()).toEqual(["c1", "c1"]));
    await waitFor(() => expect(mediaState(video()).paused).toBe(false));
    // The video window ends the same review first.
    act(() => stopClipReview("c1"));
    await new Promise((resolve) => setTimeout(resolve, 20));
    act(() => advanceTo(video(), 14.1));
    expect(mediaState(video()).paused).toBe(true);
    expect(mediaState(video()).currentTime).toBe(14);
    await waitFor(() => expect(starts()).toEqual(["c1", "c1", "c2"]));
    await waitFor(() => expect(mediaState(video()).currentTime).toBe(40));
    expect(screen.getByRole("button", { name: "Play clip 2" }).getAttribute("aria-current")).toBe("step");
  });

  it("sends the player on to the next clip in the turn of the clip's end, announced once", async () => {
    store(twoClips());
    renderPage();
    act(() => loadMetadata(video(), 600));
    await waitFor(() => expect(mediaState(video()).paused).toBe(false));
    act(() => advanceTo(video(), 14.1));
    // Microtasks only: a start through the page's render and the review channel would come a
    // task later, after the engine had begun the seek to the clip's end.
    await Promise.resolve();
    expect(mediaState(video()).currentTime).toBe(40);
    expect(mediaState(video()).paused).toBe(false);
    await waitFor(() => expect(starts()).toEqual(["c1", "c2"]));
    act(() => advanceTo(video(), 41));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(starts()).toEqual(["c1", "c2"]);
    expect(mediaState(video()).currentTime).toBe(41);
  });

  it("under a card keeps the next clip's video waiting at its start, out of sight and deaf, then plays it without a reload", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    const presentation = twoClips();
    presentation.lists = [fixtureList("A", 1, ["playlist-c1"]), fixtureList("B", 3, [fixtureCard("Break", "B", 2, 1000), "playlist-c2"])];
    store(presentation);
    renderPage();
    const player = video();
    act(() => loadMetadata(player, 600));
    await waitFor(() => expect(mediaState(player).paused).toBe(false));
    const loads = mediaState(player).loads;
    act(() => advanceTo(player, 14.1));
    await waitFor(() => expect(screen.getByTestId("title-card-view").textContent).toBe("Break"));
    await waitFor(() => expect(mediaState(player).currentTime).toBe(40));
    expect(document.querySelector(".presentation-mode-player.is-standby")).not.toBeNull();
    // Neither a key nor another window's review plays the video behind the card.
    fireEvent.keyDown(window, { key: " ", code: "Space" });
    act(() => startClipReview(playlistClipToReviewItem(presentation.clips[0])));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(mediaState(player).paused).toBe(true);
    expect(mediaState(player).currentTime).toBe(40);
    act(() => vi.advanceTimersByTime(1100));
    expect(screen.queryByTestId("title-card-view")).toBeNull();
    expect(video()).toBe(player);
    expect(mediaState(player).loads).toBe(loads);
    expect(mediaState(player).paused).toBe(false);
    expect(mediaState(player).currentTime).toBe(40);
    await vi.waitFor(() => expect(starts().at(-1)).toBe("c2"));
  });

  it("the last clip ends paused at its end and stays", async () => {
    store(twoClips());
    localStorage.setItem("korvi.presentationMode.state", JSON.stringify({ clipId: "playlist-c2", listId: null }));
    renderPage();
    act(() => loadMetadata(video(), 600));
    await waitFor(() => expect(starts()).toEqual(["c2"]));
    act(() => advanceTo(video(), 43.5));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(starts()).toEqual(["c2"]);
    expect(mediaState(video()).paused).toBe(true);
    expect((screen.getByRole("button", { name: "Next" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("scrubs on the playhead: previews seek without a review, the release starts the clip there", async () => {
    // jsdom has no pointer events; a mouse event with a pointer id carries what the page reads.
    class FakePointerEvent extends MouseEvent {
      pointerId: number;
      constructor(type: string, init: PointerEventInit = {}) {
        super(type, init);
        this.pointerId = init.pointerId ?? 1;
      }
    }
    vi.stubGlobal("PointerEvent", FakePointerEvent);
    store(twoClips());
    renderPage();
    act(() => loadMetadata(video(), 600));
    await waitFor(() => expect(starts()).toEqual(["c1"]));
    const bar = document.querySelector(".presentation-mode-bar") as HTMLElement;
    vi.spyOn(bar, "getBoundingClientRect").mockReturnValue({ left: 0, width: 700, top: 0, height: 10, right: 700, bottom: 10, x: 0, y: 0, toJSON: () => ({}) });
    const playhead = screen.getByTestId("presentation-mode-playhead");
    // 7 s in all: 500 px is 5 s, one second into the second clip (40 s to 43 s).
    fireEvent.pointerDown(playhead, { clientX: 500, pointerId: 1 });
    await waitFor(() => expect(mediaState(video()).currentTime).toBe(41));
    expect(screen.getByRole("button", { name: "Play clip 2" }).getAttribute("aria-current")).toBe("step");
    fireEvent.pointerMove(playhead, { clientX: 550, pointerId: 1 });
    await waitFor(() => expect(mediaState(video()).currentTime).toBe(41.5));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(starts()).toEqual(["c1"]);
    fireEvent.pointerUp(playhead, { clientX: 600, pointerId: 1 });
    await waitFor(() => expect(starts()).toEqual(["c1", "c2"]));
    const started = reviews.filter((message) => message.type === "clip-review:start").at(-1);
    expect(started?.type === "clip-review:start" && started.item.clipStartSeconds).toBe(42);
  });
});
