import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { I18nProvider } from "../i18n";
import type { PresentationTitleCard, TitleCardLayer, TitleCardTextLayer } from "../presentations/presentationTypes";
import { isDefaultTitleCardName, layerBoxStyle, titleCardHasContent } from "./titleCardRules";
import { TitleCardOverlay } from "./TitleCardOverlay";

function card(fields: Partial<PresentationTitleCard> = {}): PresentationTitleCard {
  return {
    type: "title_card",
    id: "card-1",
    listId: "list-1",
    orderIndex: 1,
    placement: "structure",
    structureOrderIndex: 2,
    name: "Title Card",
    durationMs: 5000,
    backgroundColor: "#111111",
    backgroundImage: null,
    layers: [],
    ...fields,
  };
}

function textLayer(fields: Partial<TitleCardTextLayer> = {}): TitleCardTextLayer {
  return {
    type: "text",
    id: "t1",
    x: 320,
    y: 180,
    width: 160,
    height: 90,
    rotation: 0,
    opacity: 1,
    zIndex: 1,
    text: "Second half",
    fontSize: 42,
    fontFamily: "Inter, Arial, sans-serif",
    color: "#ffffff",
    align: "center",
    ...fields,
  };
}

afterEach(cleanup);

function draw(titleCard: PresentationTitleCard) {
  return render(
    <I18nProvider>
      <TitleCardOverlay titleCard={titleCard} />
    </I18nProvider>,
  );
}

describe("title card rules", () => {
  it.each<[string, boolean]>([
    ["", true],
    ["  TITLE CARD ", true],
    ["Титр", true],
    ["Opening Play", false],
  ])("the name %j is a default name: %s", (name, isDefault) => {
    expect(isDefaultTitleCardName(name)).toBe(isDefault);
  });

  const blankImage: TitleCardLayer = { ...textLayer(), type: "image", src: "" } as TitleCardLayer;
  it.each<[string, Partial<PresentationTitleCard>, boolean]>([
    ["a default name alone", {}, false],
    ["a blank text layer", { layers: [textLayer({ text: "  " })] }, false],
    ["an image layer without source", { layers: [blankImage] }, false],
    ["a text layer", { layers: [textLayer()] }, true],
    ["a background image", { backgroundImage: "data:image/png;base64,AAAA" }, true],
    ["a name of its own", { name: "Opening Play" }, true],
  ])("%s has content: %s", (_, fields, hasContent) => {
    expect(titleCardHasContent(card(fields))).toBe(hasContent);
  });

  it("places a layer in the 640 x 360 space as shares of the area", () => {
    expect(layerBoxStyle(textLayer({ x: 320, y: 180, width: 160, height: 90, rotation: 15 }))).toMatchObject({
      left: "50%",
      top: "50%",
      width: "25%",
      height: "25%",
      transform: "rotate(15deg)",
    });
  });
});

describe("TitleCardOverlay", () => {
  it("shows the empty notice for a card named Title Card in any case", () => {
    draw(card({ name: "title CARD" }));
    expect(screen.getByText("Empty title card")).toBeTruthy();
  });

  it("shows a name of its own in capitals when there are no layers", () => {
    draw(card({ name: "Opening Play" }));
    const name = screen.getByText("Opening Play");
    expect(name.className).toBe("title-card-name");
  });

  it("draws layer text as text, never as markup, at its stored pixel size", () => {
    const { container } = draw(
      card({ layers: [textLayer({ text: "<img src=x onerror=alert(1)>\nline two", fontSize: 30, align: "right" })] }),
    );
    expect(container.querySelector("img")).toBeNull();
    const text = container.querySelector(".title-card-text") as HTMLElement;
    expect(text.textContent).toBe("<img src=x onerror=alert(1)>\nline two");
    expect(text.style.fontSize).toBe("30px");
    expect(text.style.justifyContent).toBe("flex-end");
  });

  it("stacks layers by zIndex", () => {
    const { container } = draw(
      card({ layers: [textLayer({ id: "top", text: "top", zIndex: 5 }), textLayer({ id: "bottom", text: "bottom", zIndex: 2 })] }),
    );
    expect([...container.querySelectorAll(".title-card-text")].map((node) => node.textContent)).toEqual(["bottom", "top"]);
  });
});
