import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation, PresentationList, TitleCardImageLayer, TitleCardTextLayer } from "../presentations/presentationTypes";
import { postOnChannel } from "../shell/windows/crossWindowChannel";
import { isPlainObject, nowIso, readJson, writeText } from "../shell/windows/localRecords";
import { clipExportFileName } from "./exportFileNames";
import { buildExportTimeline, type ExportClipEntry, type ExportTimelineEntry, type ExportTitleCardEntry } from "./exportTimeline";

export const exportJobsKey = "korvi.export.jobs";
export const exportJobsChannelName = "korvi-export-jobs";

// Every window's records share one small local-storage quota, so the history is bounded and
// keeps no image data: the export itself draws from the full timeline it holds in memory.
export const exportJobHistoryLimit = 50;

export type ExportJobMode = "selected_list" | "all_lists_separate" | "all_lists_single";
export type ExportJobStatus = "ready" | "rendering" | "completed" | "failed";

// A title-card entry as the history keeps it: image data URLs are stored as null.
export type StoredTitleCardLayer = TitleCardTextLayer | (Omit<TitleCardImageLayer, "src"> & { src: string | null });
export type StoredExportTimelineEntry = ExportClipEntry | (Omit<ExportTitleCardEntry, "layers"> & { layers: StoredTitleCardLayer[] });

export interface ExportJob {
  exportJobId: string;
  presentationId: string;
  presentationName: string;
  mode: ExportJobMode;
  listIds: string[];
  clipIds: string[];
  timelineEntries: StoredExportTimelineEntry[];
  outputName: string;
  status: ExportJobStatus;
  createdAt: string;
  updatedAt: string;
}

export interface ExportJobsSnapshot {
  // Newest first.
  jobs: ExportJob[];
  updatedAt: string;
}

export interface ExportJobsSnapshotMessage {
  type: "export-jobs:snapshot";
  snapshot: ExportJobsSnapshot;
}

export function readExportJobs(): ExportJobsSnapshot {
  const stored = readJson(exportJobsKey);
  if (!isPlainObject(stored)) return { jobs: [], updatedAt: nowIso() };
  const jobs = Array.isArray(stored.jobs)
    ? (stored.jobs.filter((job) => isPlainObject(job) && typeof job.exportJobId === "string") as ExportJob[])
    : [];
  return { jobs, updatedAt: typeof stored.updatedAt === "string" ? stored.updatedAt : nowIso() };
}

function withoutDataUrl(value: string | null | undefined): string | null {
  return typeof value === "string" && !value.trim().toLowerCase().startsWith("data:") ? value : null;
}

// Title-card images are data URLs of up to megabytes each; the stored job keeps the design
// without them.
export function storableTimelineEntries(
  entries: readonly (ExportTimelineEntry | StoredExportTimelineEntry)[],
): StoredExportTimelineEntry[] {
  return entries.map((entry) =>
    entry.type !== "title_card"
      ? entry
      : {
          ...entry,
          backgroundImage: withoutDataUrl(entry.backgroundImage),
          layers: (Array.isArray(entry.layers) ? entry.layers.filter(isPlainObject) : []).map((layer) =>
            layer.type === "image" ? { ...layer, src: withoutDataUrl(layer.src) } : layer,
          ),
        },
  );
}

function exportSetOf(job: ExportJob): string {
  return `${job.createdAt}|${job.presentationId}|${job.mode}`;
}

// The newest jobs up to the limit; an export set (the jobs one export created together) is kept
// whole while any of its jobs is among them, so a run of more lists than the limit still records
// every list.
export function boundExportJobHistory(jobs: readonly ExportJob[]): ExportJob[] {
  if (jobs.length <= exportJobHistoryLimit) return [...jobs];
  const keptSets = new Set(jobs.slice(0, exportJobHistoryLimit).map(exportSetOf));
  return jobs.filter((job, index) => index < exportJobHistoryLimit || keptSets.has(exportSetOf(job)));
}

