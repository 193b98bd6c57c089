// Presentations: pools of clips divided into ordered lists, with title cards between the lists.
// Kept per project in local storage; the active presentation's active list is mirrored into the
// playlist, so every window that shows the playlist shows that list.
import { translate } from "../i18n";
import { readActiveSession, setRegisterNotes } from "../live-tagging/registerFeedStore";
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { isPlainObject, nowIso, readJson, readText, writeText } from "../shell/windows/localRecords";
import { replacePlaylistClips } from "./playlistStore";
import type { PlaylistClip, PlaylistClipPatch } from "./playlistTypes";
import {
  clipIdsOfItems,
  defaultListName,
  makeList,
  newRecordId,
  normalizePresentation,
  normalizeTitleCard,
  orderPresentationStructure,
  titleCardDefaultName,
  uniqueClipPool,
  withItems,
  withListClipIds,
  defaultTitleCardBackground,
  defaultTitleCardDurationMs,
} from "./presentationRecords";
import { noticeRefusedWrites, reportRefusedWrite } from "./storeWriteRefusals";
import type {
  ActivePresentationRef,
  CreatePresentationInput,
  Presentation,
  PresentationClipItem,
  PresentationClipPatch,
  PresentationItem,
  PresentationList,
  PresentationPlaybackMessage,
  PresentationsSnapshot,
  PresentationsSnapshotMessage,
  PresentationTitleCard,
  TitleCardInsertOptions,
  TitleCardPatch,
} from "./presentationTypes";

export type * from "./presentationTypes";

export const presentationsKeyPrefix = "korvi.presentations.";
export const presentationsSharedKey = "korvi.presentations.snapshot";
export const presentationsProjectKeyPrefix = "korvi.presentations.project.";
export const activePresentationKey = "korvi.presentations.active";
export const presentationsChannelName = "korvi-presentations";
export const presentationPlaybackChannelName = "korvi-presentation-playback";
export const untitledPresentationName = "Untitled Presentation";

export function presentationsProjectKey(projectId: string): string {
  return presentationsProjectKeyPrefix + projectId;
}

function presentationsKey(projectId: string | null): string {
  return projectId === null ? presentationsSharedKey : presentationsProjectKey(projectId);
}

function activeProjectId(): string | null {
  return readActiveSession()?.projectId ?? null;
}

// The playlist a presentation mirrors into: its own project's, else the active project's.
function mirrorProjectId(presentation: Presentation): string | null {
  return presentation.projectId ?? activeProjectId();
}

export function defaultPresentationStorageLocation(): string {
  const path = readActiveSession()?.videoPath?.trim() ?? "";
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  if (cut < 0) return "Project presentations";
  return `${path.slice(0, cut)}/Presentations`;
}

function newestFirst(presentations: Presentation[]): Presentation[] {
  return [...presentations].sort((a, b) => Date.parse(b.updatedAt) - Date.parse(a.updatedAt) || 0);
}

export function normalizePresentationsSnapshot(value: unknown): PresentationsSnapshot {
  if (!isPlainObject(value) || !Array.isArray(value.presentations)) {
    return { presentations: [], updatedAt: nowIso() };
  }
  const presentations = value.presentations
    .map((entry) => normalizePresentation(entry, defaultPresentationStorageLocation))
    .filter((entry): entry is Presentation => entry !== null);
  return {
    presentations: newestFirst(presentations),
    updatedAt: typeof value.updatedAt === "string" && value.updatedAt !== "" ? value.updatedAt : nowIso(),
  };
}

// Every window re-reads the store on each change signal, often several times for one write (the
// message, the storage event, each subscriber). The last text read is normalised once: an equal
// text answers the same snapshot, which callers treat as read-only like every store answer.
let lastRead: { text: string; location: string; snapshot: PresentationsSnapshot } | null = null;

function snapshotOfText(text: string | null): PresentationsSnapshot {
  if (text === null) return normalizePresentationsSnapshot(null);
  const location = defaultPresentationStorageLocation();
  if (lastRead && lastRead.text === text && lastRead.location === location) return lastRead.snapshot;
  let parsed: unknown = null;
  try {
    parsed = JSON.parse(text) as unknown;
  } catch {
    parsed = null;
  }
  const snapshot = normalizePresentationsSnapshot(parsed);
  lastRead = { text, location, snapshot };
  return snapshot;
}

