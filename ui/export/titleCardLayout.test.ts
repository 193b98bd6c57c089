import { describe, expect, it } from "vitest";
import { layoutTitleCard, parseExportResolution, type PlacedTextLayer } from "./titleCardLayout";

describe("parseExportResolution", () => {
  it.each([
    ["1920 x 1080", 1920, 1080],
    ["854x480", 854, 480],
    ["1280 \u00d7 720", 1280, 720],
    ["abc", 1280, 720],
    ["0 x 480", 1280, 480],
    ["1920 x -5", 1920, 720],
    ["1920.5 x 1080", 1280, 1080],
    ["640", 640, 720],
    ["", 1280, 720],
  ])("%j is %i x %i", (resolution, width, height) => {
    expect(parseExportResolution({ resolution })).toEqual({ width, height });
  });

  it("falls back for a value that is not text", () => {
    expect(parseExportResolution({ resolution: 1080 })).toEqual({ width: 1280, height: 720 });
  });
});

const full = { width: 1920, height: 1080 };

function textLayer(overrides: Record<string, unknown> = {}) {
  return { type: "text", x: 40, y: 40, width: 180, height: 80, text: "Half time", fontSize: 42, ...overrides };
}

describe("layoutTitleCard", () => {
  it("scales the 640 x 360 design to the frame", () => {
    const layout = layoutTitleCard({ backgroundColor: "#111111", layers: [textLayer()] }, "Title Card", full);
    const [layer] = layout.layers as PlacedTextLayer[];
    // The box from (120, 120) to (660, 360).
    expect(layer.centerX - layer.boxWidth / 2).toBe(120);
    expect(layer.centerY - layer.boxHeight / 2).toBe(120);
    expect(layer.centerX + layer.boxWidth / 2).toBe(660);
    expect(layer.centerY + layer.boxHeight / 2).toBe(360);
    expect(layer.fontSizePx).toBe(126);
    expect(layer.font).toBe("126px Inter, Arial, sans-serif");
    expect(layer.maxWidth).toBe(540);
    expect(layout.name).toBeNull();
  });

  it("centres the lines on the layer and places them by alignment", () => {
    const make = (align: string) =>
      layoutTitleCard({ backgroundColor: "#000000", layers: [textLayer({ text: "a\nb\nc", align })] }, "", full)
        .layers[0] as PlacedTextLayer;
    const spacing = 42 * 3 * 1.18;
    expect(make("center").lines.map((line) => line.y)).toEqual([-spacing, 0, spacing]);
    expect(make("center").lines.map((line) => line.x)).toEqual([0, 0, 0]);
    expect(make("left").lines[0].x).toBe(-270);
    expect(make("right").lines[0].x).toBe(270);
    expect(make("justify").align).toBe("center");
  });

  it("orders layers by zIndex, keeping stored order on ties, with opacity and rotation", () => {
    const layout = layoutTitleCard(
      {
        backgroundColor: "#000000",
        layers: [
          textLayer({ text: "top", zIndex: 5 }),
          { type: "image", x: 0, y: 0, width: 640, height: 360, src: "data:image/png;base64,AA", zIndex: 1, opacity: 0.5, rotation: 90 },
          textLayer({ text: "second", zIndex: 1 }),
        ],
      },
      "",
      { width: 640, height: 360 },
    );
    expect(layout.layers.map((layer) => (layer.kind === "text" ? layer.lines[0].text : layer.kind))).toEqual(["image", "second", "top"]);
    expect(layout.layers[0]).toMatchObject({ alpha: 0.5, rotationRadians: Math.PI / 2, centerX: 320, centerY: 180 });
    expect(layout.layers[1]).toMatchObject({ alpha: 1, rotationRadians: 0 });
  });

  it("draws the name in place of layers on a card without any", () => {
    const layout = layoutTitleCard({ backgroundColor: "#123456", backgroundImage: null, layers: [] }, "Title Card", full);
    expect(layout.name).toEqual({
      text: "Title Card",
      color: "#ffffff",
      font: "700 119px Inter, Arial, sans-serif",
      x: 960,
      y: 540,
      maxWidth: 1824,
    });
    expect(layout).toMatchObject({ width: 1920, height: 1080, backgroundColor: "#123456", backgroundImage: null });
  });

  it("keeps a font size of at least one pixel on a tiny frame", () => {
    const layer = layoutTitleCard({ backgroundColor: "#000", layers: [textLayer({ fontSize: 8 })] }, "", { width: 64, height: 10 })
      .layers[0] as PlacedTextLayer;
    expect(layer.fontSizePx).toBe(1);
  });
});
