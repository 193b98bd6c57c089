import {
  defaultClipName,
  normalizeClipColor,
  readActiveSession,
  registerToPlaylistClip,
  setRegisterNotes,
  type RegisterItem,
} from "../live-tagging/registerFeedStore";
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { isPlainObject, nowIso, readJson, writeText } from "../shell/windows/localRecords";
import type {
  PlaylistClip,
  PlaylistClipPatch,
  PlaylistSnapshot,
  PlaylistSnapshotMessage,
} from "./playlistTypes";
import { reportRefusedWrite } from "./storeWriteRefusals";

export type { PlaylistClip, PlaylistClipPatch, PlaylistSnapshot, PlaylistSnapshotMessage };

export const playlistSharedKey = "korvi.playlist.snapshot";
export const playlistProjectKeyPrefix = "korvi.playlist.project.";
export const playlistChannelName = "korvi-playlist";

export function playlistProjectKey(projectId: string): string {
  return playlistProjectKeyPrefix + projectId;
}

// The project of the active tagging session; operations that name no project work on it.
export function activePlaylistProjectId(): string | null {
  return readActiveSession()?.projectId ?? null;
}

function finiteNumber(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === "string") : [];
}

export function normalizePlaylistClip(value: unknown): PlaylistClip | null {
  if (!isPlainObject(value)) return null;
  const clipId = nonEmptyText(value.clipId);
  const registerId = nonEmptyText(value.registerId);
  if (clipId === null || registerId === null) return null;
  const timestampSeconds = finiteNumber(value.timestampSeconds) ?? 0;
  const storedStart = finiteNumber(value.clipStartSeconds);
  const clipStartSeconds = storedStart === null ? timestampSeconds : Math.max(0, storedStart);
  const storedEnd = finiteNumber(value.clipEndSeconds);
  const clipEndSeconds = storedEnd === null ? clipStartSeconds : Math.max(clipStartSeconds, storedEnd);
  const orderIndex = finiteNumber(value.orderIndex) ?? 1;
  const categoryName = textOrNull(value.categoryName);
  const storedName = value.clipName;
  const clipName =
    typeof storedName === "string" && storedName.trim() !== ""
      ? storedName
      : defaultClipName({ categoryName, orderIndex });
  return {
    clipId,
    registerId,
    projectId: textOrNull(value.projectId),
    workflowId: textOrNull(value.workflowId),
    videoPath: textOrNull(value.videoPath),
    timestampSeconds,
    clipStartSeconds,
    clipEndSeconds,
    durationSeconds: Math.max(0, clipEndSeconds - clipStartSeconds),
    categoryName,
    categoryColor: textOrNull(value.categoryColor),
    descriptorNames: textList(value.descriptorNames),
    isVisible: typeof value.isVisible === "boolean" ? value.isVisible : true,
    orderIndex,
    addedAt: nonEmptyText(value.addedAt) ?? nowIso(),
    clipName,
    clipColor: normalizeClipColor(value.clipColor),
    notes: typeof value.notes === "string" ? value.notes : "",
  };
}

function renumber(clips: PlaylistClip[]): PlaylistClip[] {
  return clips.map((clip, index) => ({ ...clip, orderIndex: index + 1 }));
}

// Normalises stored clips, drops those that fail, keeps the given order and renumbers from 1.
export function normalizePlaylistClips(values: readonly unknown[]): PlaylistClip[] {
  return renumber(
    values.map(normalizePlaylistClip).filter((clip): clip is PlaylistClip => clip !== null),
  );
}

function emptySnapshot(): PlaylistSnapshot {
  return { clips: [], updatedAt: nowIso() };
}

export function normalizePlaylistSnapshot(value: unknown): PlaylistSnapshot {
  if (!isPlainObject(value) || !Array.isArray(value.clips)) return emptySnapshot();
  const clips = value.clips
    .map(normalizePlaylistClip)
    .filter((clip): clip is PlaylistClip => clip !== null);
  // Array sort is stable, so clips with one orderIndex keep their stored order.
  const ordered = [...clips].sort((a, b) => a.orderIndex - b.orderIndex);
  return { clips: renumber(ordered), updatedAt: nonEmptyText(value.updatedAt) ?? nowIso() };
}

function playlistKey(projectId: string | null): string {
  return projectId === null ? playlistSharedKey : playlistProjectKey(projectId);
}

