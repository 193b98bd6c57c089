// The register feed window's pure rules: which rows show, where the keys and the clip review
// navigation move, what Undo and Delete remove, the column widths, the popover's place and the
// row gestures. The page calls these and renders.
import { isPlainObject, readJson, writeJson } from "../shell/windows/localRecords";
import {
  clampClipRoll,
  pairDescriptors,
  type CategoryOption,
  type DescriptorOption,
  type RegisterFeedSnapshot,
  type RegisterItem,
} from "./registerFeedStore";
import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation } from "../presentations/presentationTypes";
import type { ClipReviewDirection } from "./playbackSync";

export const registerFeedPageSizes = [5, 10, 20, 30, 50, "all"] as const;
export type RegisterFeedPageSize = (typeof registerFeedPageSizes)[number];
export type RegisterFeedSortOrder = "newest-first" | "oldest-first";

export function formatRegisterTime(seconds: number | null | undefined): string {
  if (typeof seconds !== "number" || !Number.isFinite(seconds)) return "--:--";
  const whole = Math.max(0, Math.floor(seconds));
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = whole % 60;
  const two = (value: number) => String(value).padStart(2, "0");
  return hours > 0 ? `${hours}:${two(minutes)}:${two(rest)}` : `${two(minutes)}:${two(rest)}`;
}

// Sorted by sequence first, then cut to the limit: the limit never hides the newest registers.
export function shownRegisters(
  items: readonly RegisterItem[],
  sortOrder: RegisterFeedSortOrder,
  limit: RegisterFeedPageSize,
): RegisterItem[] {
  const sorted = [...items].sort((a, b) => (sortOrder === "newest-first" ? b.sequence - a.sequence : a.sequence - b.sequence));
  return limit === "all" ? sorted : sorted.slice(0, limit);
}

// The index of a register among the shown rows, -1 when it is not shown.
export function shownPosition(rows: readonly RegisterItem[], registerId: string | null): number {
  return registerId === null ? -1 : rows.findIndex((row) => row.id === registerId);
}

export function arrowTargetIndex(key: "ArrowDown" | "ArrowUp", position: number, count: number): number {
  if (key === "ArrowDown") return Math.min(Math.max(position, 0) + 1, count - 1);
  return Math.max(position - 1, 0);
}

export function navigationTargetIndex(direction: ClipReviewDirection | string, position: number, count: number): number {
  if (direction === "replay") return position >= 0 ? position : 0;
  if (direction === "previous") return position >= 0 ? Math.max(position - 1, 0) : 0;
  return Math.min(Math.max(position, 0) + 1, count - 1);
}

function parsedTime(text: string): number {
  const time = Date.parse(text);
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time;
}

// The newest register by its creation time, whatever the selection, order and limit; equal times
// go to the higher sequence.
export function undoTarget(items: readonly RegisterItem[]): RegisterItem | null {
  let newest: RegisterItem | null = null;
  for (const item of items) {
    if (newest === null) {
      newest = item;
      continue;
    }
    const difference = parsedTime(item.createdAt) - parsedTime(newest.createdAt);
    if (difference > 0 || (difference === 0 && item.sequence > newest.sequence)) newest = item;
  }
  return newest;
}

export function deleteTarget(selectedId: string | null, items: readonly RegisterItem[], rows: readonly RegisterItem[]): string | null {
  if (rows.length === 0) return null;
  if (selectedId !== null && items.some((item) => item.id === selectedId)) return selectedId;
  return rows[0].id;
}

// The remaining registers in stored order; a deleted selection moves to the first remaining one,
// not to the next row on screen.
export function afterDelete(
  items: readonly RegisterItem[],
  selectedId: string | null,
  deletedIds: readonly string[],
): { items: RegisterItem[]; selectedId: string | null } {
  const remaining = items.filter((item) => !deletedIds.includes(item.id));
  const keepsSelection = selectedId !== null && remaining.some((item) => item.id === selectedId);
  return { items: remaining, selectedId: keepsSelection ? selectedId : (remaining[0]?.id ?? null) };
}

// A snapshot from another window: its active register when it names one, else the selection when
// it still exists, else the first register.
export function selectionAfterSnapshot(snapshot: Pick<RegisterFeedSnapshot, "items" | "activeItemId">, selectedId: string | null): string | null {
  if (snapshot.activeItemId) return snapshot.activeItemId;
  if (selectedId !== null && snapshot.items.some((item) => item.id === selectedId)) return selectedId;
  return snapshot.items[0]?.id ?? null;
}

