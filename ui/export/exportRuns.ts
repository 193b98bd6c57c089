import { invoke } from "../framework";
import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation, PresentationList } from "../presentations/presentationTypes";
import { validateExportFileName } from "./exportFileNames";
import { isDesktopApp } from "./exportFolders";
import {
  createAllListsExportJob,
  createSelectedListExportJob,
  createSeparateListExportJobs,
  createSingleClipExportJob,
  setExportJobStatus,
  type ExportJob,
  type ExportJobStatus,
} from "./exportJobs";
import { readExportSettings, type ExportSettings } from "./exportSettings";
import { buildExportTimeline, chooseExportCommand, errorMessageOf, type ExportCommandCall } from "./exportTimeline";

// The texts a run rejects with. They stay English in every language, like the native side's.
export const exportRunErrors = {
  singleClipDesktopOnly: "Single clip export is available in the KORVI desktop app.",
  selectedListDesktopOnly: "Selected list export is available in the KORVI desktop app.",
  presentationDesktopOnly: "Presentation export is available in the KORVI desktop app.",
  clipWithoutSource: "Selected clip has no source video path.",
  selectList: "Select a list before producing.",
  selectedListEmpty: "Selected list has no clips to export.",
  presentationWithoutClips: "Presentation has no clips to export.",
  presentationWithoutLists: "Add presentation lists before producing.",
  noListsGiven: "Presentation has no lists to export.",
} as const;

export function emptyListError(listName: string): string {
  return `List "${listName}" has no clips to export.`;
}

export interface ExportRunResult {
  job: ExportJob;
  outputPath: string;
}

interface ExportResponse {
  outputPath: string;
}

// Every failure leaves a run as an error carrying one message: the native side's text unchanged.
function asError(error: unknown): Error {
  return new Error(errorMessageOf(error));
}

function fail(message: string): never {
  throw new Error(message);
}

// The job as it is now; when the history could not record it, the run still goes on with its own
// copy.
function advance(job: ExportJob, status: ExportJobStatus): ExportJob {
  return setExportJobStatus(job.exportJobId, status) ?? { ...job, status, updatedAt: new Date().toISOString() };
}

function checkedName(outputName: string): string {
  const { fileName, error } = validateExportFileName(outputName);
  if (error) fail(error);
  return fileName;
}

async function callExportCommand(call: ExportCommandCall, outputDir: string, outputName: string, settings: ExportSettings): Promise<string> {
  const args =
    call.command === "export_presentation_timeline"
      ? { outputDir, outputName, timeline: call.timeline, settings }
      : { outputDir, outputName, clips: call.clips, settings };
  const response = await invoke<ExportResponse>(call.command, args);
  return response.outputPath;
}

// From "rendering" on, the job ends "completed" or "failed" with the failure's own message.
async function render(
  job: ExportJob,
  work: () => Promise<string>,
): Promise<ExportRunResult> {
  const rendering = advance(job, "rendering");
  let outputPath: string;
  try {
    outputPath = await work();
  } catch (error) {
    advance(rendering, "failed");
    throw asError(error);
  }
  return { job: advance(rendering, "completed"), outputPath };
}

export interface SingleClipExportRequest {
  presentation: Presentation;
  listId?: string | null;
  clip: PlaylistClip;
  outputFolder: string;
  outputName: string;
  settings?: ExportSettings;
}

export async function runSingleClipExport(request: SingleClipExportRequest): Promise<ExportRunResult> {
  try {
    if (!isDesktopApp()) fail(exportRunErrors.singleClipDesktopOnly);
    const { presentation, clip, outputFolder } = request;
    if (!clip.videoPath) fail(exportRunErrors.clipWithoutSource);
    const sourcePath = clip.videoPath;
    const outputName = checkedName(request.outputName);
    const settings = request.settings ?? readExportSettings();
    const job = createSingleClipExportJob(presentation, request.listId ?? null, clip, outputName);
    return await render(job, async () => {
      const response = await invoke<ExportResponse>("export_single_clip", {
        sourcePath,
        outputDir: outputFolder,
        outputName: job.outputName,
        clipStartSeconds: clip.clipStartSeconds,
        clipEndSeconds: clip.clipEndSeconds,
        clipName: clip.clipName,
        notes: clip.notes,
        settings,
      });
      return response.outputPath;
    });
  } catch (error) {
    throw asError(error);
  }
}

