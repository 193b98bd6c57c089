import { convertFileSrc } from "../framework";
import type { DashboardButton, DashboardSection } from "./dashboardRecords";

export const topLayer = 2147483647;
export const selectedItemLayer = topLayer - 1000;
export const draggedItemLayer = selectedItemLayer + 1;

export const quickActionsWidth = 96;
export const quickActionsRise = 36;
export const clonePopupWidth = 64;

export type CanvasItemKey = `${"section" | "button"}:${string}`;

export function itemKey(kind: "section" | "button", id: string): CanvasItemKey {
  return `${kind}:${id}`;
}

// Ranks 1, 2, 3 … by zIndex, so that huge values stack as well as small ones. Ties keep list
// order with every section below every button.
export function stackingRanks(
  sections: readonly Pick<DashboardSection, "id" | "zIndex">[],
  buttons: readonly Pick<DashboardButton, "id" | "zIndex">[],
): Map<CanvasItemKey, number> {
  const items = [
    ...sections.map((section, index) => ({ key: itemKey("section", section.id), zIndex: section.zIndex, order: index })),
    ...buttons.map((button, index) => ({ key: itemKey("button", button.id), zIndex: button.zIndex, order: sections.length + index })),
  ];
  items.sort((a, b) => a.zIndex - b.zIndex || a.order - b.order);
  return new Map(items.map((item, index) => [item.key, index + 1]));
}

export function stackLevel(rank: number, { selected, dragged }: { selected: boolean; dragged: boolean }): number {
  if (dragged) return draggedItemLayer;
  if (selected) return selectedItemLayer;
  return rank;
}

export interface Point {
  x: number;
  y: number;
}

export function quickActionsPlace(item: { x: number; y: number; width: number }): Point {
  return { x: Math.max(0, item.x + item.width - quickActionsWidth), y: Math.max(0, item.y - quickActionsRise) };
}

export function clonePopupPlace(bar: Point): Point {
  return { x: Math.max(0, bar.x + 14), y: bar.y >= 38 ? bar.y - 38 : Math.max(0, bar.y + 34) };
}

export function buttonCaption(button: Pick<DashboardButton, "name" | "hotkey" | "showHotkey">): string {
  const hotkey = (button.hotkey ?? "").trim();
  if (hotkey === "" || !button.showHotkey) return button.name;
  return `${button.name} (${hotkey.toUpperCase()})`;
}

const urlPrefixes = ["data:", "blob:", "http://", "https://", "asset:"];

// Stored images are data URLs or web addresses used as they are; anything else is a file path
// on this machine, which the local-file protocol serves.
export function resolveButtonImageSource(imagePath: string | null | undefined): string | null {
  if (typeof imagePath !== "string" || imagePath.trim() === "") return null;
  if (urlPrefixes.some((prefix) => imagePath.startsWith(prefix))) return imagePath;
  return convertFileSrc(imagePath);
}

export function buttonOpacity(button: Pick<DashboardButton, "opacity" | "isInactive">): number {
  return button.isInactive ? Math.min(button.opacity, 0.45) : button.opacity;
}

export function buttonCursor(button: Pick<DashboardButton, "isLocked" | "lockPosition">, pressed: boolean): string {
  if (button.isLocked) return "not-allowed";
  if (button.lockPosition) return "default";
  return pressed ? "grabbing" : "grab";
}

export function textAlignPlacement(textAlign: string): "flex-start" | "flex-end" | "center" {
  if (textAlign === "left") return "flex-start";
  if (textAlign === "right") return "flex-end";
  return "center";
}

export function clampCloneQuantity(value: number): number {
  const whole = Math.floor(value);
  if (!Number.isFinite(whole)) return 1;
  return Math.min(20, Math.max(1, whole));
}

// The label inside accessible names: the untranslated kind and the item's name.
export function itemLabel(kind: "section" | "button", name: string): string {
  return `${kind} ${name}`;
}
