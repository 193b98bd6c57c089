import { act, cleanup, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import type { PresentationTitleCard } from "../presentations/presentationTypes";
import { clearPresentationTitleCard, publishPresentationTitleCard } from "../presentations/presentationsStore";
import { videoWindowSessionKey } from "../shell/windows/videoWindowSessions";
import { playbackClockKey, startClipReview } from "./playbackSync";
import { installFakeMedia, loadMetadata } from "./testing/fakeMediaElement";
import { VideoWindowPage } from "./VideoWindowPage";

const titleCard: PresentationTitleCard = {
  type: "title_card",
  id: "card-1",
  listId: "list-1",
  orderIndex: 1,
  placement: "structure",
  structureOrderIndex: 2,
  name: "Second Half",
  durationMs: 5000,
  backgroundColor: "#111111",
  backgroundImage: null,
  layers: [],
};

let uninstallMedia: () => void;
beforeEach(() => {
  localStorage.clear();
  uninstallMedia = installFakeMedia();
});
afterEach(() => {
  cleanup();
  uninstallMedia();
});

function openWindow(sessionId: string) {
  return render(
    <I18nProvider>
      <MemoryRouter initialEntries={[`/video-window/${sessionId}`]} future={{ v7_relativeSplatPath: true, v7_startTransition: true }}>
        <Routes>
          <Route path="/video-window/:sessionId" element={<VideoWindowPage />} />
        </Routes>
      </MemoryRouter>
    </I18nProvider>,
  );
}

describe("VideoWindowPage", () => {
  it("tells the user when its session is missing", () => {
    openWindow("gone");
    expect(screen.getByText("Video session not found")).toBeTruthy();
    expect(screen.getByText("Open a video from the main Korvi window.")).toBeTruthy();
  });

  it("replaces the player by a title card, unloading the clock, and brings it back on a review", async () => {
    localStorage.setItem(
      videoWindowSessionKey("s1"),
      JSON.stringify({ id: "s1", path: "/videos/game.mp4", filename: "game.mp4", openedAt: new Date().toISOString() }),
    );
    const { container } = openWindow("s1");
    expect(screen.getAllByText("game.mp4").length).toBeGreaterThan(0);
    act(() => loadMetadata(container.querySelector("video") as HTMLVideoElement, 60));
    expect(localStorage.getItem(playbackClockKey)).not.toBeNull();

    publishPresentationTitleCard(titleCard);
    await screen.findByText("Second Half");
    expect(container.querySelector("video")).toBeNull();
    // The card came on a channel message, outside React's act: the player's unmount effects (which
    // unload the clock) run after the card is on screen.
    await vi.waitFor(() => expect(localStorage.getItem(playbackClockKey)).toBeNull());

    startClipReview({ id: "r1", sequence: 1, categoryName: "Rebound", categoryColor: null, descriptorNames: [], timestampSeconds: 20, clipStartSeconds: 15, clipEndSeconds: 25 });
    await vi.waitFor(() => expect(container.querySelector("video")).not.toBeNull());
    // The card went on a channel message, outside React's act: let the new player's effects run.
    await act(async () => {});
    // The fresh player resumes the review that hid the card once its video has loaded.
    act(() => loadMetadata(container.querySelector("video") as HTMLVideoElement, 60));
    expect((container.querySelector("video") as HTMLVideoElement).currentTime).toBe(15);

    publishPresentationTitleCard(titleCard);
    await screen.findByText("Second Half");
    clearPresentationTitleCard();
    await vi.waitFor(() => expect(container.querySelector("video")).not.toBeNull());
  });
});