// An active project without a key of its own reads empty, even when the shared key holds clips.
export function readPlaylist(projectId: string | null = activePlaylistProjectId()): PlaylistSnapshot {
  return normalizePlaylistSnapshot(readJson(playlistKey(projectId)));
}

function postSnapshot(snapshot: PlaylistSnapshot, projectId: string | null): void {
  const message: PlaylistSnapshotMessage = { type: "playlist:snapshot", snapshot, projectId };
  postOnChannel(playlistChannelName, message);
}

// Stores the snapshot for the project (and as the shared copy) and announces it. Answers whether
// the project's copy was stored; a refused write announces nothing.
export function writePlaylistSnapshot(
  snapshot: PlaylistSnapshot,
  projectId: string | null = activePlaylistProjectId(),
): boolean {
  const text = JSON.stringify(snapshot);
  if (projectId !== null) {
    if (!writeText(playlistProjectKey(projectId), text)) {
      reportRefusedWrite();
      return false;
    }
    // The shared copy is a convenience for windows without a project; the project's own copy
    // above is the one that counts.
    writeText(playlistSharedKey, text);
  } else if (!writeText(playlistSharedKey, text)) {
    reportRefusedWrite();
    return false;
  }
  postSnapshot(snapshot, projectId);
  return true;
}

// Writes the clips as the project's playlist; answers what is stored afterwards.
function storeClips(clips: PlaylistClip[], projectId: string | null): PlaylistClip[] {
  const snapshot: PlaylistSnapshot = { clips: renumber(clips), updatedAt: nowIso() };
  if (writePlaylistSnapshot(snapshot, projectId)) return snapshot.clips;
  return readPlaylist(projectId).clips;
}

export function clearPlaylist(projectId: string | null = activePlaylistProjectId()): void {
  storeClips([], projectId);
}

// Project deletion: removes the project's playlist and its clips from the shared copy.
export function purgePlaylistOfProject(projectId: string): void {
  const id = typeof projectId === "string" ? projectId.trim() : "";
  if (id === "") return;
  try {
    window.localStorage.removeItem(playlistProjectKey(id));
    const shared = readPlaylist(null);
    const snapshot: PlaylistSnapshot = {
      clips: renumber(shared.clips.filter((clip) => clip.projectId !== id)),
      updatedAt: nowIso(),
    };
    window.localStorage.setItem(playlistSharedKey, JSON.stringify(snapshot));
    postSnapshot(snapshot, null);
  } catch {
    // A purge that cannot finish stops where it failed.
  }
}

export function replacePlaylistClips(
  clips: readonly unknown[],
  projectId: string | null = activePlaylistProjectId(),
): PlaylistClip[] {
  return storeClips(normalizePlaylistClips(clips), projectId);
}

function registerProjectId(register: RegisterItem): string | null {
  return typeof register.projectId === "string" && register.projectId !== ""
    ? register.projectId
    : activePlaylistProjectId();
}

function buildClipFor(register: RegisterItem, orderIndex: number): PlaylistClip | null {
  const session = readActiveSession();
  return registerToPlaylistClip(register, {
    projectId: session?.projectId ?? null,
    workflowId: session?.workflowId ?? null,
    videoPath: session?.videoPath ?? null,
    orderIndex,
  });
}

export function buildPlaylistClip(register: RegisterItem): PlaylistClip | null {
  const clips = readPlaylist(registerProjectId(register)).clips;
  return buildClipFor(register, clips.length + 1);
}

export function addRegisterToPlaylist(register: RegisterItem): PlaylistClip | null {
  const clip = buildPlaylistClip(register);
  if (clip === null) return null;
  const projectId = clip.projectId ?? activePlaylistProjectId();
  const clips = readPlaylist(projectId).clips;
  const existing = clips.find((entry) => entry.registerId === clip.registerId);
  if (existing) return existing;
  const stored = storeClips([...clips, clip], projectId);
  return stored.find((entry) => entry.clipId === clip.clipId) ?? null;
}

export function addRegistersToPlaylist(registers: readonly RegisterItem[]): PlaylistClip[] {
  if (registers.length === 0) return readPlaylist().clips;
  const projectId = registerProjectId(registers[0]);
  const clips = [...readPlaylist(projectId).clips];
  const registerIds = new Set(clips.map((clip) => clip.registerId));
  for (const register of registers) {
    if (registerIds.has(register.id)) continue;
    // Each clip takes its own place, so a default name reads Drive #4, Drive #5.
    const clip = buildClipFor(register, clips.length + 1);
    if (clip === null) continue;
    registerIds.add(register.id);
    clips.push(clip);
  }
  return storeClips(clips, projectId);
}

