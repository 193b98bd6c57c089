// Normalising stored presentations: every read runs these, so a record damaged or written by an
// older version still reads as a sound presentation.
import { translate } from "../i18n";
import { isPlainObject, nowIso } from "../shell/windows/localRecords";
import { normalizePlaylistClip } from "./playlistStore";
import type { PlaylistClip } from "./playlistTypes";
import type {
  Presentation,
  PresentationClipItem,
  PresentationItem,
  PresentationList,
  PresentationTitleCard,
  TitleCardLayer,
  TitleCardTextAlign,
} from "./presentationTypes";

export function newRecordId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  return `${Date.now()}-${Math.random().toString(36).slice(2)}-${Math.random().toString(36).slice(2)}`;
}

function finiteNumber(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function nonBlankText(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

const hexColorPattern = /^#[0-9a-fA-F]{6}$/;

function hexColor(value: unknown, fallback: string): string {
  return typeof value === "string" && hexColorPattern.test(value) ? value : fallback;
}

export const defaultTitleCardDurationMs = 5000;
export const minimumTitleCardDurationMs = 1000;
export const defaultTitleCardBackground = "#111111";
export const defaultTitleCardFont = "Inter, Arial, sans-serif";

export function titleCardDefaultName(): string {
  return translate("presentation.titleCard");
}

export function normalizeTitleCardLayer(value: unknown): TitleCardLayer | null {
  if (!isPlainObject(value)) return null;
  const base = {
    id: nonBlankText(value.id) ?? newRecordId(),
    x: finiteNumber(value.x) ?? 40,
    y: finiteNumber(value.y) ?? 40,
    width: Math.max(20, finiteNumber(value.width) ?? 180),
    height: Math.max(20, finiteNumber(value.height) ?? 80),
    rotation: finiteNumber(value.rotation) ?? 0,
    opacity: Math.min(1, Math.max(0, finiteNumber(value.opacity) ?? 1)),
    zIndex: finiteNumber(value.zIndex) ?? 1,
  };
  if (value.type === "image") {
    const src = nonEmptyText(value.src);
    return src === null ? null : { ...base, type: "image", src };
  }
  if (value.type === "text") {
    const align: TitleCardTextAlign =
      value.align === "left" || value.align === "right" ? value.align : "center";
    return {
      ...base,
      type: "text",
      text: typeof value.text === "string" ? value.text : titleCardDefaultName(),
      fontSize: Math.max(8, finiteNumber(value.fontSize) ?? 42),
      fontFamily: nonBlankText(value.fontFamily) ?? defaultTitleCardFont,
      color: hexColor(value.color, "#ffffff"),
      align,
    };
  }
  return null;
}

export function normalizeTitleCard(
  value: Record<string, unknown>,
  listId: string,
  fallbackOrderIndex: number,
): PresentationTitleCard {
  const orderIndex = finiteNumber(value.orderIndex) ?? fallbackOrderIndex;
  const duration = finiteNumber(value.durationMs);
  const layers = (Array.isArray(value.layers) ? value.layers : [])
    .map(normalizeTitleCardLayer)
    .filter((layer): layer is TitleCardLayer => layer !== null)
    .sort((a, b) => a.zIndex - b.zIndex);
  return {
    type: "title_card",
    id: nonBlankText(value.id) ?? newRecordId(),
    listId,
    orderIndex,
    placement: "structure",
    structureOrderIndex: finiteNumber(value.structureOrderIndex) ?? orderIndex,
    name: nonBlankText(value.name) ?? titleCardDefaultName(),
    durationMs: duration === null ? defaultTitleCardDurationMs : Math.max(minimumTitleCardDurationMs, duration),
    backgroundColor: hexColor(value.backgroundColor, defaultTitleCardBackground),
    backgroundImage: nonEmptyText(value.backgroundImage),
    layers,
  };
}

// One clip per clipId: a later copy's data replaces the earlier one in the earlier one's place.
export function uniqueClipPool(values: readonly unknown[]): PlaylistClip[] {
  const pool = new Map<string, PlaylistClip>();
  for (const value of values) {
    const clip = normalizePlaylistClip(value);
    if (clip !== null) pool.set(clip.clipId, clip);
  }
  return [...pool.values()].map((clip, index) => ({ ...clip, orderIndex: index + 1 }));
}

export function clipItemId(listId: string, clipId: string): string {
  return `${listId}:clip:${clipId}`;
}

function renumberItems(items: PresentationItem[], listId: string): PresentationItem[] {
  return items.map((item, index) => ({ ...item, listId, orderIndex: index + 1 }));
}

export function clipIdsOfItems(items: readonly PresentationItem[]): string[] {
  return items
    .filter((item): item is PresentationClipItem => item.type === "clip")
    .map((item) => item.clipId);
}

export function normalizeListItems(
  storedItems: unknown,
  storedClipIds: unknown,
  listId: string,
  poolIds: ReadonlySet<string>,
): PresentationItem[] {
  const items: PresentationItem[] = [];
  const kept = new Set<string>();
  (Array.isArray(storedItems) ? storedItems : []).forEach((value, position) => {
    if (!isPlainObject(value)) return;
    if (value.type === "clip") {
      const clipId = value.clipId;
      if (typeof clipId !== "string" || !poolIds.has(clipId) || kept.has(clipId)) return;
      kept.add(clipId);
      items.push({
        type: "clip",
        id: nonEmptyText(value.id) ?? clipItemId(listId, clipId),
        listId,
        clipId,
        orderIndex: finiteNumber(value.orderIndex) ?? position + 1,
      });
    } else if (value.type === "title_card") {
      items.push(normalizeTitleCard(value, listId, position + 1));
    }
  });
  for (const clipId of Array.isArray(storedClipIds) ? storedClipIds : []) {
    if (typeof clipId !== "string" || !poolIds.has(clipId) || kept.has(clipId)) continue;
    kept.add(clipId);
    items.push({ type: "clip", id: clipItemId(listId, clipId), listId, clipId, orderIndex: items.length + 1 });
  }
  return renumberItems(
    [...items].sort((a, b) => a.orderIndex - b.orderIndex),
    listId,
  );
}

export function makeList(
  presentationId: string,
  listId: string,
  name: string,
  orderIndex: number,
  items: PresentationItem[],
): PresentationList {
  const numbered = renumberItems(items, listId);
  return { listId, presentationId, name, orderIndex, clipIds: clipIdsOfItems(numbered), items: numbered };
}

// Lists and title cards share one numbering: each list in list order followed by its cards, sorted
// by their numbers (ties keep that sequence) and numbered 1, 2, 3 ...
export function orderPresentationStructure(lists: readonly PresentationList[]): PresentationList[] {
  type Entry = { key: number; list: PresentationList } | { key: number; cardId: string };
  const sequence: Entry[] = [];
  for (const list of lists) {
    sequence.push({ key: list.orderIndex, list });
    for (const item of list.items) {
      if (item.type === "title_card") sequence.push({ key: item.structureOrderIndex, cardId: item.id });
    }
  }
  const sorted = [...sequence].sort((a, b) => a.key - b.key);
  const listNumbers = new Map<string, number>();
  const cardNumbers = new Map<string, number>();
  sorted.forEach((entry, index) => {
    if ("list" in entry) listNumbers.set(entry.list.listId, index + 1);
    else if (!cardNumbers.has(entry.cardId)) cardNumbers.set(entry.cardId, index + 1);
  });
  return lists
    .map((list) => ({
      ...list,
      orderIndex: listNumbers.get(list.listId) ?? list.orderIndex,
      items: list.items.map((item) =>
        item.type === "title_card"
          ? { ...item, placement: "structure" as const, structureOrderIndex: cardNumbers.get(item.id) ?? item.structureOrderIndex }
          : item,
      ),
    }))
    .sort((a, b) => a.orderIndex - b.orderIndex);
}

// A list's default name: the clips' one shared category, else "Selected Clips".
export function defaultListName(clips: readonly PlaylistClip[]): string {
  const names = new Set(
    clips
      .map((clip) => (typeof clip.categoryName === "string" ? clip.categoryName.trim() : ""))
      .filter((name) => name !== ""),
  );
  if (names.size === 1) return [...names][0];
  return translate("presentation.defaultListName");
}

export function normalizeLists(
  storedLists: unknown,
  presentationId: string,
  pool: readonly PlaylistClip[],
): PresentationList[] {
  const poolIds = new Set(pool.map((clip) => clip.clipId));
  if (!Array.isArray(storedLists) || storedLists.length === 0) {
    const listId = newRecordId();
    const items = pool.map((clip, index): PresentationItem => ({
      type: "clip",
      id: clipItemId(listId, clip.clipId),
      listId,
      clipId: clip.clipId,
      orderIndex: index + 1,
    }));
    return [makeList(presentationId, listId, defaultListName(pool), 1, items)];
  }
  const seen = new Set<string>();
  const lists: PresentationList[] = [];
  for (const value of storedLists) {
    if (!isPlainObject(value)) continue;
    const listId = nonEmptyText(value.listId);
    const name = nonEmptyText(value.name);
    // A repeated list id would make two lists answer to one name; the first keeps it.
    if (listId === null || name === null || seen.has(listId)) continue;
    seen.add(listId);
    const items = normalizeListItems(value.items, value.clipIds, listId, poolIds);
    lists.push(
      makeList(presentationId, listId, name, finiteNumber(value.orderIndex) ?? lists.length + 1, items),
    );
  }
  return orderPresentationStructure([...lists].sort((a, b) => a.orderIndex - b.orderIndex));
}

export function normalizePresentation(
  value: unknown,
  defaultStorageLocation: () => string,
): Presentation | null {
  if (!isPlainObject(value)) return null;
  const presentationId = nonEmptyText(value.presentationId);
  const name = nonEmptyText(value.name);
  if (presentationId === null || name === null) return null;
  const clips = uniqueClipPool(Array.isArray(value.clips) ? value.clips : []);
  const lists = normalizeLists(value.lists, presentationId, clips);
  const activeListId =
    typeof value.activeListId === "string" && lists.some((list) => list.listId === value.activeListId)
      ? value.activeListId
      : (lists[0]?.listId ?? null);
  const createdAt = nonEmptyText(value.createdAt) ?? nowIso();
  return {
    presentationId,
    name,
    projectId: nonEmptyText(value.projectId),
    storageLocation: typeof value.storageLocation === "string" ? value.storageLocation : defaultStorageLocation(),
    clips,
    lists,
    activeListId,
    createdAt,
    updatedAt: nonEmptyText(value.updatedAt) ?? createdAt,
  };
}

// Sets a list's clips: title cards and wanted clip items keep their places, unwanted clip items go,
// new ones are appended in the wanted order.
export function withListClipIds(list: PresentationList, wanted: readonly string[]): PresentationList {
  const wantedSet = new Set(wanted);
  const items = list.items.filter((item) => item.type !== "clip" || wantedSet.has(item.clipId));
  const present = new Set(clipIdsOfItems(items));
  for (const clipId of wanted) {
    if (present.has(clipId)) continue;
    present.add(clipId);
    items.push({ type: "clip", id: clipItemId(list.listId, clipId), listId: list.listId, clipId, orderIndex: 0 });
  }
  return makeList(list.presentationId, list.listId, list.name, list.orderIndex, items);
}

export function withItems(list: PresentationList, items: PresentationItem[]): PresentationList {
  return makeList(list.presentationId, list.listId, list.name, list.orderIndex, items);
}
