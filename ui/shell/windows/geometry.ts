import type { Monitor } from "../../framework";

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

// Halves go upwards: 2.5 gives 3 and −2.5 gives −2 (monitors left of the primary are negative).
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

// When low > high, low wins.
export function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(value, high));
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

export function isUsableRect(rect: Partial<Rect> | null | undefined): rect is Rect {
  return (
    rect != null &&
    isFiniteNumber(rect.x) &&
    isFiniteNumber(rect.y) &&
    isFiniteNumber(rect.width) &&
    isFiniteNumber(rect.height) &&
    rect.width > 0 &&
    rect.height > 0
  );
}

export function overlapsBy(a: Rect, b: Rect, width: number, height: number): boolean {
  const horizontal = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const vertical = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return horizontal >= width && vertical >= height;
}

// A missing or zero factor counts as 1.
export function scaleOf(monitor: Monitor | null | undefined): number {
  const factor = monitor?.scaleFactor;
  return isFiniteNumber(factor) && factor !== 0 ? factor : 1;
}

export function logicalWorkArea(monitor: Monitor): Rect {
  const s = scaleOf(monitor);
  const { position, size } = monitor.workArea;
  return { x: position.x / s, y: position.y / s, width: size.width / s, height: size.height / s };
}

export function roundRect(rect: Rect): Rect {
  return {
    x: roundHalfUp(rect.x),
    y: roundHalfUp(rect.y),
    width: roundHalfUp(rect.width),
    height: roundHalfUp(rect.height),
  };
}