// A window that works for one project names it: the active project may be another game's by now.
export function removeRegisterFromPlaylist(registerId: string, projectId: string | null = activePlaylistProjectId()): PlaylistClip[] {
  return removeRegistersFromPlaylist([registerId], projectId);
}

export function removeRegistersFromPlaylist(
  registerIds: readonly string[],
  projectId: string | null = activePlaylistProjectId(),
): PlaylistClip[] {
  const removed = new Set(registerIds);
  const clips = readPlaylist(projectId).clips.filter((clip) => !removed.has(clip.registerId));
  return storeClips(clips, projectId);
}

// The named clips first in the given order (a repeated id counts once), the rest after them.
export function reorderedClips(clips: readonly PlaylistClip[], clipIds: readonly string[]): PlaylistClip[] | null {
  const order = [...new Set(clipIds)];
  if (order.length === 0) return null;
  const byId = new Map(clips.map((clip) => [clip.clipId, clip]));
  if (!order.every((id) => byId.has(id))) return null;
  const named = new Set(order);
  return [
    ...order.map((id) => byId.get(id) as PlaylistClip),
    ...clips.filter((clip) => !named.has(clip.clipId)),
  ];
}

export function reorderPlaylistClips(clipIds: readonly string[]): PlaylistClip[] {
  const projectId = activePlaylistProjectId();
  const clips = readPlaylist(projectId).clips;
  const reordered = reorderedClips(clips, clipIds);
  if (reordered === null) return clips;
  return storeClips(reordered, projectId);
}

// The patch over one clip; a clip's range is kept valid and its duration follows it.
export function patchPlaylistClip(clip: PlaylistClip, patch: PlaylistClipPatch): PlaylistClip {
  const patchStart = finiteNumber(patch.clipStartSeconds);
  const patchEnd = finiteNumber(patch.clipEndSeconds);
  const start = patchStart === null ? clip.clipStartSeconds : Math.max(0, patchStart);
  const end = Math.max(start, patchEnd === null ? clip.clipEndSeconds : patchEnd);
  const next: PlaylistClip = { ...clip, clipStartSeconds: start, clipEndSeconds: end };
  if (patch.clipName !== undefined && patch.clipName !== null) next.clipName = patch.clipName;
  if (patch.notes !== undefined && patch.notes !== null) next.notes = patch.notes;
  if (patch.descriptorNames !== undefined && patch.descriptorNames !== null) {
    next.descriptorNames = [...patch.descriptorNames];
  }
  if (patch.isVisible !== undefined && patch.isVisible !== null) next.isVisible = patch.isVisible;
  if (typeof patch.clipColor === "string" && patch.clipColor !== "") {
    next.clipColor = normalizeClipColor(patch.clipColor);
  }
  next.durationSeconds = Math.max(0, end - start);
  return next;
}

export function updatePlaylistClip(clipId: string, patch: PlaylistClipPatch): PlaylistClip[] {
  const projectId = activePlaylistProjectId();
  const clips = readPlaylist(projectId).clips;
  const found = clips.find((clip) => clip.clipId === clipId);
  const next = clips.map((clip) => (clip.clipId === clipId ? patchPlaylistClip(clip, patch) : clip));
  const snapshot: PlaylistSnapshot = { clips: renumber(next), updatedAt: nowIso() };
  if (!writePlaylistSnapshot(snapshot, projectId)) return readPlaylist(projectId).clips;
  if (found && typeof patch.notes === "string") {
    setRegisterNotes(found.registerId, patch.notes, projectId);
  }
  return snapshot.clips;
}

// Calls back with the snapshots of one project's playlist: the one given (null: the shared copy
// alone), else the project active when the message arrives.
export function subscribePlaylist(
  callback: (snapshot: PlaylistSnapshot) => void,
  projectId?: string | null,
): () => void {
  return subscribeChannel(playlistChannelName, (message) => {
    if (!isPlainObject(message) || message.type !== "playlist:snapshot") return;
    const wanted = projectId === undefined ? activePlaylistProjectId() : projectId;
    const from = typeof message.projectId === "string" ? message.projectId : null;
    if (from !== wanted) return;
    callback(normalizePlaylistSnapshot(message.snapshot));
  });
}