// Writes the bounded history without image data and tells other windows; answers whether the
// record was stored. An oversized history written by an earlier version is trimmed here too.
export function writeExportJobs(snapshot: ExportJobsSnapshot): boolean {
  const written: ExportJobsSnapshot = {
    jobs: boundExportJobHistory(snapshot.jobs).map((job) => ({
      ...job,
      // A record of another version may hold anything here.
      timelineEntries: Array.isArray(job.timelineEntries) ? storableTimelineEntries(job.timelineEntries.filter(isPlainObject)) : [],
    })),
    updatedAt: snapshot.updatedAt,
  };
  if (!writeText(exportJobsKey, JSON.stringify(written))) return false;
  const message: ExportJobsSnapshotMessage = { type: "export-jobs:snapshot", snapshot: written };
  postOnChannel(exportJobsChannelName, message);
  return true;
}

function newJob(
  presentation: Presentation,
  mode: ExportJobMode,
  lists: readonly PresentationList[],
  clipIds: string[],
  outputName: string,
  now: string,
): ExportJob {
  return {
    exportJobId: crypto.randomUUID(),
    presentationId: presentation.presentationId,
    presentationName: presentation.name,
    mode,
    listIds: lists.map((list) => list.listId),
    clipIds,
    timelineEntries: storableTimelineEntries(buildExportTimeline(presentation, lists)),
    outputName,
    status: "ready",
    createdAt: now,
    updatedAt: now,
  };
}

function storeNewJobs(jobs: ExportJob[], now: string): void {
  writeExportJobs({ jobs: [...jobs, ...readExportJobs().jobs], updatedAt: now });
}

function listsInOrder(presentation: Presentation): PresentationList[] {
  return [...presentation.lists].sort((a, b) => a.orderIndex - b.orderIndex);
}

function listById(presentation: Presentation, listId: string | null | undefined): PresentationList | undefined {
  return listId ? presentation.lists.find((list) => list.listId === listId) : undefined;
}

export function createSelectedListExportJob(
  presentation: Presentation,
  listId: string | null | undefined,
  outputName?: string | null,
): ExportJob | null {
  const list = listById(presentation, listId) ?? listById(presentation, presentation.activeListId) ?? listsInOrder(presentation)[0];
  if (!list) return null;
  const now = nowIso();
  const job = newJob(presentation, "selected_list", [list], [...list.clipIds], outputName || `${list.name}.mp4`, now);
  storeNewJobs([job], now);
  return job;
}

export function createSingleClipExportJob(
  presentation: Presentation,
  listId: string | null | undefined,
  clip: PlaylistClip,
  outputName?: string | null,
): ExportJob {
  const list =
    listById(presentation, listId) ??
    presentation.lists.find((candidate) => candidate.clipIds.includes(clip.clipId)) ??
    listById(presentation, presentation.activeListId) ??
    listsInOrder(presentation)[0];
  const now = nowIso();
  const job = newJob(presentation, "selected_list", list ? [list] : [], [clip.clipId], outputName || clipExportFileName(clip), now);
  storeNewJobs([job], now);
  return job;
}

export function createSeparateListExportJobs(
  presentation: Presentation,
  outputNamesByListId: Readonly<Record<string, string>> = {},
): ExportJob[] {
  const now = nowIso();
  const jobs = listsInOrder(presentation).map((list) =>
    newJob(
      presentation,
      "all_lists_separate",
      [list],
      [...list.clipIds],
      outputNamesByListId[list.listId] || `${presentation.name} - ${list.name}.mp4`,
      now,
    ),
  );
  storeNewJobs(jobs, now);
  return jobs;
}

export function createAllListsExportJob(presentation: Presentation, outputName?: string | null): ExportJob | null {
  const lists = listsInOrder(presentation);
  if (lists.length === 0) return null;
  const now = nowIso();
  const job = newJob(
    presentation,
    "all_lists_single",
    lists,
    lists.flatMap((list) => list.clipIds),
    outputName || `${presentation.name}.mp4`,
    now,
  );
  storeNewJobs([job], now);
  return job;
}

export function setExportJobStatus(exportJobId: string, status: ExportJobStatus): ExportJob | null {
  const snapshot = readExportJobs();
  const index = snapshot.jobs.findIndex((job) => job.exportJobId === exportJobId);
  if (index < 0) return null;
  const now = nowIso();
  const job: ExportJob = { ...snapshot.jobs[index], status, updatedAt: now };
  const jobs = [...snapshot.jobs];
  jobs[index] = job;
  writeExportJobs({ jobs, updatedAt: now });
  return job;
}