export function initialSelection(snapshot: Pick<RegisterFeedSnapshot, "items" | "activeItemId">): string | null {
  return snapshot.activeItemId ?? snapshot.items[0]?.id ?? null;
}

// The category also brings its clip rolls.
export function withCategory(item: RegisterItem, option: CategoryOption, now: string): RegisterItem {
  return {
    ...item,
    categoryId: option.id,
    categoryName: option.name,
    categoryColor: option.color,
    preClickTime: clampClipRoll(option.preClickTime),
    postClickTime: clampClipRoll(option.postClickTime),
    updatedAt: now,
  };
}

export interface DescriptorChip {
  id: string | null;
  name: string;
}

// One chip per descriptor id, named through the one pairing rule of the feed. A register written
// with names only (no ids at all) still shows and removes its names.
export function descriptorChips(item: Pick<RegisterItem, "descriptorIds" | "descriptorNames">, options: readonly DescriptorOption[]): DescriptorChip[] {
  if (item.descriptorIds.length === 0) return item.descriptorNames.map((name) => ({ id: null, name }));
  return pairDescriptors(item.descriptorIds, item.descriptorNames, options);
}

// Removing chip i removes the same position of both lists, which are written back paired, so the
// names stay in line with the ids.
export function withoutDescriptorAt(item: RegisterItem, index: number, options: readonly DescriptorOption[], now: string): RegisterItem {
  const chips = descriptorChips(item, options).filter((_, position) => position !== index);
  const named = chips.filter((chip): chip is { id: string; name: string } => chip.id !== null);
  return {
    ...item,
    descriptorIds: named.map((chip) => chip.id),
    descriptorNames: item.descriptorIds.length === 0 ? chips.map((chip) => chip.name) : named.map((chip) => chip.name),
    updatedAt: now,
  };
}

// ---- Column widths

export const registerFeedColumnWidthsKey = "korvi.registerFeed.columnWidths";

export type RegisterFeedColumnKey = "sequence" | "play" | "time" | "category" | "descriptors" | "notes";
export type RegisterFeedColumnWidths = Record<RegisterFeedColumnKey, number>;

export const registerFeedColumns: readonly { key: RegisterFeedColumnKey; defaultWidth: number; minimumWidth: number }[] = [
  { key: "sequence", defaultWidth: 48, minimumWidth: 42 },
  { key: "play", defaultWidth: 44, minimumWidth: 40 },
  { key: "time", defaultWidth: 84, minimumWidth: 72 },
  { key: "category", defaultWidth: 160, minimumWidth: 120 },
  { key: "descriptors", defaultWidth: 220, minimumWidth: 140 },
  { key: "notes", defaultWidth: 180, minimumWidth: 140 },
];

export function normalizeRegisterFeedColumnWidths(value: unknown): RegisterFeedColumnWidths {
  const stored = isPlainObject(value) ? value : {};
  return Object.fromEntries(
    registerFeedColumns.map(({ key, defaultWidth, minimumWidth }) => {
      const width = stored[key];
      return [key, Math.max(minimumWidth, typeof width === "number" && Number.isFinite(width) ? width : defaultWidth)];
    }),
  ) as RegisterFeedColumnWidths;
}

export function readRegisterFeedColumnWidths(): RegisterFeedColumnWidths {
  return normalizeRegisterFeedColumnWidths(readJson(registerFeedColumnWidthsKey));
}

// A width that cannot be stored stays in effect until the window closes.
export function writeRegisterFeedColumnWidths(widths: RegisterFeedColumnWidths): void {
  writeJson(registerFeedColumnWidthsKey, widths);
}

export function resizedColumnWidth(key: RegisterFeedColumnKey, widthAtPress: number, xAtPress: number, x: number): number {
  const minimum = registerFeedColumns.find((column) => column.key === key)?.minimumWidth ?? 0;
  return Math.max(minimum, Math.round(widthAtPress + x - xAtPress));
}

export function columnGridTemplate(widths: RegisterFeedColumnWidths): string {
  return registerFeedColumns.map(({ key }) => `${widths[key]}px`).join(" ");
}

export function totalColumnWidth(widths: RegisterFeedColumnWidths): number {
  return registerFeedColumns.reduce((sum, { key }) => sum + widths[key], 0);
}

// ---- Popover placement

export interface AnchorRect {
  left: number;
  right: number;
  top: number;
  bottom: number;
  width: number;
  height: number;
}

