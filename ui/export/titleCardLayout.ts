// Where every part of a title card lands on an export frame. Cards are designed in a space of
// 640 x 360 units; this module scales that design to the export resolution without touching a
// canvas, so that the drawing code only carries out the steps it is given.

export const titleCardSpace = { width: 640, height: 360 } as const;
export const defaultTitleCardFontFamily = "Inter, Arial, sans-serif";
const lineSpacingFactor = 1.18;

export interface FrameSize {
  width: number;
  height: number;
}

function positiveWholeNumber(text: string | undefined): number | null {
  const trimmed = (text ?? "").trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number.parseInt(trimmed, 10);
  return value > 0 ? value : null;
}

// "1920 x 1080" (or with a multiplication sign); each part that is not a positive whole number
// falls back on its own.
export function parseExportResolution(settings: { resolution?: unknown }): FrameSize {
  const text = typeof settings.resolution === "string" ? settings.resolution.replace("\u00d7", "x") : "";
  const [width, height] = text.split("x");
  return { width: positiveWholeNumber(width) ?? 1280, height: positiveWholeNumber(height) ?? 720 };
}

// What the layout reads of a card and its layers; absent values take the drawing defaults.
export interface TitleCardLayerDesign {
  type: string;
  x: number;
  y: number;
  width: number;
  height: number;
  rotation?: number;
  opacity?: number;
  zIndex?: number;
  src?: string;
  text?: string;
  fontSize?: number;
  fontFamily?: string;
  color?: string;
  align?: string;
}

export interface TitleCardDesign {
  backgroundColor: string;
  backgroundImage?: string | null;
  layers?: readonly TitleCardLayerDesign[];
}

export type TextAlign = "left" | "right" | "center";

export interface TitleCardTextLine {
  text: string;
  x: number;
  y: number;
}

// One layer, drawn with its origin moved to the centre of its scaled box and turned about it.
export interface PlacedLayerBase {
  alpha: number;
  centerX: number;
  centerY: number;
  rotationRadians: number;
  boxWidth: number;
  boxHeight: number;
}

export interface PlacedImageLayer extends PlacedLayerBase {
  kind: "image";
  src: string;
}

export interface PlacedTextLayer extends PlacedLayerBase {
  kind: "text";
  color: string;
  font: string;
  fontSizePx: number;
  align: TextAlign;
  // Relative to the layer's centre; each line is squeezed into the box width when longer.
  lines: TitleCardTextLine[];
  maxWidth: number;
}

export type PlacedLayer = PlacedImageLayer | PlacedTextLayer;

// The card's name in place of layers on a card that has none.
export interface PlacedName {
  text: string;
  color: string;
  font: string;
  x: number;
  y: number;
  maxWidth: number;
}

export interface TitleCardLayout {
  width: number;
  height: number;
  backgroundColor: string;
  backgroundImage: string | null;
  layers: PlacedLayer[];
  name: PlacedName | null;
}

function finiteOr(value: number | undefined, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function alignOf(value: string | undefined): TextAlign {
  return value === "left" || value === "right" ? value : "center";
}

function placeLayer(layer: TitleCardLayerDesign, sx: number, sy: number): PlacedLayer | null {
  const base: PlacedLayerBase = {
    alpha: finiteOr(layer.opacity, 1),
    centerX: (layer.x + layer.width / 2) * sx,
    centerY: (layer.y + layer.height / 2) * sy,
    rotationRadians: (finiteOr(layer.rotation, 0) * Math.PI) / 180,
    boxWidth: layer.width * sx,
    boxHeight: layer.height * sy,
  };
  if (layer.type === "image") {
    return layer.src ? { ...base, kind: "image", src: layer.src } : null;
  }
  if (layer.type !== "text") return null;
  const fontSize = finiteOr(layer.fontSize, 42);
  const fontSizePx = Math.max(1, fontSize * sy);
  const align = alignOf(layer.align);
  const spacing = fontSize * sy * lineSpacingFactor;
  const texts = (layer.text ?? "").split(/\r\n|\r|\n/);
  const firstY = (-(texts.length - 1) * spacing) / 2;
  const x = align === "left" ? -base.boxWidth / 2 : align === "right" ? base.boxWidth / 2 : 0;
  return {
    ...base,
    kind: "text",
    color: layer.color ?? "#ffffff",
    font: `${fontSizePx}px ${layer.fontFamily || defaultTitleCardFontFamily}`,
    fontSizePx,
    align,
    lines: texts.map((text, index) => ({ text, x, y: firstY + index * spacing })),
    maxWidth: base.boxWidth,
  };
}

export function layoutTitleCard(card: TitleCardDesign, name: string, size: FrameSize): TitleCardLayout {
  const sx = size.width / titleCardSpace.width;
  const sy = size.height / titleCardSpace.height;
  const designs = [...(card.layers ?? [])];
  // A stable sort keeps layers of one zIndex in their stored order.
  designs.sort((a, b) => finiteOr(a.zIndex, 1) - finiteOr(b.zIndex, 1));
  const hasLayers = designs.length > 0;
  return {
    width: size.width,
    height: size.height,
    backgroundColor: card.backgroundColor,
    backgroundImage: card.backgroundImage || null,
    layers: designs.map((layer) => placeLayer(layer, sx, sy)).filter((layer): layer is PlacedLayer => layer !== null),
    name: hasLayers
      ? null
      : {
          text: name,
          color: "#ffffff",
          font: `700 ${Math.round(size.height * 0.11)}px ${defaultTitleCardFontFamily}`,
          x: size.width / 2,
          y: size.height / 2,
          maxWidth: size.width - 96,
        },
  };
}
