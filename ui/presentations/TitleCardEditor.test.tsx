import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { activeSessionKey } from "../live-tagging/registerFeedStore";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import { createPresentation, findTitleCard, getActivePresentation, insertTitleCard, storeEditedTitleCard } from "./presentationsStore";
import type { PresentationTitleCard } from "./presentationTypes";
import { TitleCardEditor } from "./TitleCardEditor";

// The canvas needs a real 2D context; the panel's rules are what these tests look at.
vi.mock("react-konva", async () => {
  const { forwardRef } = await vi.importActual<typeof import("react")>("react");
  const Group = ({ children }: { children?: ReactNode }) => <div>{children}</div>;
  const Nothing = forwardRef(() => null);
  return { Stage: Group, Layer: Group, Rect: Nothing, Text: Nothing, Image: Nothing, Transformer: Nothing };
});

function card(fields: Partial<PresentationTitleCard> = {}): PresentationTitleCard {
  return {
    type: "title_card",
    id: "card-1",
    listId: "l1",
    orderIndex: 1,
    placement: "structure",
    structureOrderIndex: 1,
    name: "Opening",
    durationMs: 5000,
    backgroundColor: "#111111",
    backgroundImage: null,
    layers: [],
    ...fields,
  };
}

function renderEditor(titleCard: PresentationTitleCard, onSave: (card: PresentationTitleCard) => boolean, onClose = vi.fn()) {
  const view = render(
    <I18nProvider>
      <TitleCardEditor titleCard={titleCard} onSave={onSave} onClose={onClose} />
    </I18nProvider>,
  );
  const rerender = (next: PresentationTitleCard) =>
    view.rerender(
      <I18nProvider>
        <TitleCardEditor titleCard={next} onSave={onSave} onClose={onClose} />
      </I18nProvider>,
    );
  return { rerender, onClose };
}

const durationField = () => screen.getByRole("spinbutton", { name: "Dur" });

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("TitleCardEditor", () => {
  // Fault: a card that storage refused looked saved: the editor closed and the design was gone
  // once the playlist window read the store again.
  it("stays open with its work and says so when the card was not stored", () => {
    const onSave = vi.fn<(card: PresentationTitleCard) => boolean>().mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { onClose } = renderEditor(card(), onSave);
    fireEvent.click(screen.getByRole("button", { name: "Add text" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Text" }), { target: { value: "Team photo" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));

    expect(screen.getByRole("alert").textContent).toBe("The title card could not be saved. Try smaller images.");
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByRole("textbox", { name: "Text" }) as HTMLTextAreaElement).value).toBe("Team photo");

    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave).toHaveBeenCalledTimes(2);
    const second = onSave.mock.calls[1][0];
    expect(second.layers).toHaveLength(1);
    expect(second.layers[0]).toMatchObject({ type: "text", text: "Team photo", zIndex: 1 });
  });

  it("saves the duration in the field: typed 75 is held and saved as 60, a blank as 5", () => {
    const onSave = vi.fn<(card: PresentationTitleCard) => boolean>(() => true);
    renderEditor(card(), onSave);
    fireEvent.change(durationField(), { target: { value: "75" } });
    expect((durationField() as HTMLInputElement).value).toBe("75");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    fireEvent.change(durationField(), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    fireEvent.blur(durationField());
    expect((durationField() as HTMLInputElement).value).toBe("5");
    expect(onSave.mock.calls.map(([saved]) => saved.durationMs)).toEqual([60000, 5000]);
  });

  it("keeps its working copy when the same card comes again, and starts over for another card", () => {
    const onSave = vi.fn<(card: PresentationTitleCard) => boolean>(() => true);
    const { rerender } = renderEditor(card(), onSave);
    fireEvent.click(screen.getByRole("button", { name: "+1" }));
    fireEvent.click(screen.getByRole("button", { name: "Add text" }));
    // Another window stored the presentation: the page hands over a fresh copy of the same card.
    rerender(card({ name: "Renamed elsewhere" }));
    expect((durationField() as HTMLInputElement).value).toBe("6");
    expect(screen.getByRole("textbox", { name: "Text" })).toBeTruthy();

    rerender(card({ id: "card-2", durationMs: 3000 }));
    expect((durationField() as HTMLInputElement).value).toBe("3");
    expect(screen.queryByRole("textbox", { name: "Text" })).toBeNull();
  });

  it("a font size field without a number changes nothing", () => {
    const onSave = vi.fn<(card: PresentationTitleCard) => boolean>(() => true);
    renderEditor(card(), onSave);
    fireEvent.click(screen.getByRole("button", { name: "Add text" }));
    const fontSize = screen.getByRole("spinbutton", { name: "Font size" });
    fireEvent.change(fontSize, { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    fireEvent.change(fontSize, { target: { value: "3" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(onSave.mock.calls.map(([saved]) => (saved.layers[0] as { fontSize: number }).fontSize)).toEqual([44, 8]);
  });

  it("Cancel and × close without saving", () => {
    const onSave = vi.fn<(card: PresentationTitleCard) => boolean>(() => true);
    const { onClose } = renderEditor(card(), onSave);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("storeEditedTitleCard", () => {
  function storedCard(): PresentationTitleCard {
    localStorage.setItem(activeSessionKey, JSON.stringify({ projectId: "p1", workflowId: null, videoPath: null }));
    createPresentation({ name: "Film" });
    const list = getActivePresentation()?.lists[0];
    const presentation = insertTitleCard(list?.listId ?? "", { insertAt: "start", placement: "structure" });
    const cardInList = presentation?.lists[0].items.find((item) => item.type === "title_card");
    if (!cardInList || cardInList.type !== "title_card") throw new Error("no card");
    return cardInList;
  }

  const design = { durationMs: 3000, backgroundColor: "#224466", backgroundImage: null, layers: [] };

  it("stores the design and answers stored", () => {
    const cardInList = storedCard();
    const { stored, presentation } = storeEditedTitleCard(cardInList.id, design);
    expect(stored).toBe(true);
    expect(findTitleCard(presentation, cardInList.id)).toMatchObject({ durationMs: 3000, backgroundColor: "#224466" });
    expect(findTitleCard(getActivePresentation(), cardInList.id)?.backgroundColor).toBe("#224466");
  });

  // Fault: a card that storage refused looked saved (the store answered the stored version).
  it("answers not stored when storage refuses the write, and the stored card is unchanged", () => {
    const cardInList = storedCard();
    const refusing = refuseStorageWrites((key) => key.startsWith("korvi.presentations."));
    const { stored } = storeEditedTitleCard(cardInList.id, design);
    refusing.restore();
    expect(stored).toBe(false);
    expect(findTitleCard(getActivePresentation(), cardInList.id)?.backgroundColor).toBe("#111111");
  });

  it("answers not stored for a card that is gone", () => {
    storedCard();
    expect(storeEditedTitleCard("missing", design).stored).toBe(false);
  });
});
