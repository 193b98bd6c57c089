// The title-card editor's rules, kept apart from the canvas so that every one can be checked alone.
import { translate } from "../i18n";
import { newRecordId } from "./presentationRecords";
import type {
  PresentationTitleCard,
  TitleCardImageLayer,
  TitleCardLayer,
  TitleCardTextLayer,
} from "./presentationTypes";

export const titleCardWidth = 640;
export const titleCardHeight = 360;
export const defaultTitleCardSeconds = 5;
export const minTitleCardSeconds = 1;
export const maxTitleCardSeconds = 60;
export const minFontSize = 8;

const fallbackBackground = "#111111";
const hexColorPattern = /^#[0-9a-fA-F]{6}$/;

export function clampTitleCardSeconds(seconds: number): number {
  if (!Number.isFinite(seconds)) return defaultTitleCardSeconds;
  return Math.min(maxTitleCardSeconds, Math.max(minTitleCardSeconds, seconds));
}

export function titleCardSeconds(card: Pick<PresentationTitleCard, "durationMs">): number {
  return clampTitleCardSeconds(card.durationMs / 1000);
}

// The card is read from storage that any window writes, so every field is checked again here.
export function normalizeTitleCardForEditing(card: PresentationTitleCard): PresentationTitleCard {
  const raw = card as unknown as Record<string, unknown>;
  const durationMs = typeof raw.durationMs === "number" ? raw.durationMs : Number.NaN;
  return {
    ...card,
    durationMs: clampTitleCardSeconds(durationMs / 1000) * 1000,
    backgroundColor:
      typeof raw.backgroundColor === "string" && hexColorPattern.test(raw.backgroundColor)
        ? raw.backgroundColor
        : fallbackBackground,
    backgroundImage: typeof raw.backgroundImage === "string" ? raw.backgroundImage : null,
    layers: Array.isArray(raw.layers) ? (raw.layers as TitleCardLayer[]) : [],
  };
}

// Blank text, or text that is not a number, reads as no number.
function numberOf(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

export interface DurationEdit {
  card: PresentationTitleCard;
  text: string;
}

export function stepDuration(card: PresentationTitleCard, seconds: number): DurationEdit {
  const s = clampTitleCardSeconds(seconds);
  return { card: { ...card, durationMs: s * 1000 }, text: String(s) };
}

// The field shows what was typed; the card holds the clamped value (75 shows 75 and holds 60).
export function typeDuration(card: PresentationTitleCard, text: string): DurationEdit {
  const value = numberOf(text);
  if (value === null) return { card, text };
  return { card: { ...card, durationMs: clampTitleCardSeconds(value) * 1000 }, text };
}

export function secondsFromDurationText(text: string): number {
  const value = numberOf(text);
  return value === null ? defaultTitleCardSeconds : clampTitleCardSeconds(value);
}

export function leaveDuration(card: PresentationTitleCard, text: string): DurationEdit {
  return stepDuration(card, secondsFromDurationText(text));
}

// The duration saved is the one in the field, also while the field holds text out of range.
export function cardToSave(card: PresentationTitleCard, durationText: string): PresentationTitleCard {
  return { ...normalizeTitleCardForEditing(card), durationMs: secondsFromDurationText(durationText) * 1000 };
}

export function newTextLayer(layerCount: number, id: string = newRecordId()): TitleCardTextLayer {
  return {
    id,
    type: "text",
    x: 130,
    y: 145,
    width: 380,
    height: 72,
    rotation: 0,
    opacity: 1,
    zIndex: layerCount + 1,
    text: translate("presentation.titleCard"),
    fontSize: 44,
    fontFamily: "Inter, Arial, sans-serif",
    color: "#ffffff",
    align: "center",
  };
}

export function newImageLayers(
  layerCount: number,
  sources: readonly string[],
  makeId: () => string = newRecordId,
): TitleCardImageLayer[] {
  return sources.map((src, k) => ({
    id: makeId(),
    type: "image",
    x: 48 + 20 * k,
    y: 48 + 20 * k,
    width: 220,
    height: 124,
    rotation: 0,
    opacity: 1,
    zIndex: layerCount + k + 1,
    src,
  }));
}

export function minimumLayerSize(type: TitleCardLayer["type"]): { width: number; height: number } {
  return type === "image" ? { width: 20, height: 20 } : { width: 40, height: 24 };
}

// What the canvas reports of a shape: it turns about its centre, so its position is the centre.
export interface ShapeTransform {
  centerX: number;
  centerY: number;
  scaleX: number;
  scaleY: number;
  rotation: number;
}

// The scale of a finished transform becomes the layer's size; the shape goes back to scale 1.
export function foldTransform<L extends TitleCardLayer>(layer: L, shape: ShapeTransform): L {
  const minimum = minimumLayerSize(layer.type);
  const width = Math.max(minimum.width, layer.width * shape.scaleX);
  const height = Math.max(minimum.height, layer.height * shape.scaleY);
  return {
    ...layer,
    width,
    height,
    x: shape.centerX - width / 2,
    y: shape.centerY - height / 2,
    rotation: shape.rotation,
  };
}

export function movedLayer<L extends TitleCardLayer>(layer: L, centerX: number, centerY: number): L {
  return { ...layer, x: centerX - layer.width / 2, y: centerY - layer.height / 2 };
}

// A field without a number changes nothing.
export function fontSizeFromField(layer: TitleCardTextLayer, text: string): TitleCardTextLayer {
  const value = numberOf(text);
  if (value === null) return layer;
  return { ...layer, fontSize: Math.max(minFontSize, value) };
}

export function replaceLayer(card: PresentationTitleCard, layer: TitleCardLayer): PresentationTitleCard {
  return { ...card, layers: card.layers.map((entry) => (entry.id === layer.id ? layer : entry)) };
}

// Higher zIndex on top; equal values keep list order.
export function layersInZOrder(layers: readonly TitleCardLayer[]): TitleCardLayer[] {
  return layers
    .map((layer, index) => ({ layer, index }))
    .sort((a, b) => a.layer.zIndex - b.layer.zIndex || a.index - b.index)
    .map(({ layer }) => layer);
}

export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === "string") resolve(reader.result);
      else reject(new Error("The file could not be read."));
    };
    reader.onerror = () => reject(reader.error ?? new Error("The file could not be read."));
    reader.readAsDataURL(file);
  });
}

// Every file is read before anything is added: one unreadable file cancels the whole upload (null).
export async function readAllAsDataUrls<F>(
  files: readonly F[],
  read: (file: F) => Promise<string>,
): Promise<string[] | null> {
  try {
    return await Promise.all(files.map((file) => read(file)));
  } catch {
    return null;
  }
}