function readKeySnapshot(key: string): PresentationsSnapshot {
  return snapshotOfText(readText(key));
}

export function readProjectPresentations(
  projectId: string | null = activeProjectId(),
): PresentationsSnapshot {
  return readKeySnapshot(presentationsKey(projectId));
}

function presentationsKeys(): string[] {
  const keys: string[] = [];
  try {
    const storage = window.localStorage;
    for (let index = 0; index < storage.length; index += 1) {
      const key = storage.key(index);
      if (key === presentationsSharedKey || key?.startsWith(presentationsProjectKeyPrefix)) keys.push(key);
    }
  } catch {
    // Storage that cannot be listed holds nothing we can read.
  }
  return keys;
}

function laterOf(a: Presentation, b: Presentation): Presentation {
  return Date.parse(b.updatedAt) > Date.parse(a.updatedAt) ? b : a;
}

export function readAllPresentations(): PresentationsSnapshot {
  const byId = new Map<string, Presentation>();
  for (const key of presentationsKeys()) {
    for (const presentation of readKeySnapshot(key).presentations) {
      const known = byId.get(presentation.presentationId);
      byId.set(presentation.presentationId, known ? laterOf(known, presentation) : presentation);
    }
  }
  return { presentations: newestFirst([...byId.values()]), updatedAt: nowIso() };
}

// A project-less presentation lives in the shared key, so a lookup for a project also looks there
// (the matrix adds to it with a game open).
export function findPresentation(
  presentationId: string,
  projectId: string | null = activeProjectId(),
): Presentation | null {
  const inKey = (id: string | null) =>
    readProjectPresentations(id).presentations.find((entry) => entry.presentationId === presentationId) ?? null;
  const found = inKey(projectId);
  if (found) return found;
  if (projectId === null) {
    return readAllPresentations().presentations.find((entry) => entry.presentationId === presentationId) ?? null;
  }
  return inKey(null);
}

export function readActivePresentationRef(): ActivePresentationRef | null {
  const value = readJson(activePresentationKey);
  if (!isPlainObject(value) || typeof value.presentationId !== "string" || value.presentationId === "") {
    return null;
  }
  return {
    presentationId: value.presentationId,
    projectId: typeof value.projectId === "string" && value.projectId !== "" ? value.projectId : null,
  };
}

export function writeActivePresentationRef(presentationId: string, projectId: string | null): boolean {
  const ref: ActivePresentationRef = { presentationId, projectId };
  return writeText(activePresentationKey, JSON.stringify(ref));
}

export function clearActivePresentationRef(): void {
  try {
    window.localStorage.removeItem(activePresentationKey);
  } catch {
    // Ignored: storage that cannot be changed keeps nothing new either.
  }
}

export function getActivePresentation(): Presentation | null {
  const ref = readActivePresentationRef();
  if (ref === null) return null;
  return findPresentation(ref.presentationId, ref.projectId);
}

export function presentationListClips(presentation: Presentation, listId: string | null = presentation.activeListId): PlaylistClip[] {
  const list = presentation.lists.find((entry) => entry.listId === listId) ?? presentation.lists[0];
  if (!list) return [];
  const byId = new Map(presentation.clips.map((clip) => [clip.clipId, clip]));
  return list.clipIds
    .map((clipId) => byId.get(clipId))
    .filter((clip): clip is PlaylistClip => clip !== undefined)
    .map((clip, index) => ({ ...clip, orderIndex: index + 1 }));
}

function postPresentationsSnapshot(snapshot: PresentationsSnapshot): void {
  const message: PresentationsSnapshotMessage = { type: "presentations:snapshot", snapshot };
  postOnChannel(presentationsChannelName, message);
}

function activeListNamesAList(presentation: Presentation): boolean {
  return presentation.activeListId === null
    ? presentation.lists.length === 0
    : presentation.lists.some((list) => list.listId === presentation.activeListId);
}

// The presentations are normalised and newest first, so the written snapshot is what reading its
// text gives; it becomes the last text read, and this window's own re-read after the change signal
// answers the very objects the operation returned.
function writeSnapshot(projectId: string | null, presentations: Presentation[]): PresentationsSnapshot | null {
  const snapshot: PresentationsSnapshot = { presentations, updatedAt: nowIso() };
  const text = JSON.stringify(snapshot);
  if (!writeText(presentationsKey(projectId), text)) {
    reportRefusedWrite();
    return null;
  }
  if (presentations.every(activeListNamesAList)) {
    lastRead = { text, location: defaultPresentationStorageLocation(), snapshot };
  }
  return snapshot;
}