export interface SelectedListExportRequest {
  presentation: Presentation;
  listId?: string | null;
  clips: readonly PlaylistClip[];
  outputFolder: string;
  outputName: string;
  settings?: ExportSettings;
}

export async function runSelectedListExport(request: SelectedListExportRequest): Promise<ExportRunResult> {
  try {
    if (!isDesktopApp()) fail(exportRunErrors.selectedListDesktopOnly);
    const { presentation, clips, outputFolder } = request;
    const outputName = checkedName(request.outputName);
    const settings = request.settings ?? readExportSettings();
    const job = createSelectedListExportJob(presentation, request.listId ?? null, outputName);
    if (!job) fail(exportRunErrors.selectList);
    const list = presentation.lists.find((candidate) => candidate.listId === request.listId);
    const timeline = list ? buildExportTimeline(presentation, [list]) : [];
    if (timeline.length === 0) fail(exportRunErrors.selectedListEmpty);
    return await render(job, async () => {
      const call = await chooseExportCommand(timeline, clips, settings);
      if (call.command === "export_selected_list" && clips.length === 0) fail(exportRunErrors.selectedListEmpty);
      return callExportCommand(call, outputFolder, job.outputName, settings);
    });
  } catch (error) {
    throw asError(error);
  }
}

export interface PresentationExportRequest {
  presentation: Presentation;
  clips: readonly PlaylistClip[];
  outputFolder: string;
  outputName: string;
  settings?: ExportSettings;
}

export async function runPresentationExport(request: PresentationExportRequest): Promise<ExportRunResult> {
  try {
    if (!isDesktopApp()) fail(exportRunErrors.presentationDesktopOnly);
    const { presentation, clips, outputFolder } = request;
    if (clips.length === 0) fail(exportRunErrors.presentationWithoutClips);
    const outputName = checkedName(request.outputName);
    const settings = request.settings ?? readExportSettings();
    const lists = [...presentation.lists].sort((a, b) => a.orderIndex - b.orderIndex);
    const timeline = buildExportTimeline(presentation, lists);
    const job = createAllListsExportJob(presentation, outputName);
    if (!job) fail(exportRunErrors.presentationWithoutLists);
    return await render(job, async () => {
      const call = await chooseExportCommand(timeline, clips, settings);
      return callExportCommand(call, outputFolder, job.outputName, settings);
    });
  } catch (error) {
    throw asError(error);
  }
}

export interface SeparateListExportTarget {
  list: PresentationList;
  clips: readonly PlaylistClip[];
  outputName: string;
}

export interface SeparateListExportRequest {
  presentation: Presentation;
  lists: readonly SeparateListExportTarget[];
  outputFolder: string;
  settings?: ExportSettings;
}

// The lists are exported strictly one after another; the first failure ends the run and the
// lists after it keep their jobs "ready".
export async function runSeparateListExports(request: SeparateListExportRequest): Promise<ExportRunResult[]> {
  try {
    if (!isDesktopApp()) fail(exportRunErrors.presentationDesktopOnly);
    const { presentation, lists, outputFolder } = request;
    if (lists.length === 0) fail(exportRunErrors.noListsGiven);
    const names: Record<string, string> = {};
    for (const target of lists) names[target.list.listId] = checkedName(target.outputName);
    const settings = request.settings ?? readExportSettings();
    const jobs = createSeparateListExportJobs(presentation, names);
    const results: ExportRunResult[] = [];
    for (const target of lists) {
      const job = jobs.find((candidate) => candidate.listIds[0] === target.list.listId);
      if (!job) continue;
      if (target.clips.length === 0) {
        advance(job, "failed");
        fail(emptyListError(target.list.name));
      }
      const timeline = buildExportTimeline(presentation, [target.list]);
      results.push(
        await render(job, async () => {
          const call = await chooseExportCommand(timeline, target.clips, settings);
          return callExportCommand(call, outputFolder, job.outputName, settings);
        }),
      );
    }
    return results;
  } catch (error) {
    throw asError(error);
  }
}
