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

export interface Point {
  x: number;
  y: number;
}

export interface DropCandidate {
  id: string;
  type: string;
  // The box as drawn (getBoundingClientRect) and the element's computed transform.
  box: { left: number; top: number; width: number; height: number };
  transform: string;
}

// The translation of a computed transform ("none", matrix(...), matrix3d(...), or the
// translate3d(...) that a page without layout reports for an inline style).
export function transformShift(transform: string): Point {
  const numbers = (text: string) => text.split(",").map((part) => Number.parseFloat(part));
  const matrix = /^matrix\(([^)]*)\)$/.exec(transform.trim());
  if (matrix) {
    const values = numbers(matrix[1]);
    return values.length === 6 && values.every(Number.isFinite) ? { x: values[4], y: values[5] } : { x: 0, y: 0 };
  }
  const matrix3d = /^matrix3d\(([^)]*)\)$/.exec(transform.trim());
  if (matrix3d) {
    const values = numbers(matrix3d[1]);
    return values.length === 16 && values.every(Number.isFinite) ? { x: values[12], y: values[13] } : { x: 0, y: 0 };
  }
  const translate = /^translate(?:3d)?\(([^)]*)\)/.exec(transform.trim());
  if (translate) {
    const [x = 0, y = 0] = numbers(translate[1]);
    return { x: Number.isFinite(x) ? x : 0, y: Number.isFinite(y) ? y : 0 };
  }
  return { x: 0, y: 0 };
}

// The drop target whose centre is nearest to the dragged row's centre. Centres are taken where
// the rows stand in the layout, without their transforms: while a drag runs the sortable rows are
// drawn shifted to make room and the dragged row is drawn under the pointer, so the drawn boxes
// made the dragged row its own nearest target and a list dropped on a title card stayed put.
export function nearestDropTarget(point: Point, candidates: readonly DropCandidate[]): { id: string; type: string } | null {
  let best: { id: string; type: string; distance: number } | null = null;
  for (const candidate of candidates) {
    const shift = transformShift(candidate.transform);
    const x = candidate.box.left - shift.x + candidate.box.width / 2;
    const y = candidate.box.top - shift.y + candidate.box.height / 2;
    const distance = Math.hypot(x - point.x, y - point.y);
    if (!best || distance < best.distance) best = { id: candidate.id, type: candidate.type, distance };
  }
  return best && { id: best.id, type: best.type };
}
