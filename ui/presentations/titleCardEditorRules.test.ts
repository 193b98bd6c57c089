import { describe, expect, it } from "vitest";
import type { PresentationTitleCard, TitleCardImageLayer, TitleCardTextLayer } from "./presentationTypes";
import {
  cardToSave,
  foldTransform,
  fontSizeFromField,
  layersInZOrder,
  leaveDuration,
  newImageLayers,
  newTextLayer,
  normalizeTitleCardForEditing,
  readAllAsDataUrls,
  stepDuration,
  titleCardSeconds,
  typeDuration,
} from "./titleCardEditorRules";

function card(fields: Partial<Record<keyof PresentationTitleCard, unknown>> = {}): PresentationTitleCard {
  return {
    type: "title_card",
    id: "card",
    listId: "l1",
    orderIndex: 1,
    placement: "structure",
    structureOrderIndex: 1,
    name: "Opening",
    durationMs: 5000,
    backgroundColor: "#223344",
    backgroundImage: null,
    layers: [],
    ...fields,
  } as PresentationTitleCard;
}

const text: TitleCardTextLayer = newTextLayer(0, "t1");
const image: TitleCardImageLayer = { ...newImageLayers(0, ["data:image/png;base64,AA"], () => "i1")[0] };

describe("opening a card for editing", () => {
  it.each([
    ["0 s opens as 1", { durationMs: 0 }, 1000],
    ["90 s opens as 60", { durationMs: 90000 }, 60000],
    ["not a number opens as 5", { durationMs: "soon" }, 5000],
    ["NaN opens as 5", { durationMs: Number.NaN }, 5000],
    ["fractions stay", { durationMs: 2500 }, 2500],
  ])("%s", (_name, fields, durationMs) => {
    expect(normalizeTitleCardForEditing(card(fields)).durationMs).toBe(durationMs);
  });

  it.each([
    ["#a1B2c3", "#a1B2c3"],
    ["red", "#111111"],
    ["#abc", "#111111"],
    [null, "#111111"],
  ])("background %s opens as %s", (backgroundColor, expected) => {
    expect(normalizeTitleCardForEditing(card({ backgroundColor })).backgroundColor).toBe(expected);
  });

  it("keeps the background image, defaults missing layers and leaves the other fields", () => {
    const opened = normalizeTitleCardForEditing(card({ backgroundImage: "data:x", layers: undefined, name: "Keep" }));
    expect(opened).toMatchObject({ backgroundImage: "data:x", layers: [], name: "Keep", structureOrderIndex: 1 });
    expect(normalizeTitleCardForEditing(card({ backgroundImage: 7 })).backgroundImage).toBeNull();
  });
});

describe("the duration field", () => {
  it.each([
    // [start seconds, step to, shown text, held ms]
    ["+1 at 60 keeps 60", 60, 61, "60", 60000],
    ["-1 at 1 keeps 1", 1, 0, "1", 1000],
    ["preset 10", 5, 10, "10", 10000],
  ])("%s", (_name, start, to, shown, held) => {
    const edit = stepDuration(card({ durationMs: start * 1000 }), to);
    expect([edit.text, edit.card.durationMs]).toEqual([shown, held]);
  });

  it.each([
    // typed text, text shown, ms held while typing, ms after leaving the field, ms saved
    ["75", "75", 60000, 60000, 60000],
    ["2.5", "2.5", 2500, 2500, 2500],
    ["", "", 8000, 5000, 5000],
    ["0", "0", 1000, 1000, 1000],
    ["abc", "abc", 8000, 5000, 5000],
  ])("typing %j", (typed, shown, whileTyping, afterLeaving, saved) => {
    const start = card({ durationMs: 8000 });
    const typedEdit = typeDuration(start, typed);
    expect(typedEdit.text).toBe(shown);
    expect(typedEdit.card.durationMs).toBe(whileTyping);
    expect(leaveDuration(typedEdit.card, typed).card.durationMs).toBe(afterLeaving);
    expect(cardToSave(typedEdit.card, typed).durationMs).toBe(saved);
  });

  it("leaving the field writes the normalised seconds back as text", () => {
    expect(leaveDuration(card(), "75").text).toBe("60");
    expect(leaveDuration(card(), " ").text).toBe("5");
    expect(titleCardSeconds(card({ durationMs: 500 }))).toBe(1);
  });

  it("saving normalises the rest of the card too", () => {
    const saved = cardToSave(card({ backgroundColor: "blue", layers: [text] }), "3");
    expect(saved).toMatchObject({ durationMs: 3000, backgroundColor: "#111111", layers: [text] });
  });
});

