// The matrix's rules as pure functions: its rows, columns and counts from the registers, the
// widths of its grid, the placement of its menus and the target of a review navigation.
import { pairDescriptors, type DescriptorOption, type RegisterItem } from "./registerFeedStore";
import type { ClipReviewDirection } from "./playbackSync";

export interface MatrixCategory {
  id: string;
  name: string;
  color: string | null;
}

export interface MatrixDescriptor {
  id: string;
  name: string;
}

export interface MatrixCellSelection {
  categoryId: string | null;
  descriptorId: string | null;
}

export interface MatrixCounts {
  cell(categoryId: string, descriptorId: string): number;
  rowTotal(categoryId: string): number;
  columnTotal(descriptorId: string): number;
}

export const matrixMenuWidth = 320;
export const matrixSubmenuWidth = 224;
export const matrixMargin = 8;
export const matrixSubmenuGap = 6;
export const matrixSubmenuHeightReserve = 260;
export const matrixTotalColumnWidth = "2.75rem";
export const scoutingPresentationName = "Scouting Presentation";

function byName(locale?: string) {
  return (a: { name: string }, b: { name: string }) => a.name.localeCompare(b.name, locale);
}

// Registers are stored newest first, so the last register carrying an id is the oldest: a row or
// column keeps the name it had when first tagged, whatever later renames did.
export function matrixCategories(registers: readonly RegisterItem[], noCategoryName: string, locale?: string): MatrixCategory[] {
  const rows = new Map<string, MatrixCategory>();
  for (const register of registers) {
    if (!register.categoryId) continue;
    rows.set(register.categoryId, {
      id: register.categoryId,
      name: register.categoryName || noCategoryName,
      color: register.categoryColor || null,
    });
  }
  return [...rows.values()].sort(byName(locale));
}

// Names come through the feed's one pairing of ids and names: lists that drifted apart (a deleted
// button contributed no name) must never put one descriptor's name on another's column.
export function matrixDescriptors(
  registers: readonly RegisterItem[],
  descriptorOptions: readonly DescriptorOption[] = [],
  locale?: string,
): MatrixDescriptor[] {
  const columns = new Map<string, MatrixDescriptor>();
  for (const register of registers) {
    for (const pair of pairDescriptors(register.descriptorIds, register.descriptorNames, descriptorOptions)) {
      columns.set(pair.id, { id: pair.id, name: pair.name });
    }
  }
  return [...columns.values()].sort(byName(locale));
}

export function matchingRegisters(
  registers: readonly RegisterItem[],
  categoryId: string | null,
  descriptorId: string | null,
): RegisterItem[] {
  return registers
    .filter((register) => (categoryId === null || register.categoryId === categoryId) && (descriptorId === null || register.descriptorIds.includes(descriptorId)))
    .sort((a, b) => a.sequence - b.sequence);
}

// A register with three descriptors adds three to its row total; one without a category adds
// nothing to the column totals, as the totals are sums of the cells shown.
export function matrixCounts(
  registers: readonly RegisterItem[],
  categories: readonly MatrixCategory[],
  descriptors: readonly MatrixDescriptor[],
): MatrixCounts {
  const cells = new Map<string, number>();
  const rows = new Map<string, number>();
  const columns = new Map<string, number>();
  const rowIds = new Set(categories.map((category) => category.id));
  const columnIds = new Set(descriptors.map((descriptor) => descriptor.id));
  for (const register of registers) {
    if (!register.categoryId || !rowIds.has(register.categoryId)) continue;
    for (const descriptorId of new Set(register.descriptorIds)) {
      if (!columnIds.has(descriptorId)) continue;
      const key = `${register.categoryId}\u0000${descriptorId}`;
      cells.set(key, (cells.get(key) ?? 0) + 1);
      rows.set(register.categoryId, (rows.get(register.categoryId) ?? 0) + 1);
      columns.set(descriptorId, (columns.get(descriptorId) ?? 0) + 1);
    }
  }
  return {
    cell: (categoryId, descriptorId) => cells.get(`${categoryId}\u0000${descriptorId}`) ?? 0,
    rowTotal: (categoryId) => rows.get(categoryId) ?? 0,
    columnTotal: (descriptorId) => columns.get(descriptorId) ?? 0,
  };
}

