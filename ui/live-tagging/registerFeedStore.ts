// The register feed: every tag of a project, kept in local storage that all windows share and
// announced on one broadcast channel. Nothing here touches the database.
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { isPlainObject, nowIso, readJson, removeKey, writeJson, writeText } from "../shell/windows/localRecords";
import type { PlaylistClip } from "../presentations/playlistTypes";

export const defaultPreRoll = 5;
export const defaultPostRoll = 5;
export const maxClipRoll = 120;

export const registerFeedChannel = "korvi-register-feed";
export const activeSessionKey = "korvi.registerFeed.activeSession";
export const sharedFeedKey = "korvi.registerFeed.snapshot";
export const projectFeedKeyPrefix = "korvi.registerFeed.project.";
export const projectSessionKeyPrefix = "korvi.registerFeed.projectSession.";

export function projectFeedKey(projectId: string): string {
  return projectFeedKeyPrefix + projectId;
}

export function projectSessionKey(projectId: string): string {
  return projectSessionKeyPrefix + projectId;
}

export interface RegisterItem {
  id: string;
  sequence: number;
  categoryId: string | null;
  categoryName: string | null;
  categoryColor: string | null;
  descriptorIds: string[];
  descriptorNames: string[];
  notes: string;
  timestampSeconds: number | null;
  preClickTime: number;
  postClickTime: number;
  createdAt: string;
  updatedAt: string;
  projectId: string | null;
  workflowId: string | null;
  videoPath: string | null;
  source: "runtime";
  isRecording: boolean;
}

export interface DescriptorOption {
  id: string;
  name: string;
  color: string;
}

export interface CategoryOption {
  id: string;
  name: string;
  color: string;
  preClickTime: number;
  postClickTime: number;
}

export interface RegisterFeedSnapshot {
  items: RegisterItem[];
  activeItemId: string | null;
  descriptorOptions: DescriptorOption[];
  categoryOptions: CategoryOption[];
  updatedAt: string;
}

export interface ProjectSession {
  projectId: string;
  workflowId: string | null;
  videoPath: string | null;
  videoFilename: string | null;
  lastVideoTimestampSeconds: number | null;
  updatedAt: string;
}

export interface ClipReviewItem {
  id: string;
  sequence: number;
  categoryName: string | null;
  categoryColor: string | null;
  descriptorNames: string[];
  timestampSeconds: number;
  clipStartSeconds: number;
  clipEndSeconds: number;
}

export interface RegisterClipRange {
  timestampSeconds: number;
  clipStartSeconds: number;
  clipEndSeconds: number;
  durationSeconds: number;
}

// ---- Clip rolls and colours

function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

export function clampClipRoll(value: unknown, fallback = 0): number {
  const roll = isFiniteNumber(value) ? value : fallback;
  return Math.min(maxClipRoll, Math.max(0, roll));
}

// A pair of exactly 4 and 4 was the rolls' old default: it reads as today's 5 and 5.
export function normalizeClipRolls(preRoll: unknown, postRoll: unknown): { preRoll: number; postRoll: number } {
  if (!isFiniteNumber(preRoll) || !isFiniteNumber(postRoll)) {
    return {
      preRoll: isFiniteNumber(preRoll) ? clampClipRoll(preRoll) : defaultPreRoll,
      postRoll: isFiniteNumber(postRoll) ? clampClipRoll(postRoll) : defaultPostRoll,
    };
  }
  if (preRoll === 4 && postRoll === 4) return { preRoll: defaultPreRoll, postRoll: defaultPostRoll };
  return { preRoll: clampClipRoll(preRoll), postRoll: clampClipRoll(postRoll) };
}

export const clipColors = [
  { id: "blue", hex: "#2563eb" },
  { id: "green", hex: "#16a34a" },
  { id: "red", hex: "#dc2626" },
  { id: "yellow", hex: "#facc15" },
  { id: "purple", hex: "#9333ea" },
] as const;

export type ClipColor = (typeof clipColors)[number]["id"];

export const defaultClipColor: ClipColor = "blue";

export function normalizeClipColor(value: unknown): ClipColor {
  return clipColors.find((color) => color.id === value)?.id ?? defaultClipColor;
}