// The pool made one per clip, the lists normalised against it and the structure ordered; the
// active list is kept as given.
function tidied(presentation: Presentation): Presentation {
  const normalized = normalizePresentation(
    { ...presentation, updatedAt: nowIso() },
    () => presentation.storageLocation,
  );
  if (normalized === null) return presentation;
  return { ...normalized, activeListId: presentation.activeListId };
}

// One stored copy: a presentation with a project lives in that project's key, one without in the
// shared key. Answers the saved presentation, or null when storage refused it.
function storePresentation(presentation: Presentation): Presentation | null {
  const saved = tidied(presentation);
  const others = readProjectPresentations(saved.projectId).presentations.filter(
    (entry) => entry.presentationId !== saved.presentationId,
  );
  const snapshot = writeSnapshot(saved.projectId, [saved, ...others]);
  if (snapshot === null) return null;
  postPresentationsSnapshot(snapshot);
  return saved;
}

function storedVersion(presentation: Presentation): Presentation | null {
  return (
    readProjectPresentations(presentation.projectId).presentations.find(
      (entry) => entry.presentationId === presentation.presentationId,
    ) ?? null
  );
}

// Saves the presentation; when storage refuses, answers the version that is stored.
export function savePresentation(presentation: Presentation): Presentation | null {
  return storePresentation(presentation) ?? storedVersion(presentation);
}

// Saves, makes it the active presentation and mirrors its active list into the playlist. Null when
// storage refused the save; nothing else is then changed.
function commitStored(presentation: Presentation): Presentation | null {
  const saved = storePresentation(presentation);
  if (saved === null) return null;
  writeActivePresentationRef(saved.presentationId, saved.projectId);
  replacePlaylistClips(presentationListClips(saved), mirrorProjectId(saved));
  return saved;
}

// A refused commit answers what is stored, not null, which would send the page to its fallbacks.
function commit(presentation: Presentation): Presentation | null {
  return commitStored(presentation) ?? storedVersion(presentation);
}

// ---- Whole presentations

export function createPresentation(input: CreatePresentationInput): Presentation {
  const name = typeof input.name === "string" ? input.name.trim() : "";
  if (name === "") throw new Error("Enter a presentation name.");
  const presentationId = newRecordId();
  const listId = newRecordId();
  const clips = uniqueClipPool(input.clips ?? []);
  const items: PresentationItem[] = clips.map((clip, index) => ({
    type: "clip",
    id: `${listId}:clip:${clip.clipId}`,
    listId,
    clipId: clip.clipId,
    orderIndex: index + 1,
  }));
  const location = typeof input.storageLocation === "string" ? input.storageLocation.trim() : "";
  const now = nowIso();
  const presentation: Presentation = {
    presentationId,
    name,
    projectId: typeof input.projectId === "string" && input.projectId !== "" ? input.projectId : activeProjectId(),
    storageLocation: location === "" ? defaultPresentationStorageLocation() : location,
    clips,
    lists: [makeList(presentationId, listId, defaultListName(clips), 1, items)],
    activeListId: listId,
    createdAt: now,
    updatedAt: now,
  };
  const others = readProjectPresentations(presentation.projectId).presentations;
  const snapshot = writeSnapshot(presentation.projectId, [presentation, ...others]);
  if (snapshot === null) throw new Error(translate("presentation.changeNotSaved"));
  postPresentationsSnapshot(snapshot);
  writeActivePresentationRef(presentationId, presentation.projectId);
  replacePlaylistClips(presentationListClips(presentation), mirrorProjectId(presentation));
  return presentation;
}

// Answers whether any key that held the presentation was written without it.
function removeFromKeys(presentationId: string): boolean {
  let removed = false;
  for (const key of presentationsKeys()) {
    const snapshot = readKeySnapshot(key);
    const kept = snapshot.presentations.filter((entry) => entry.presentationId !== presentationId);
    if (kept.length === snapshot.presentations.length) continue;
    if (writeText(key, JSON.stringify({ presentations: kept, updatedAt: nowIso() }))) removed = true;
    else reportRefusedWrite();
  }
  return removed;
}

