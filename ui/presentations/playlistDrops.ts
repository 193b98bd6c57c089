// What a drop in the playlist window does, as pure functions over ids.

// The clips a clip drag moves: the selection (in list order) when the dragged clip is part of it,
// else the dragged clip alone.
export function movingClipIds(clipIds: readonly string[], selectedClipIds: readonly string[], activeClipId: string): string[] {
  if (!selectedClipIds.includes(activeClipId)) return [activeClipId];
  const selected = new Set(selectedClipIds);
  return clipIds.filter((id) => selected.has(id));
}

export function clipDropPlaceholderHeight(movingCount: number): number {
  return Math.min(96, Math.max(32, 32 * Math.max(1, movingCount)));
}

// The side of a clip row on which the dragged clips would land; none over the dragged clip
// itself or over a row that is not among the clips.
export function clipDropSide(
  clipIds: readonly string[],
  activeClipId: string,
  overClipId: string,
): "before" | "after" | null {
  if (overClipId === activeClipId) return null;
  const active = clipIds.indexOf(activeClipId);
  const over = clipIds.indexOf(overClipId);
  if (active < 0 || over < 0) return null;
  return over > active ? "after" : "before";
}

export interface ListDropIndicator {
  listId: string;
  placement: "before" | "after";
}

export function listDropIndicator(
  listIds: readonly string[],
  activeListId: string,
  overListId: string,
): ListDropIndicator | null {
  if (overListId === activeListId) return null;
  const active = listIds.indexOf(activeListId);
  const over = listIds.indexOf(overListId);
  if (active < 0 || over < 0) return null;
  return { listId: overListId, placement: over > active ? "after" : "before" };
}

// A list or title card dropped on another structure row takes the place that row had.
export function structureOrderAfterDrop(
  structureIds: readonly string[],
  draggedId: string,
  targetId: string,
): string[] | null {
  if (draggedId === targetId) return null;
  const from = structureIds.indexOf(draggedId);
  const to = structureIds.indexOf(targetId);
  if (from < 0 || to < 0) return null;
  const order = structureIds.filter((id) => id !== draggedId);
  order.splice(to, 0, draggedId);
  return order;
}

// Clips dropped on a clip row: the moving clips, in their own order, go after the target when it
// stood after the dragged clip, else before it. Null when nothing changes.
export function clipOrderAfterDrop(
  clipIds: readonly string[],
  movingIds: readonly string[],
  activeClipId: string,
  targetClipId: string,
): string[] | null {
  if (targetClipId === activeClipId) return null;
  const moving = new Set(movingIds);
  if (moving.has(targetClipId) || !clipIds.includes(targetClipId)) return null;
  const targetAfterDragged = clipIds.indexOf(targetClipId) > clipIds.indexOf(activeClipId);
  const remaining = clipIds.filter((id) => !moving.has(id));
  const at = remaining.indexOf(targetClipId) + (targetAfterDragged ? 1 : 0);
  const ordered = movingIds.filter((id) => clipIds.includes(id));
  return [...remaining.slice(0, at), ...ordered, ...remaining.slice(at)];
}