export function clipColorHex(value: unknown): string {
  const id = normalizeClipColor(value);
  return clipColors.find((color) => color.id === id)?.hex ?? clipColors[0].hex;
}

export function defaultClipName({ categoryName, orderIndex }: { categoryName: string | null | undefined; orderIndex: number }): string {
  return `${categoryName ?? "Clip"} #${orderIndex}`;
}

// Descriptor ids and names travel as two lists that older writers let drift apart (a deleted
// button contributed no name). Pairing by position is trusted only when the lengths agree;
// otherwise each id is named from the options, so a name never lands on another id.
export const unnamedDescriptor = "Descriptor";

export function pairDescriptors(
  descriptorIds: readonly string[],
  descriptorNames: readonly string[],
  descriptorOptions: readonly { id: string; name: string }[] = [],
): { id: string; name: string }[] {
  const aligned = descriptorIds.length === descriptorNames.length;
  return descriptorIds.map((id, index) => {
    const byPosition = aligned ? descriptorNames[index] : undefined;
    if (typeof byPosition === "string" && byPosition.trim() !== "") return { id, name: byPosition };
    const option = descriptorOptions.find((candidate) => candidate.id === id);
    if (option && option.name.trim() !== "") return { id, name: option.name };
    return { id, name: unnamedDescriptor };
  });
}

// ---- Sessions