export function deletePresentation(presentationId: string, projectId: string | null = activeProjectId()): boolean {
  const found = findPresentation(presentationId, projectId);
  if (found === null) return false;
  if (!removeFromKeys(presentationId)) return false;
  if (readActivePresentationRef()?.presentationId === presentationId) {
    clearActivePresentationRef();
    replacePlaylistClips([], mirrorProjectId(found));
  }
  postPresentationsSnapshot(readAllPresentations());
  return true;
}

export function purgePresentationsOfProject(projectId: string): void {
  const id = typeof projectId === "string" ? projectId.trim() : "";
  if (id === "") return;
  try {
    window.localStorage.removeItem(presentationsProjectKey(id));
    for (const key of presentationsKeys()) {
      const snapshot = readKeySnapshot(key);
      const kept = snapshot.presentations.filter((entry) => entry.projectId !== id);
      if (kept.length === snapshot.presentations.length) continue;
      window.localStorage.setItem(key, JSON.stringify({ presentations: kept, updatedAt: nowIso() }));
    }
    if (readActivePresentationRef()?.projectId === id) {
      window.localStorage.removeItem(activePresentationKey);
      replacePlaylistClips([], id);
    }
    postPresentationsSnapshot(readAllPresentations());
  } catch {
    // A purge that cannot finish stops where it failed.
  }
}

export function activatePresentation(
  presentationId: string,
  projectId: string | null = activeProjectId(),
): Presentation | null {
  const found = findPresentation(presentationId, projectId);
  if (found === null) return null;
  writeActivePresentationRef(found.presentationId, found.projectId);
  const snapshot = readProjectPresentations(found.projectId);
  if (writeText(presentationsKey(found.projectId), JSON.stringify(snapshot))) {
    postPresentationsSnapshot(snapshot);
  } else {
    reportRefusedWrite();
  }
  replacePlaylistClips(presentationListClips(found), mirrorProjectId(found));
  return found;
}

export function renameActivePresentation(name: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const trimmed = typeof name === "string" ? name.trim() : "";
  const saved = storePresentation({ ...active, name: trimmed === "" ? untitledPresentationName : trimmed });
  if (saved === null) return active;
  writeActivePresentationRef(saved.presentationId, saved.projectId);
  return saved;
}

// Calls back on every store change. Besides the message, the storage event of a presentations
// record: a window reading on the message alone may still see the record before the write.
export function subscribePresentations(callback: (snapshot: PresentationsSnapshot) => void): () => void {
  const unsubscribe = subscribeChannel(presentationsChannelName, (message) => {
    if (!isPlainObject(message) || message.type !== "presentations:snapshot") return;
    callback(normalizePresentationsSnapshot(message.snapshot));
  });
  const onStorage = (event: StorageEvent) => {
    if (typeof event.key !== "string" || !event.key.startsWith(presentationsKeyPrefix)) return;
    if (event.key === activePresentationKey) {
      callback(readAllPresentations());
    } else {
      callback(snapshotOfText(event.newValue));
    }
  };
  try {
    window.addEventListener("storage", onStorage);
  } catch {
    return unsubscribe;
  }
  return () => {
    unsubscribe();
    window.removeEventListener("storage", onStorage);
  };
}

// ---- Lists and clips

function findList(presentation: Presentation, listId: string): PresentationList | undefined {
  return presentation.lists.find((list) => list.listId === listId);
}

function replaceList(presentation: Presentation, list: PresentationList): Presentation {
  return {
    ...presentation,
    lists: presentation.lists.map((entry) => (entry.listId === list.listId ? list : entry)),
  };
}

// Clips already in the pool keep their data.
function withPoolClips(presentation: Presentation, clips: readonly PlaylistClip[]): Presentation {
  const known = new Set(presentation.clips.map((clip) => clip.clipId));
  const added = clips.filter((clip) => {
    if (typeof clip?.clipId !== "string" || known.has(clip.clipId)) return false;
    known.add(clip.clipId);
    return true;
  });
  return { ...presentation, clips: uniqueClipPool([...presentation.clips, ...added]) };
}

