import {
  readProjectSession,
  readRegisterFeed,
  type ProjectSession,
  type RegisterItem,
} from "../live-tagging/registerFeedStore";

// Where the coach stopped: the session's last video time, else the time of the latest timed
// register (by sequence), else none.
export function lastVideoTimestampOf(
  session: Pick<ProjectSession, "lastVideoTimestampSeconds"> | null,
  items: readonly Pick<RegisterItem, "sequence" | "timestampSeconds">[],
): number | null {
  const stored = session?.lastVideoTimestampSeconds;
  if (typeof stored === "number" && Number.isFinite(stored)) return stored;
  let latest: Pick<RegisterItem, "sequence" | "timestampSeconds"> | null = null;
  for (const item of items) {
    if (item.timestampSeconds === null) continue;
    if (latest === null || item.sequence > latest.sequence) latest = item;
  }
  return latest?.timestampSeconds ?? null;
}

export function lastVideoTimestamp(projectId: string): number | null {
  return lastVideoTimestampOf(readProjectSession(projectId), readRegisterFeed(projectId).items);
}