describe("new layers", () => {
  it("a text layer sits in the middle above the layers there are", () => {
    expect(newTextLayer(2, "t")).toEqual({
      id: "t",
      type: "text",
      x: 130,
      y: 145,
      width: 380,
      height: 72,
      rotation: 0,
      opacity: 1,
      zIndex: 3,
      text: "Title Card",
      fontSize: 44,
      fontFamily: "Inter, Arial, sans-serif",
      color: "#ffffff",
      align: "center",
    });
  });

  it("three images of one upload step down from the corner in the order chosen", () => {
    let next = 0;
    const layers = newImageLayers(2, ["a", "b", "c"], () => `id${next++}`);
    expect(layers.map((layer) => [layer.id, layer.src, layer.x, layer.y, layer.zIndex, layer.width, layer.height])).toEqual([
      ["id0", "a", 48, 48, 3, 220, 124],
      ["id1", "b", 68, 68, 4, 220, 124],
      ["id2", "c", 88, 88, 5, 220, 124],
    ]);
  });

  it("draws higher zIndex on top and equal values in list order", () => {
    const layers = [
      { ...text, id: "a", zIndex: 2 },
      { ...text, id: "b", zIndex: 1 },
      { ...text, id: "c", zIndex: 2 },
    ];
    expect(layersInZOrder(layers).map((layer) => layer.id)).toEqual(["b", "a", "c"]);
  });
});

describe("reading the chosen files", () => {
  it("answers every file's data URL in the order chosen", async () => {
    const read = (name: string) => new Promise<string>((resolve) => setTimeout(() => resolve(`data:${name}`), name === "a" ? 5 : 0));
    expect(await readAllAsDataUrls(["a", "b"], read)).toEqual(["data:a", "data:b"]);
  });

  it("one unreadable file cancels the whole upload", async () => {
    const read = (name: string) => (name === "bad" ? Promise.reject(new Error("unreadable")) : Promise.resolve(`data:${name}`));
    expect(await readAllAsDataUrls(["a", "bad", "c"], read)).toBeNull();
  });
});

describe("folding a finished transform into the size", () => {
  it.each([
    // layer, scale x, scale y, expected width, height
    ["text grown", text, 1.5, 2, 570, 144],
    ["text shrunk below 40 x 24", text, 0.01, 0.01, 40, 24],
    ["image shrunk below 20 x 20", image, 0.01, 0.01, 20, 20],
    ["image flipped", image, -1, 1, 20, 124],
  ])("%s", (_name, layer, scaleX, scaleY, width, height) => {
    const folded = foldTransform(layer, { centerX: 320, centerY: 180, scaleX, scaleY, rotation: 30 });
    expect(folded).toMatchObject({ width, height, x: 320 - width / 2, y: 180 - height / 2, rotation: 30 });
    expect(folded.id).toBe(layer.id);
  });
});

describe("the font size field", () => {
  it.each([
    ["60", 60],
    ["3", 8],
    ["", 44],
    ["x", 44],
  ])("%j gives %d", (typed, fontSize) => {
    expect(fontSizeFromField(text, typed).fontSize).toBe(fontSize);
  });
});