function structureSize(presentation: Presentation): number {
  return presentation.lists.reduce(
    (count, list) => count + 1 + list.items.filter((item) => item.type === "title_card").length,
    0,
  );
}

export function setActivePresentationList(listId: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null || !findList(active, listId)) return null;
  return commit({ ...active, activeListId: listId });
}

export function addPresentationList(
  name: string = translate("presentation.newList"),
  clips: readonly PlaylistClip[] = [],
): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const withClips = withPoolClips(active, clips);
  const pooled = new Set(withClips.clips.map((clip) => clip.clipId));
  const listId = newRecordId();
  const clipIds = [...new Set(clips.map((clip) => clip?.clipId))].filter(
    (clipId): clipId is string => typeof clipId === "string" && pooled.has(clipId),
  );
  const items: PresentationItem[] = clipIds.map((clipId) => ({
    type: "clip",
    id: `${listId}:clip:${clipId}`,
    listId,
    clipId,
    orderIndex: 0,
  }));
  const listName = typeof name === "string" && name.trim() !== "" ? name : translate("presentation.newList");
  // Lists and title cards share one numbering, so the new list goes after every entry of both.
  const list = makeList(active.presentationId, listId, listName, structureSize(active) + 1, items);
  return commit({ ...withClips, lists: [...withClips.lists, list], activeListId: listId });
}

export function addClipsToPresentationList(
  presentationId: string,
  listId: string,
  clips: readonly PlaylistClip[],
  projectId: string | null = activeProjectId(),
): Presentation | null {
  const found = findPresentation(presentationId, projectId);
  if (found === null) return null;
  const list = findList(found, listId);
  if (!list) return null;
  const withClips = withPoolClips(found, clips);
  const wanted = [...list.clipIds, ...clips.map((clip) => clip?.clipId).filter((id): id is string => typeof id === "string")];
  const next = replaceList(withClips, withListClipIds(list, [...new Set(wanted)]));
  return commit({ ...next, activeListId: listId });
}

export function renamePresentationList(listId: string, name: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const list = findList(active, listId);
  if (!list) return null;
  const trimmed = typeof name === "string" ? name.trim() : "";
  return savePresentation(replaceList(active, { ...list, name: trimmed === "" ? translate("presentation.newList") : trimmed }));
}

export function deletePresentationList(listId: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const deleted = findList(active, listId);
  if (!deleted) return null;
  const remaining = active.lists.filter((list) => list.listId !== listId);
  const receiver =
    remaining[0] ?? makeList(active.presentationId, newRecordId(), translate("presentation.newList"), 1, []);
  const receiverClipIds = new Set(receiver.clipIds);
  const receiverCardIds = new Set(receiver.items.filter((item) => item.type === "title_card").map((item) => item.id));
  const moved = deleted.items.filter((item) =>
    item.type === "clip" ? !receiverClipIds.has(item.clipId) : !receiverCardIds.has(item.id),
  );
  const merged = withItems(receiver, [...receiver.items, ...moved]);
  const lists = remaining.length > 0 ? remaining.map((list) => (list.listId === merged.listId ? merged : list)) : [merged];
  const activeListId = active.activeListId === listId ? merged.listId : active.activeListId;
  return commit({ ...active, lists, activeListId });
}

export function reorderPresentationLists(listIds: readonly string[]): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const byId = new Map(active.lists.map((list) => [list.listId, list]));
  const named = [...new Set(listIds)].filter((id) => byId.has(id));
  const namedSet = new Set(named);
  const ordered = [
    ...named.map((id) => byId.get(id) as PresentationList),
    ...active.lists.filter((list) => !namedSet.has(list.listId)),
  ].map((list, index) => ({ ...list, orderIndex: index + 1 }));
  return savePresentation({ ...active, lists: ordered });
}

// The structure ids in structure order: each list's id, then the ids of its title cards.
export function structureIds(lists: readonly PresentationList[]): string[] {
  return lists.flatMap((list) => [
    list.listId,
    ...list.items.filter((item) => item.type === "title_card").map((item) => item.id),
  ]);
}

