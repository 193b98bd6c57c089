import { nowIso, readJson, isPlainObject } from "./localRecords";

export const videoWindowSessionKeyPrefix = "korvi.videoWindowSession.";

export interface VideoWindowVideo {
  path: string;
  filename: string;
  [member: string]: unknown;
}

export interface VideoWindowSession extends VideoWindowVideo {
  id: string;
  openedAt: string;
}

export function videoWindowSessionKey(sessionId: string): string {
  return `${videoWindowSessionKeyPrefix}${sessionId}`;
}

export function newVideoSessionId(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  return `video-session-${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

// A storage failure is not caught: the opener fails before any window is asked for.
export function createVideoWindowSession(video: VideoWindowVideo): VideoWindowSession {
  const { path, filename, ...further } = video;
  const id = newVideoSessionId();
  const openedAt = nowIso();
  // The four members first; further members of the video follow and never replace id or time.
  const session: VideoWindowSession = { id, path, filename, openedAt, ...further };
  session.id = id;
  session.openedAt = openedAt;
  window.localStorage.setItem(videoWindowSessionKey(session.id), JSON.stringify(session));
  return session;
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

export function readVideoWindowSession(sessionId: string): VideoWindowSession | null {
  const stored = readJson(videoWindowSessionKey(sessionId));
  if (!isPlainObject(stored)) return null;
  const { id, path, filename, openedAt } = stored;
  if (!nonEmptyText(id) || !nonEmptyText(path) || !nonEmptyText(filename)) return null;
  return { id, path, filename, openedAt: typeof openedAt === "string" ? openedAt : nowIso() };
}

export function clearVideoWindowSessions(): void {
  try {
    const storage = window.localStorage;
    const keys: string[] = [];
    for (let index = 0; index < storage.length; index++) {
      const key = storage.key(index);
      if (key?.startsWith(videoWindowSessionKeyPrefix)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
  } catch {
    // Ignored: the records stay until the next end of the workstation.
  }
}