export function sameSelection(a: MatrixCellSelection | null, b: MatrixCellSelection | null): boolean {
  return a !== null && b !== null && a.categoryId === b.categoryId && a.descriptorId === b.descriptorId;
}

export function categoryTextColor(color: unknown): string {
  if (typeof color !== "string" || !/^#[0-9a-fA-F]{6}$/.test(color)) return "#f8fafc";
  const red = parseInt(color.slice(1, 3), 16);
  const green = parseInt(color.slice(3, 5), 16);
  const blue = parseInt(color.slice(5, 7), 16);
  const luminance = (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
  return luminance > 0.58 ? "#0f172a" : "#ffffff";
}

// The length the register's rolls give, not that of an edited playlist clip.
export function registerRollSeconds(register: Pick<RegisterItem, "preClickTime" | "postClickTime">): number {
  return Math.max(0, register.preClickTime) + Math.max(0, register.postClickTime);
}

export function formatShortDate(time: unknown, locale?: string): string {
  if (typeof time !== "string" && typeof time !== "number") return "";
  const date = new Date(time);
  if (Number.isNaN(date.getTime())) return "";
  try {
    return date.toLocaleDateString(locale, { day: "2-digit", month: "short" });
  } catch {
    return "";
  }
}

// ---- Grid widths

export function nameLength(name: string): number {
  return Array.from(name.trim()).length;
}

function rem(value: number): string {
  return `${value.toFixed(2)}rem`;
}

export function descriptorColumnWidth(name: string): string {
  const length = nameLength(name);
  if (length <= 2) return rem(1.85);
  if (length <= 5) return rem(2.05);
  if (length <= 9) return rem(2.35);
  return rem(2.65);
}

export function categoryColumnWidth(names: readonly string[]): string {
  const longest = Math.max(8, ...names.map(nameLength));
  return rem(Math.min(10.5, Math.max(6.75, longest * 0.48 + 4.25)));
}

// The header is tall enough for the longest vertical name, the Total text of the current language
// included.
export function matrixHeaderHeight(descriptorNames: readonly string[], totalText: string): string {
  const longest = Math.max(nameLength(totalText), ...descriptorNames.map(nameLength));
  return rem(Math.min(6.25, Math.max(4.25, longest * 0.24 + 3.2)));
}

// ---- Menu placement

export interface Viewport {
  width: number;
  height: number;
}

export interface Position {
  left: number;
  top: number;
}

export function matrixMenuPosition(button: { right: number; bottom: number }, viewport: Viewport): Position {
  return {
    left: Math.max(matrixMargin, Math.min(button.right - matrixMenuWidth, viewport.width - matrixMenuWidth - matrixMargin)),
    top: Math.min(button.bottom + matrixMargin, Math.max(matrixMargin, viewport.height - matrixMargin)),
  };
}

export function matrixSubmenuPosition(menu: { left: number; right: number }, entryTop: number, viewport: Viewport): Position {
  const besideRight = menu.right + matrixSubmenuGap;
  const fitsRight = besideRight + matrixSubmenuWidth <= viewport.width - matrixMargin;
  return {
    left: fitsRight ? besideRight : Math.max(matrixMargin, menu.left - matrixSubmenuWidth - matrixSubmenuGap),
    top: Math.max(matrixMargin, Math.min(entryTop, viewport.height - matrixMargin - matrixSubmenuHeightReserve)),
  };
}

// ---- Review navigation

// The row a navigation reviews among the discovered registers, from the reviewing one (-1 when it
// is not among them); null without rows.
export function matrixNavigationIndex(direction: ClipReviewDirection, current: number, count: number): number | null {
  if (count <= 0) return null;
  if (direction === "replay") return current >= 0 ? current : 0;
  if (direction === "previous") return current >= 0 ? Math.max(current - 1, 0) : 0;
  return Math.min(Math.max(current, 0) + 1, count - 1);
}
