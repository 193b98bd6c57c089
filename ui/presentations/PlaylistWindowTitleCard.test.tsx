import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import { PlaylistWindowPage } from "./PlaylistWindowPage";
import { createPresentation, findTitleCard, getActivePresentation, insertTitleCard, subscribePresentationPlayback } from "./presentationsStore";
import type { PresentationPlaybackMessage } from "./presentationTypes";

// The canvas needs a real 2D context; the page's handling of the editor's Save is what is tested.
vi.mock("react-konva", async () => {
  const { forwardRef } = await vi.importActual<typeof import("react")>("react");
  const Group = ({ children }: { children?: ReactNode }) => <div>{children}</div>;
  const Nothing = forwardRef(() => null);
  return { Stage: Group, Layer: Group, Rect: Nothing, Text: Nothing, Image: Nothing, Transformer: Nothing };
});

function seedCard(): string {
  createPresentation({ name: "Film" });
  const listId = getActivePresentation()?.lists[0].listId ?? "";
  const presentation = insertTitleCard(listId, { insertAt: "start", placement: "structure" });
  const card = presentation?.lists[0].items.find((item) => item.type === "title_card");
  if (!card) throw new Error("no card");
  return card.id;
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("the playlist window's title-card editor", () => {
  // Fault: a card that could not be stored looked saved: the editor closed, the video window showed
  // the card, and the design was gone at the next read of the store.
  it("closes only once the card is stored, and only then shows it in the video window", async () => {
    const cardId = seedCard();
    const published: PresentationPlaybackMessage[] = [];
    const stop = subscribePresentationPlayback((message) => published.push(message));
    const { container } = render(
      <I18nProvider>
        <PlaylistWindowPage />
      </I18nProvider>,
    );
    const row = container.querySelector(".playlist-card-row");
    if (!row) throw new Error("no card row");
    fireEvent.doubleClick(row);
    await screen.findByRole("dialog", { name: "Title Card Editor" });
    fireEvent.click(screen.getByRole("button", { name: "Add text" }));
    // The row's own click sent the card as stored; let that message arrive first.
    await new Promise((resolve) => setTimeout(resolve, 20));
    const publishedBefore = published.length;
    const refusing = refuseStorageWrites((key) => key.startsWith("korvi.presentations."));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    refusing.restore();
    expect(screen.getByRole("alert").textContent).toBe("The title card could not be saved. Try smaller images.");
    expect(screen.getByRole("dialog", { name: "Title Card Editor" })).toBeTruthy();
    expect(findTitleCard(getActivePresentation(), cardId)?.layers).toEqual([]);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(published).toHaveLength(publishedBefore);

    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.queryByRole("dialog", { name: "Title Card Editor" })).toBeNull();
    expect(findTitleCard(getActivePresentation(), cardId)?.layers.map((layer) => layer.type)).toEqual(["text"]);
    await waitFor(() => expect(published.length).toBeGreaterThan(publishedBefore));
    const last = published[published.length - 1];
    expect(last.type === "presentation-playback:title-card" && last.titleCard.layers.length).toBe(1);
    stop();
  });
});