export function reorderPresentationStructure(ids: readonly string[]): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const all = structureIds(active.lists);
  const known = new Set(all);
  const given = [...new Set(ids)].filter((id) => known.has(id));
  const givenSet = new Set(given);
  const numbers = new Map([...given, ...all.filter((id) => !givenSet.has(id))].map((id, index) => [id, index + 1]));
  const lists = active.lists.map((list) => ({
    ...list,
    orderIndex: numbers.get(list.listId) ?? list.orderIndex,
    items: list.items.map((item) =>
      item.type === "title_card"
        ? { ...item, placement: "structure" as const, structureOrderIndex: numbers.get(item.id) ?? item.structureOrderIndex }
        : item,
    ),
  }));
  return commit({ ...active, lists: orderPresentationStructure(lists) });
}

export function reorderPresentationListItems(listId: string, ids: readonly string[]): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const list = findList(active, listId);
  if (!list) return null;
  const matched: PresentationItem[] = [];
  const taken = new Set<PresentationItem>();
  for (const id of ids) {
    const item = list.items.find(
      (entry) => !taken.has(entry) && (entry.id === id || (entry.type === "clip" && entry.clipId === id)),
    );
    if (!item) continue;
    taken.add(item);
    matched.push(item);
  }
  const items = [...matched, ...list.items.filter((item) => !taken.has(item))];
  return commit({ ...replaceList(active, withItems(list, items)), activeListId: listId });
}

export function moveClipsBetweenPresentationLists(
  fromListId: string,
  toListId: string,
  clipIds: readonly string[],
): Presentation | null {
  const active = getActivePresentation();
  if (active === null || fromListId === toListId || clipIds.length === 0) return null;
  const from = findList(active, fromListId);
  const to = findList(active, toListId);
  if (!from || !to) return null;
  const moving = new Set(clipIds);
  const movingIds = from.clipIds.filter((clipId) => moving.has(clipId));
  if (movingIds.length === 0) return null;
  const movingSet = new Set(movingIds);
  const nextFrom = withListClipIds(from, from.clipIds.filter((clipId) => !movingSet.has(clipId)));
  const nextTo = withListClipIds(to, [...new Set([...to.clipIds, ...movingIds])]);
  return commit(replaceList(replaceList(active, nextFrom), nextTo));
}

// A clip that the list does not hold is left alone: null, nothing written.
export function removeClipFromPresentationList(listId: string, clipId: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const list = findList(active, listId);
  if (!list || !list.clipIds.includes(clipId)) return null;
  return commit(replaceList(active, withListClipIds(list, list.clipIds.filter((id) => id !== clipId))));
}

// A clip outside the pool gives null. A pool clip that the active list lacks is saved without
// touching the playlist, so a clip that only the playlist holds stays there.
export function updatePresentationClip(clipId: string, patch: PresentationClipPatch | PlaylistClipPatch): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const clip = active.clips.find((entry) => entry.clipId === clipId);
  if (!clip) return null;
  // As with the playlist's patch, an absent or null field leaves the clip's value.
  const given = Object.fromEntries(Object.entries(patch).filter(([, value]) => value !== undefined && value !== null));
  // Saving normalises the merged clip, which recomputes its duration from a trimmed range.
  const merged = { ...clip, ...given, clipId } as PlaylistClip;
  const next = { ...active, clips: active.clips.map((entry) => (entry.clipId === clipId ? merged : entry)) };
  const inActiveList = findList(active, active.activeListId ?? "")?.clipIds.includes(clipId) ?? false;
  const saved = inActiveList ? commitStored(next) : storePresentation(next);
  if (saved === null) return storedVersion(active);
  if (typeof patch.notes === "string") {
    setRegisterNotes(clip.registerId, patch.notes, active.projectId ?? clip.projectId ?? activeProjectId());
  }
  return saved;
}

// ---- Title cards

function findCard(presentation: Presentation, cardId: string): { list: PresentationList; card: PresentationTitleCard } | null {
  for (const list of presentation.lists) {
    const card = list.items.find((item): item is PresentationTitleCard => item.type === "title_card" && item.id === cardId);
    if (card) return { list, card };
  }
  return null;
}

export function findTitleCard(presentation: Presentation | null, cardId: string): PresentationTitleCard | null {
  return presentation ? (findCard(presentation, cardId)?.card ?? null) : null;
}