export interface PopoverPlacementOptions {
  width: number;
  maxHeight: number;
  margin: number;
  offset: number;
  viewportWidth: number;
  viewportHeight: number;
}

// Below the anchor when the whole height fits, else above it; never off the left or right edge.
export function placeAnchoredPopover(anchor: AnchorRect, options: PopoverPlacementOptions): { left: number; top: number } {
  const { width, maxHeight, margin, offset, viewportWidth, viewportHeight } = options;
  const left = Math.min(Math.max(margin, anchor.left), Math.max(margin, viewportWidth - width - margin));
  const fitsBelow = anchor.bottom + margin + maxHeight <= viewportHeight;
  const top = fitsBelow ? anchor.bottom + offset : Math.max(margin, anchor.top - maxHeight - offset);
  return { left: Math.round(left), top: Math.round(top) };
}

// ---- Row gestures

export const doublePressMs = 500;
export const ignoredClickMs = 250;

interface GestureMark {
  rowId: string;
  time: number;
}

export interface RowGestureMemory {
  press: GestureMark | null;
  click: GestureMark | null;
  // A click that follows a double press opened the register already.
  ignoreClick: GestureMark | null;
}

export const emptyGestureMemory: RowGestureMemory = { press: null, click: null, ignoreClick: null };

function within(mark: GestureMark | null, rowId: string, now: number, ms: number): boolean {
  return mark !== null && mark.rowId === rowId && now - mark.time <= ms;
}

// A primary press: a second press on the same row within 500 ms opens the register.
export function pressRow(memory: RowGestureMemory, rowId: string, now: number): { memory: RowGestureMemory; open: boolean } {
  if (within(memory.press, rowId, now, doublePressMs)) {
    return { memory: { press: null, click: null, ignoreClick: { rowId, time: now } }, open: true };
  }
  return { memory: { ...memory, press: { rowId, time: now } }, open: false };
}

export function clickRow(
  memory: RowGestureMemory,
  rowId: string,
  now: number,
  detail: number,
): { memory: RowGestureMemory; action: "ignore" | "open" | "select" } {
  if (within(memory.ignoreClick, rowId, now, ignoredClickMs)) {
    return { memory: { ...memory, ignoreClick: null }, action: "ignore" };
  }
  const next: RowGestureMemory = { ...memory, ignoreClick: null, click: { rowId, time: now } };
  if (detail >= 2 || within(memory.click, rowId, now, doublePressMs)) return { memory: next, action: "open" };
  return { memory: next, action: "select" };
}

// Cells and controls whose own clicks are not the row's.
export const rowGestureExclusions = "[data-action-cell], button, [role='button'], input, select, textarea, a";

export function startsInActionCell(target: EventTarget | null): boolean {
  return typeof Element !== "undefined" && target instanceof Element && target.closest(rowGestureExclusions) !== null;
}

// ---- Single-clip export

// The presentation and list that the export job records: the active presentation with its first
// list holding the clip (else its active list), or a one-off presentation that is never stored.
export function registerExportContext(
  register: Pick<RegisterItem, "id" | "projectId">,
  clip: PlaylistClip,
  active: Presentation | null,
  now: string,
): { presentation: Presentation; listId: string | null } {
  if (active) {
    const holding = active.lists.find((list) => list.clipIds.includes(clip.clipId));
    return { presentation: active, listId: holding?.listId ?? active.activeListId };
  }
  return {
    presentation: {
      presentationId: `register-feed-export-${register.id}`,
      name: "Register Feed Export",
      projectId: register.projectId,
      storageLocation: "",
      clips: [clip],
      lists: [],
      activeListId: null,
      createdAt: now,
      updatedAt: now,
    },
    listId: null,
  };
}

// Whether two versions of a register draw alike: every field alike, lists element by element,
// except `updatedAt`, which every write of the feed stamps on every register and no row shows.
// Each tag's snapshot brings every register anew, and a row drawn from one version needs no
// drawing for the other; anything else (a nested value, a field more or less) counts as changed.
export function sameRegisterContent(a: RegisterItem, b: RegisterItem): boolean {
  if (a === b) return true;
  const first = a as unknown as Record<string, unknown>;
  const second = b as unknown as Record<string, unknown>;
  const keys = Object.keys(first);
  if (keys.length !== Object.keys(second).length) return false;
  return keys.every((key) => {
    if (key === "updatedAt") return key in second;
    const x = first[key];
    const y = second[key];
    if (x === y) return true;
    return Array.isArray(x) && Array.isArray(y) && x.length === y.length && x.every((value, index) => value === y[index]);
  });
}
