import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation, PresentationItem, PresentationList, TitleCardLayer } from "../presentations/presentationTypes";
import type { ExportSettings } from "./exportSettings";
import { renderTitleCardPng } from "./titleCardPng";

export interface ExportClipEntry {
  type: "clip";
  id: string;
  listId: string;
  clipId: string;
  // The item's position in its list.
  orderIndex: number;
  clip: PlaylistClip;
}

export interface ExportTitleCardEntry {
  type: "title_card";
  id: string;
  listId: string;
  orderIndex: number;
  durationMs: number;
  backgroundColor: string;
  backgroundImage: string | null;
  layers: TitleCardLayer[];
}

export type ExportTimelineEntry = ExportClipEntry | ExportTitleCardEntry;

// The records the native export commands read.
export interface ClipListSegment {
  sourcePath: string;
  clipStartSeconds: number;
  clipEndSeconds: number;
  clipName: string;
  notes: string;
}

export type PresentationTimelineSegment =
  | ({ type: "clip" } & ClipListSegment)
  | { type: "titleCard"; id: string; durationSeconds: number; imageDataUrl: string };

export const timelineErrors = {
  clipWithoutSource: "A list clip has no source video path.",
  titleCardPrefix: "Could not render title card for export: ",
} as const;

// In exports every card without layers shows this text, whatever its own name and the language.
export const exportTitleCardName = "Title Card";

function listItems(list: PresentationList): PresentationItem[] {
  if (list.items.length === 0) {
    return list.clipIds.map((clipId, index) => ({
      type: "clip",
      id: `${list.listId}:clip:${clipId}`,
      listId: list.listId,
      clipId,
      orderIndex: index + 1,
    }));
  }
  // A stable sort: items of one orderIndex keep their stored order.
  return [...list.items].sort((a, b) => a.orderIndex - b.orderIndex);
}

function clipEntries(list: PresentationList, pool: ReadonlyMap<string, PlaylistClip>): ExportClipEntry[] {
  const entries: ExportClipEntry[] = [];
  for (const item of listItems(list)) {
    if (item.type !== "clip") continue;
    const clip = pool.get(item.clipId);
    if (clip) entries.push({ type: "clip", id: item.id, listId: list.listId, clipId: item.clipId, orderIndex: item.orderIndex, clip });
  }
  return entries;
}

function coversEveryList(presentation: Presentation, lists: readonly PresentationList[]): boolean {
  const given = new Set(lists.map((list) => list.listId));
  return lists.length === presentation.lists.length && presentation.lists.every((list) => given.has(list.listId));
}

// Title cards stand between lists, so they belong only to an export of the whole structure; an
// export of some lists takes their clips alone, list by list in the order given.
export function buildExportTimeline(presentation: Presentation, lists: readonly PresentationList[]): ExportTimelineEntry[] {
  const pool = new Map(presentation.clips.map((clip) => [clip.clipId, clip]));
  if (!coversEveryList(presentation, lists)) return lists.flatMap((list) => clipEntries(list, pool));

  type StructureEntry = { key: number; isList: boolean; sequence: number; entries: () => ExportTimelineEntry[] };
  const structure: StructureEntry[] = [];
  for (const list of presentation.lists) {
    structure.push({ key: list.orderIndex, isList: true, sequence: structure.length, entries: () => clipEntries(list, pool) });
  }
  for (const list of presentation.lists) {
    for (const item of listItems(list)) {
      if (item.type !== "title_card") continue;
      const card: ExportTitleCardEntry = {
        type: "title_card",
        id: item.id,
        listId: item.listId,
        orderIndex: item.structureOrderIndex ?? item.orderIndex,
        durationMs: item.durationMs,
        backgroundColor: item.backgroundColor,
        backgroundImage: item.backgroundImage ?? null,
        layers: item.layers,
      };
      structure.push({ key: item.structureOrderIndex ?? 0, isList: false, sequence: structure.length, entries: () => [card] });
    }
  }
  structure.sort((a, b) => a.key - b.key || Number(b.isList) - Number(a.isList) || a.sequence - b.sequence);
  return structure.flatMap((entry) => entry.entries());
}

export function hasTitleCard(timeline: readonly ExportTimelineEntry[]): boolean {
  return timeline.some((entry) => entry.type === "title_card");
}

function clipSegment(clip: PlaylistClip): ClipListSegment {
  if (!clip.videoPath) throw new Error(timelineErrors.clipWithoutSource);
  return {
    sourcePath: clip.videoPath,
    clipStartSeconds: clip.clipStartSeconds,
    clipEndSeconds: clip.clipEndSeconds,
    clipName: clip.clipName,
    notes: clip.notes,
  };
}

export function toClipListSegments(clips: readonly PlaylistClip[]): ClipListSegment[] {
  return clips.map(clipSegment);
}

export function errorMessageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null && typeof (error as { message?: unknown }).message === "string") {
    return (error as { message: string }).message;
  }
  return String(error);
}

// Cards are drawn one after another, in timeline order, each holding only its own canvas.
export async function buildTimelineSegments(
  timeline: readonly ExportTimelineEntry[],
  settings: ExportSettings,
): Promise<PresentationTimelineSegment[]> {
  const segments: PresentationTimelineSegment[] = [];
  for (const entry of timeline) {
    if (entry.type === "clip") {
      segments.push({ type: "clip", ...clipSegment(entry.clip) });
      continue;
    }
    let imageDataUrl: string;
    try {
      imageDataUrl = await renderTitleCardPng({ ...entry, name: exportTitleCardName }, settings);
    } catch (error) {
      throw new Error(timelineErrors.titleCardPrefix + errorMessageOf(error));
    }
    segments.push({ type: "titleCard", id: entry.id, durationSeconds: Math.max(0.001, entry.durationMs / 1000), imageDataUrl });
  }
  return segments;
}

export type ExportCommandCall =
  | { command: "export_presentation_timeline"; timeline: PresentationTimelineSegment[] }
  | { command: "export_selected_list"; clips: ClipListSegment[] };

// A timeline holding a title card goes through the timeline command; otherwise the caller's
// clips go through the list command.
export async function chooseExportCommand(
  timeline: readonly ExportTimelineEntry[],
  clips: readonly PlaylistClip[],
  settings: ExportSettings,
): Promise<ExportCommandCall> {
  if (hasTitleCard(timeline)) {
    return { command: "export_presentation_timeline", timeline: await buildTimelineSegments(timeline, settings) };
  }
  return { command: "export_selected_list", clips: toClipListSegments(clips) };
}