export function insertTitleCard(
  listId: string,
  clipIdOrOptions: string | null | TitleCardInsertOptions = null,
): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const list = findList(active, listId);
  if (!list) return null;
  const options: TitleCardInsertOptions =
    clipIdOrOptions !== null && typeof clipIdOrOptions === "object" ? clipIdOrOptions : { afterClipId: clipIdOrOptions };
  const placement = options.placement ?? "structure";
  const total = structureSize(active);
  const cardsInList = list.items.filter((item) => item.type === "title_card").length;
  let position: number;
  if (placement === "structure" || placement === "library") {
    position = options.insertAt === "end" ? cardsInList : 0;
  } else {
    const after = list.items.findIndex((item) => item.type === "clip" && item.clipId === options.afterClipId);
    if (after >= 0) position = after + 1;
    else position = options.insertAt === "start" ? 0 : list.items.length;
  }
  const card: PresentationTitleCard = {
    type: "title_card",
    id: newRecordId(),
    listId,
    orderIndex: position + 1,
    placement: "structure",
    structureOrderIndex: options.insertAt === "end" ? total + 1 : 0,
    name: titleCardDefaultName(),
    durationMs: defaultTitleCardDurationMs,
    backgroundColor: defaultTitleCardBackground,
    backgroundImage: null,
    layers: [],
  };
  // The new card stands before the item that held its position.
  const items = [...list.items];
  items.splice(position, 0, card);
  return commit({ ...replaceList(active, withItems(list, items)), activeListId: listId });
}

export function deleteTitleCard(titleCardId: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const found = findCard(active, titleCardId);
  if (!found) return null;
  return commit(replaceList(active, withItems(found.list, found.list.items.filter((item) => item.id !== titleCardId))));
}

function withCard(presentation: Presentation, list: PresentationList, card: PresentationTitleCard): Presentation {
  return replaceList(presentation, withItems(list, list.items.map((item) => (item.id === card.id ? card : item))));
}

export function renameTitleCard(titleCardId: string, name: string): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const found = findCard(active, titleCardId);
  if (!found) return null;
  const trimmed = typeof name === "string" ? name.trim() : "";
  return commit(withCard(active, found.list, { ...found.card, name: trimmed === "" ? titleCardDefaultName() : trimmed }));
}

export function updateTitleCard(titleCardId: string, patch: TitleCardPatch): Presentation | null {
  const active = getActivePresentation();
  if (active === null) return null;
  const found = findCard(active, titleCardId);
  if (!found) return null;
  const { card } = found;
  const overlaid = normalizeTitleCard(
    { ...card, ...patch, id: card.id, orderIndex: card.orderIndex },
    card.listId,
    card.orderIndex,
  );
  return commit(withCard(active, found.list, overlaid));
}

// Stores the look the title-card editor designed. A refused write answers the stored version,
// so the caller learns from `stored` whether the design is kept. Only the fields the editor
// changes are taken: the card's name and place may have changed in another window meanwhile.
export function storeEditedTitleCard(
  titleCardId: string,
  edited: Pick<PresentationTitleCard, "durationMs" | "backgroundColor" | "backgroundImage" | "layers">,
): { presentation: Presentation | null; stored: boolean } {
  const patch: TitleCardPatch = {
    durationMs: edited.durationMs,
    backgroundColor: edited.backgroundColor,
    backgroundImage: edited.backgroundImage,
    layers: edited.layers,
  };
  const { result, refused } = noticeRefusedWrites(() => updateTitleCard(titleCardId, patch));
  return { presentation: result, stored: result !== null && !refused };
}

export function publishPresentationTitleCard(titleCard: PresentationTitleCard): void {
  const message: PresentationPlaybackMessage = {
    type: "presentation-playback:title-card",
    titleCard,
    requestedAt: nowIso(),
  };
  postOnChannel(presentationPlaybackChannelName, message);
}

export function clearPresentationTitleCard(): void {
  const message: PresentationPlaybackMessage = { type: "presentation-playback:clear-title-card", requestedAt: nowIso() };
  postOnChannel(presentationPlaybackChannelName, message);
}

export function subscribePresentationPlayback(callback: (message: PresentationPlaybackMessage) => void): () => void {
  return subscribeChannel(presentationPlaybackChannelName, (message) => {
    if (!isPlainObject(message) || typeof message.type !== "string") return;
    if (!message.type.startsWith("presentation-playback:")) return;
    callback(message as unknown as PresentationPlaybackMessage);
  });
}

export { clipIdsOfItems, orderPresentationStructure };
export type { PresentationClipItem };