function textOrNull(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

function normalizeSession(value: unknown): ProjectSession | null {
  if (!isPlainObject(value)) return null;
  const projectId = nonEmptyText(value.projectId);
  if (projectId === null) return null;
  return {
    projectId,
    workflowId: textOrNull(value.workflowId),
    videoPath: textOrNull(value.videoPath),
    videoFilename: textOrNull(value.videoFilename),
    lastVideoTimestampSeconds: isFiniteNumber(value.lastVideoTimestampSeconds) ? value.lastVideoTimestampSeconds : null,
    updatedAt: typeof value.updatedAt === "string" ? value.updatedAt : nowIso(),
  };
}

export function readActiveSession(): ProjectSession | null {
  return normalizeSession(readJson(activeSessionKey));
}

export function readProjectSession(projectId: string): ProjectSession | null {
  if (!projectId) return null;
  const session = normalizeSession(readJson(projectSessionKey(projectId)));
  return session && session.projectId === projectId ? session : null;
}

export function activeProjectId(): string | null {
  return readActiveSession()?.projectId ?? null;
}

// The session that describes a project: its own record, else the active one when it is the
// same project. Never another project's: its video is not this project's video.
function sessionOfProject(projectId: string | null): ProjectSession | null {
  if (!projectId) return null;
  const own = readProjectSession(projectId);
  if (own) return own;
  const active = readActiveSession();
  return active && active.projectId === projectId ? active : null;
}

export interface ProjectSessionFields {
  videoPath?: string | null;
  videoFilename?: string | null;
  lastVideoTimestampSeconds?: number | null;
}

export function writeProjectSession(projectId: string, workflowId: string | null, fields: ProjectSessionFields = {}): void {
  if (!projectId) return;
  const base = sessionOfProject(projectId);
  const pick = <K extends keyof ProjectSessionFields>(key: K): ProjectSession[K] => {
    const given = fields[key];
    if (given !== undefined && given !== null) return given as ProjectSession[K];
    return (base ? base[key] : null) as ProjectSession[K];
  };
  const session: ProjectSession = {
    projectId,
    workflowId: workflowId ?? null,
    videoPath: pick("videoPath"),
    videoFilename: pick("videoFilename"),
    lastVideoTimestampSeconds: pick("lastVideoTimestampSeconds"),
    updatedAt: nowIso(),
  };
  writeJson(activeSessionKey, session);
  writeJson(projectSessionKey(projectId), session);
}

export function updateActiveSession(patch: ProjectSessionFields): void {
  const active = readActiveSession();
  if (!active) return;
  writeProjectSession(active.projectId, active.workflowId, {
    videoPath: patch.videoPath ?? active.videoPath,
    videoFilename: patch.videoFilename ?? active.videoFilename,
    lastVideoTimestampSeconds: patch.lastVideoTimestampSeconds ?? active.lastVideoTimestampSeconds,
  });
}

export function clearActiveSession(): void {
  removeKey(activeSessionKey);
}

// ---- Feeds

function randomDigits(): string {
  return Math.random().toString(36).slice(2, 10);
}

export interface RegisterDefaults {
  projectId: string | null;
  workflowId: string | null;
  videoPath: string | null;
}

const noDefaults: RegisterDefaults = { projectId: null, workflowId: null, videoPath: null };

export function normalizeRegisterItem(value: Record<string, unknown>, defaults: RegisterDefaults = noDefaults): RegisterItem {
  const missing = (key: string) => value[key] === undefined || value[key] === null;
  const createdAt = missing("createdAt") ? nowIso() : String(value.createdAt);
  const stringList = (list: unknown) => (Array.isArray(list) ? list.filter((entry): entry is string => typeof entry === "string") : []);
  return {
    id: missing("id") ? `register-${Date.now()}-${randomDigits()}` : String(value.id),
    sequence: isFiniteNumber(value.sequence) ? value.sequence : 0,
    categoryId: missing("categoryId") ? null : String(value.categoryId),
    categoryName: missing("categoryName") ? null : String(value.categoryName),
    categoryColor: missing("categoryColor") ? null : String(value.categoryColor),
    descriptorIds: stringList(value.descriptorIds),
    descriptorNames: stringList(value.descriptorNames),
    notes: typeof value.notes === "string" ? value.notes : "",
    timestampSeconds: isFiniteNumber(value.timestampSeconds) ? value.timestampSeconds : null,
    preClickTime: clampClipRoll(value.preClickTime),
    postClickTime: clampClipRoll(value.postClickTime),
    createdAt,
    updatedAt: missing("updatedAt") ? createdAt : String(value.updatedAt),
    projectId: missing("projectId") ? defaults.projectId : String(value.projectId),
    workflowId: missing("workflowId") ? defaults.workflowId : String(value.workflowId),
    videoPath: missing("videoPath") ? defaults.videoPath : String(value.videoPath),
    source: "runtime",
    isRecording: value.isRecording === true,
  };
}

export function emptyRegisterFeed(): RegisterFeedSnapshot {
  return { items: [], activeItemId: null, descriptorOptions: [], categoryOptions: [], updatedAt: nowIso() };
}

// `undefined` means "the active project"; an explicit null or an empty id means the shared copy.
function resolveProject(projectId: string | null | undefined): string | null {
  const resolved = projectId === undefined ? activeProjectId() : projectId;
  return resolved ? resolved : null;
}

export function readRegisterFeed(projectId?: string | null): RegisterFeedSnapshot {
  const project = resolveProject(projectId);
  const stored = readJson(project ? projectFeedKey(project) : sharedFeedKey);
  if (!isPlainObject(stored) || !Array.isArray(stored.items)) return emptyRegisterFeed();
  // Defaults come from the feed's own project: the active session may be another project's.
  const session = project ? sessionOfProject(project) : readActiveSession();
  const defaults: RegisterDefaults = {
    projectId: project ?? session?.projectId ?? null,
    workflowId: session?.workflowId ?? null,
    videoPath: session?.videoPath ?? null,
  };
  return {
    items: stored.items.filter(isPlainObject).map((item) => normalizeRegisterItem(item, defaults)),
    activeItemId: typeof stored.activeItemId === "string" ? stored.activeItemId : null,
    descriptorOptions: Array.isArray(stored.descriptorOptions) ? (stored.descriptorOptions as DescriptorOption[]) : [],
    categoryOptions: Array.isArray(stored.categoryOptions) ? (stored.categoryOptions as CategoryOption[]) : [],
    updatedAt: typeof stored.updatedAt === "string" ? stored.updatedAt : nowIso(),
  };
}

export interface RegisterFeedSnapshotMessage {
  type: "register-feed:snapshot";
  snapshot: RegisterFeedSnapshot;
  // The project whose feed was written; null for the shared copy alone (no project, the purge).
  projectId: string | null;
}

function postSnapshot(snapshot: RegisterFeedSnapshot, projectId: string | null): void {
  const message: RegisterFeedSnapshotMessage = { type: "register-feed:snapshot", snapshot, projectId };
  postOnChannel(registerFeedChannel, message);
}

// Answers whether the project's own record was stored (the shared copy alone when the write names
// no project). Every window's records share one small quota: a caller that keeps the user's tags
// must be able to say they are not being saved, and try again.
export function writeRegisterFeed(
  items: readonly RegisterItem[],
  activeItemId: string | null,
  descriptorOptions?: readonly DescriptorOption[],
  categoryOptions?: readonly CategoryOption[],
  projectId?: string | null,
): boolean {
  const project = resolveProject(projectId);
  const needsOptions = descriptorOptions === undefined || categoryOptions === undefined;
  const previous = needsOptions ? readRegisterFeed(project) : null;
  const now = nowIso();
  const activeSession = readActiveSession();
  const sessions = new Map<string | null, ProjectSession | null>();
  const sessionFor = (itemProject: string | null) => {
    if (!sessions.has(itemProject)) sessions.set(itemProject, itemProject ? sessionOfProject(itemProject) : activeSession);
    return sessions.get(itemProject) ?? null;
  };
  const completed = items.map((item) => {
    const itemProject = item.projectId ?? project ?? activeSession?.projectId ?? null;
    const session = sessionFor(itemProject);
    return {
      ...item,
      updatedAt: now,
      projectId: itemProject,
      workflowId: item.workflowId ?? session?.workflowId ?? null,
      videoPath: item.videoPath ?? session?.videoPath ?? null,
    };
  });
  const snapshot: RegisterFeedSnapshot = {
    items: completed,
    activeItemId,
    descriptorOptions: [...(descriptorOptions ?? previous?.descriptorOptions ?? [])],
    categoryOptions: [...(categoryOptions ?? previous?.categoryOptions ?? [])],
    updatedAt: now,
  };
  // The project's own record first: when the quota is nearly spent, the copy must not take the
  // room the project's tags need.
  // One serialisation for both keys: the feed's text is the bulk of a tag's cost.
  let text: string | null = null;
  try {
    text = JSON.stringify(snapshot);
  } catch {
    // A register that cannot be serialised is not stored; the windows still hear of the change.
  }
  const projectStored = project ? text !== null && writeText(projectFeedKey(project), text) : null;
  const sharedStored = text !== null && writeText(sharedFeedKey, text);
  postSnapshot(snapshot, project);
  return projectStored ?? sharedStored;
}

export function clearRegisterFeed(projectId?: string | null): boolean {
  return writeRegisterFeed([], null, [], [], resolveProject(projectId));
}

export function setRegisterNotes(registerId: string, notes: string, projectId?: string | null): RegisterItem[] {
  const project = resolveProject(projectId);
  const feed = readRegisterFeed(project);
  if (!feed.items.some((item) => item.id === registerId)) return feed.items;
  const now = nowIso();
  const items = feed.items.map((item) => (item.id === registerId ? { ...item, notes, updatedAt: now } : item));
  writeRegisterFeed(items, feed.activeItemId, feed.descriptorOptions, feed.categoryOptions, project);
  postRegisterFeedUpdateNotes(registerId, notes);
  return items;
}

export function purgeRegisterFeedOfProject(projectId: string): void {
  const id = typeof projectId === "string" ? projectId.trim() : "";
  if (!id) return;
  try {
    if (readActiveSession()?.projectId === id) removeKey(activeSessionKey);
    removeKey(projectSessionKey(id));
    removeKey(projectFeedKey(id));
    const shared = readRegisterFeed(null);
    const items = shared.items.filter((item) => item.projectId !== id);
    const activeItemId = items.some((item) => item.id === shared.activeItemId) ? shared.activeItemId : null;
    const snapshot: RegisterFeedSnapshot = { ...shared, items, activeItemId };
    writeJson(sharedFeedKey, snapshot);
    postSnapshot(snapshot, null);
  } catch {
    // A purge that fails midway leaves the remaining records as they were.
  }
}

// ---- Item messages

export interface RegisterFeedUpdateDescriptors {
  itemId: string;
  descriptorIds: string[];
  descriptorNames: string[];
}

export interface RegisterFeedUpdateCategory {
  itemId: string;
  categoryId: string;
  categoryName: string;
  categoryColor: string;
  preClickTime: number;
  postClickTime: number;
}

export interface RegisterFeedUpdateNotes {
  itemId: string;
  notes: string;
}

export function postRegisterFeedDeleteItems(itemIds: readonly string[]): void {
  if (itemIds.length === 0) return;
  postOnChannel(registerFeedChannel, { type: "register-feed:delete-items", itemIds: [...itemIds] });
}

export function postRegisterFeedUpdateDescriptors(itemId: string, descriptorIds: readonly string[], descriptorNames: readonly string[]): void {
  postOnChannel(registerFeedChannel, {
    type: "register-feed:update-descriptors",
    itemId,
    descriptorIds: [...descriptorIds],
    descriptorNames: [...descriptorNames],
  });
}

export function postRegisterFeedUpdateCategory(itemId: string, option: CategoryOption): void {
  postOnChannel(registerFeedChannel, {
    type: "register-feed:update-category",
    itemId,
    categoryId: option.id,
    categoryName: option.name,
    categoryColor: option.color,
    preClickTime: clampClipRoll(option.preClickTime),
    postClickTime: clampClipRoll(option.postClickTime),
  });
}

export function postRegisterFeedUpdateNotes(itemId: string, notes: string): void {
  postOnChannel(registerFeedChannel, { type: "register-feed:update-notes", itemId, notes });
}

export function postRegisterFeedSelectItem(itemId: string): void {
  postOnChannel(registerFeedChannel, { type: "register-feed:select-item", itemId });
}

function subscribeType(type: string, handler: (message: Record<string, unknown>) => void): () => void {
  return subscribeChannel(registerFeedChannel, (message) => {
    if (isPlainObject(message) && message.type === type) handler(message);
  });
}

// A window works for one project: a snapshot written for another project (a notes edit in that
// project's presentation, say) must not replace its registers. Without a project argument the
// active project at delivery decides; null takes only the shared copy's snapshots.
export function subscribeRegisterFeedSnapshot(
  callback: (snapshot: RegisterFeedSnapshot) => void,
  projectId?: string | null,
): () => void {
  return subscribeType("register-feed:snapshot", (message) => {
    if (!isPlainObject(message.snapshot) || !Array.isArray(message.snapshot.items)) return;
    const wanted = resolveProject(projectId);
    const written = typeof message.projectId === "string" && message.projectId ? message.projectId : null;
    if (written !== wanted) return;
    callback(message.snapshot as unknown as RegisterFeedSnapshot);
  });
}

export function subscribeRegisterFeedDeleteItems(callback: (itemIds: string[]) => void): () => void {
  return subscribeType("register-feed:delete-items", (message) => {
    if (Array.isArray(message.itemIds)) callback(message.itemIds.filter((id): id is string => typeof id === "string"));
  });
}

export function subscribeRegisterFeedSelectItem(callback: (itemId: string) => void): () => void {
  return subscribeType("register-feed:select-item", (message) => {
    if (typeof message.itemId === "string") callback(message.itemId);
  });
}

export function subscribeRegisterFeedUpdateDescriptors(callback: (update: RegisterFeedUpdateDescriptors) => void): () => void {
  return subscribeType("register-feed:update-descriptors", (message) => {
    if (typeof message.itemId !== "string" || !Array.isArray(message.descriptorIds) || !Array.isArray(message.descriptorNames)) return;
    callback({
      itemId: message.itemId,
      descriptorIds: message.descriptorIds.filter((id): id is string => typeof id === "string"),
      descriptorNames: message.descriptorNames.filter((name): name is string => typeof name === "string"),
    });
  });
}

export function subscribeRegisterFeedUpdateCategory(callback: (update: RegisterFeedUpdateCategory) => void): () => void {
  return subscribeType("register-feed:update-category", (message) => {
    if (typeof message.itemId !== "string") return;
    callback({
      itemId: message.itemId,
      categoryId: String(message.categoryId ?? ""),
      categoryName: String(message.categoryName ?? ""),
      categoryColor: String(message.categoryColor ?? ""),
      preClickTime: clampClipRoll(message.preClickTime),
      postClickTime: clampClipRoll(message.postClickTime),
    });
  });
}

export function subscribeRegisterFeedUpdateNotes(callback: (update: RegisterFeedUpdateNotes) => void): () => void {
  return subscribeType("register-feed:update-notes", (message) => {
    if (typeof message.itemId === "string" && typeof message.notes === "string") callback({ itemId: message.itemId, notes: message.notes });
  });
}

// ---- Conversions

export function registerClipRange(register: RegisterItem): RegisterClipRange | null {
  if (register.isRecording || !isFiniteNumber(register.timestampSeconds)) return null;
  const t = Math.max(0, register.timestampSeconds);
  const pre = clampClipRoll(register.preClickTime);
  const post = clampClipRoll(register.postClickTime);
  const start = Math.max(0, t - pre);
  const end = Math.max(start, t + post);
  const duration = Math.max(0, end - start);
  if (duration === 0) return null;
  return { timestampSeconds: t, clipStartSeconds: start, clipEndSeconds: end, durationSeconds: duration };
}

export function registerToReviewItem(register: RegisterItem): ClipReviewItem | null {
  const range = registerClipRange(register);
  if (!range) return null;
  return {
    id: register.id,
    sequence: register.sequence,
    categoryName: register.categoryName,
    categoryColor: register.categoryColor,
    descriptorNames: register.descriptorNames,
    timestampSeconds: range.timestampSeconds,
    clipStartSeconds: range.clipStartSeconds,
    clipEndSeconds: range.clipEndSeconds,
  };
}

export function playlistClipToReviewItem(clip: PlaylistClip): ClipReviewItem {
  return {
    id: clip.registerId,
    sequence: clip.orderIndex,
    categoryName: clip.categoryName,
    categoryColor: clip.categoryColor,
    descriptorNames: clip.descriptorNames,
    timestampSeconds: clip.timestampSeconds,
    clipStartSeconds: clip.clipStartSeconds,
    clipEndSeconds: clip.clipEndSeconds,
  };
}

export interface PlaylistClipDefaults {
  clipId?: string;
  projectId?: string | null;
  workflowId?: string | null;
  videoPath?: string | null;
  clipName?: string;
  orderIndex?: number;
  addedAt?: string;
}

export function registerToPlaylistClip(register: RegisterItem, defaults: PlaylistClipDefaults = {}): PlaylistClip | null {
  const range = registerClipRange(register);
  if (!range) return null;
  const orderIndex = defaults.orderIndex ?? 1;
  return {
    clipId: defaults.clipId || `playlist-${register.id}`,
    registerId: register.id,
    projectId: register.projectId ?? defaults.projectId ?? null,
    workflowId: register.workflowId ?? defaults.workflowId ?? null,
    videoPath: register.videoPath ?? defaults.videoPath ?? null,
    timestampSeconds: range.timestampSeconds,
    clipStartSeconds: range.clipStartSeconds,
    clipEndSeconds: range.clipEndSeconds,
    durationSeconds: range.durationSeconds,
    categoryName: register.categoryName,
    categoryColor: register.categoryColor,
    descriptorNames: [...register.descriptorNames],
    isVisible: true,
    orderIndex,
    addedAt: defaults.addedAt || nowIso(),
    clipName: defaults.clipName || defaultClipName({ categoryName: register.categoryName, orderIndex }),
    clipColor: defaultClipColor,
    notes: register.notes,
  };
}

// A single-clip export needs the video to cut from.
export function registerExportClip(register: RegisterItem): PlaylistClip | null {
  if (!register.videoPath) return null;
  return registerToPlaylistClip(register, {
    clipId: `register-export-${register.id}`,
    orderIndex: register.sequence,
    addedAt: register.createdAt,
    clipName: `${register.categoryName ?? "Clip"} #${register.sequence}`,
  });
}

// The closing rule of a runtime dashboard, for the ways out in which its page runs no code of its
// own (the window closed by the window manager, the workstation ended from another window): a
// recording that was never finished has no clip and leaves the feed.
export function dropUnfinishedRecordings(projectId?: string | null): void {
  const project = resolveProject(projectId);
  const feed = readRegisterFeed(project);
  if (!feed.items.some((item) => item.isRecording)) return;
  writeRegisterFeed(
    feed.items.filter((item) => !item.isRecording),
    null,
    feed.descriptorOptions,
    feed.categoryOptions,
    project,
  );
}
