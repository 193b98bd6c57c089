import type { CSSProperties } from "react";
import {
  titleCardLayerSpace,
  type PresentationTitleCard,
  type TitleCardLayer,
} from "../presentations/presentationTypes";

export const defaultTitleCardBackground = "#111111";

// Names that a new card gets without the coach naming it, in both languages.
export function isDefaultTitleCardName(name: string | null | undefined): boolean {
  const lowered = (name ?? "").trim().toLowerCase();
  return lowered === "" || lowered === "title card" || lowered === "титр";
}

export function layerHasContent(layer: TitleCardLayer): boolean {
  if (layer.type === "image") return typeof layer.src === "string" && layer.src !== "";
  return typeof layer.text === "string" && layer.text.trim() !== "";
}

export function titleCardHasContent(card: PresentationTitleCard): boolean {
  return Boolean(card.backgroundImage) || card.layers.some(layerHasContent) || !isDefaultTitleCardName(card.name);
}

export function layersInDrawingOrder(layers: readonly TitleCardLayer[]): TitleCardLayer[] {
  return layers
    .map((layer, index) => ({ layer, index }))
    .sort((a, b) => (a.layer.zIndex ?? 0) - (b.layer.zIndex ?? 0) || a.index - b.index)
    .map(({ layer }) => layer);
}

function percent(value: number, whole: number): string {
  return `${(value / whole) * 100}%`;
}

// A layer's box in the card's 640 x 360 space, as shares of whatever area draws it.
export function layerBoxStyle(layer: TitleCardLayer): CSSProperties {
  return {
    position: "absolute",
    left: percent(layer.x, titleCardLayerSpace.width),
    top: percent(layer.y, titleCardLayerSpace.height),
    width: percent(layer.width, titleCardLayerSpace.width),
    height: percent(layer.height, titleCardLayerSpace.height),
    opacity: Number.isFinite(layer.opacity) ? layer.opacity : 1,
    transform: `rotate(${Number.isFinite(layer.rotation) ? layer.rotation : 0}deg)`,
    transformOrigin: "center center",
    zIndex: layer.zIndex,
  };
}

export function textAlignment(align: string | undefined): { justifyContent: string; textAlign: "left" | "right" | "center" } {
  if (align === "left") return { justifyContent: "flex-start", textAlign: "left" };
  if (align === "right") return { justifyContent: "flex-end", textAlign: "right" };
  return { justifyContent: "center", textAlign: "center" };
}
