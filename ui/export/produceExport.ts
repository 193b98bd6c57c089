import type { TranslationValues } from "../i18n";
import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation, PresentationList } from "../presentations/presentationTypes";
import { presentationListClips } from "../presentations/presentationsStore";
import {
  clipExportFileName,
  listExportFileName,
  nativeExportFileName,
  presentationExportFileName,
  validateExportFileName,
} from "./exportFileNames";
import { pickExportFolder, pickSingleClipExportFolder } from "./exportFolders";
import { runPresentationExport, runSelectedListExport, runSeparateListExports, runSingleClipExport } from "./exportRuns";
import { errorMessageOf } from "./exportTimeline";

export type ProduceAction = "single_clip" | "selected_list" | "all_lists_separate" | "all_lists_single";

export const produceActions: ReadonlyArray<{ action: ProduceAction; labelKey: string }> = [
  { action: "single_clip", labelKey: "presentation.exportSelectedClip" },
  { action: "selected_list", labelKey: "presentation.produceSelectedList" },
  { action: "all_lists_separate", labelKey: "presentation.produceAllListsSeparate" },
  { action: "all_lists_single", labelKey: "presentation.produceAllListsSingle" },
];

export interface ListWithClips {
  list: PresentationList;
  clips: PlaylistClip[];
}

export interface PerListExportTarget extends ListWithClips {
  outputName: string;
}

const mp4Ending = /\.mp4$/i;

// One output name per list, in list order. A name that repeats one earlier in the set gets a
// number; one already taken (letter case ignored, compared as the file the native side writes)
// takes the next free number, so no list's file replaces another's.
export function perListExportTargets(presentation: Presentation): PerListExportTarget[] {
  const seenBases = new Map<string, number>();
  const taken = new Set<string>();
  const fileKey = (name: string) => nativeExportFileName(name).toLowerCase();
  return [...presentation.lists]
    .sort((a, b) => a.orderIndex - b.orderIndex)
    .map((list) => {
      const name = listExportFileName(list);
      const base = validateExportFileName(name).fileName || name;
      const stem = base.replace(mp4Ending, "");
      const earlier = seenBases.get(base.toLowerCase()) ?? 0;
      seenBases.set(base.toLowerCase(), earlier + 1);
      let number = earlier + 1;
      let outputName = earlier === 0 ? base : `${stem} ${number}.mp4`;
      while (taken.has(fileKey(outputName))) {
        number += 1;
        outputName = `${stem} ${number}.mp4`;
      }
      taken.add(fileKey(outputName));
      return { list, clips: presentationListClips(presentation, list.listId), outputName };
    });
}

export interface SingleClipExportForm {
  presentation: Presentation;
  listId: string | null;
  clip: PlaylistClip;
  outputFolder: string;
  fileName: string;
  error: string;
}

interface ProduceFormBase {
  presentation: Presentation;
  outputFolder: string;
  error: string;
}

export type ProduceExportForm =
  | (ProduceFormBase & { action: "selected_list"; list: PresentationList; clips: PlaylistClip[]; fileName: string })
  | (ProduceFormBase & { action: "all_lists_single"; lists: ListWithClips[]; fileName: string })
  | (ProduceFormBase & { action: "all_lists_separate"; lists: PerListExportTarget[] });

export type Translate = (key: string, values?: TranslationValues) => string;

// What the page around the menu offers: its presentation, selection and clips, and the places the
// outcome goes.
export interface ProduceContext {
  presentation: Presentation | null;
  selectedClipIds: readonly string[];
  clips: readonly PlaylistClip[];
  currentListId: string | null;
  t: Translate;
  setStatus: (text: string) => void;
  closeMenu: () => void;
  openSingleClipForm: (form: SingleClipExportForm) => void;
  openProduceForm: (form: ProduceExportForm) => void;
}

function listsWithClips(presentation: Presentation): ListWithClips[] {
  return [...presentation.lists]
    .sort((a, b) => a.orderIndex - b.orderIndex)
    .map((list) => ({ list, clips: presentationListClips(presentation, list.listId) }))
    .filter((entry) => entry.clips.length > 0);
}

export async function runProduceAction(action: ProduceAction, context: ProduceContext): Promise<void> {
  const { presentation, t, setStatus } = context;
  context.closeMenu();
  if (!presentation) {
    setStatus(t("exportStatus.openPresentationBeforeProducing"));
    return;
  }
  const failedKey = action === "all_lists_separate" ? "exportStatus.jobsFailed" : "exportStatus.jobFailed";
  try {
    if (action === "single_clip") {
      if (context.selectedClipIds.length !== 1) {
        setStatus(t("exportStatus.selectOneClip"));
        return;
      }
      const clip = context.clips.find((candidate) => candidate.clipId === context.selectedClipIds[0]);
      if (!clip) {
        setStatus(t("exportStatus.clipUnavailable"));
        return;
      }
      const folder = await pickSingleClipExportFolder();
      if (!folder) {
        setStatus(t("exportStatus.cancelled"));
        return;
      }
      context.openSingleClipForm({
        presentation,
        listId: context.currentListId,
        clip,
        outputFolder: folder,
        fileName: clipExportFileName(clip),
        error: "",
      });
      return;
    }
    if (action === "selected_list") {
      const list = presentation.lists.find((candidate) => candidate.listId === context.currentListId);
      if (!list) {
        setStatus(t("exportStatus.selectList"));
        return;
      }
      const clips = presentationListClips(presentation, list.listId);
      if (clips.length === 0) {
        setStatus(t("exportStatus.selectedListEmpty"));
        return;
      }
      const folder = await pickExportFolder();
      if (!folder) {
        setStatus(t("exportStatus.cancelled"));
        return;
      }
      context.openProduceForm({ action, presentation, outputFolder: folder, error: "", list, clips, fileName: listExportFileName(list) });
      return;
    }
    const lists = action === "all_lists_separate" ? perListExportTargets(presentation).filter((target) => target.clips.length > 0) : listsWithClips(presentation);
    if (lists.length === 0) {
      setStatus(t("exportStatus.addClipsBeforeProducing"));
      return;
    }
    const folder = await pickExportFolder();
    if (!folder) {
      setStatus(t("exportStatus.cancelled"));
      return;
    }
    if (action === "all_lists_separate") {
      context.openProduceForm({ action, presentation, outputFolder: folder, error: "", lists: lists as PerListExportTarget[] });
    } else {
      context.openProduceForm({ action, presentation, outputFolder: folder, error: "", lists, fileName: presentationExportFileName(presentation) });
    }
  } catch (error) {
    setStatus(t(failedKey, { error: errorMessageOf(error) }));
  }
}

export interface DialogContext<Form> {
  t: Translate;
  setStatus: (text: string) => void;
  // Closes the dialog (null) or keeps it open with a changed form.
  setForm: (form: Form | null) => void;
}

export async function confirmSingleClipExport(form: SingleClipExportForm, context: DialogContext<SingleClipExportForm>): Promise<void> {
  const { fileName, error } = validateExportFileName(form.fileName);
  if (error) {
    context.setForm({ ...form, error });
    return;
  }
  context.setForm(null);
  context.setStatus(context.t("exportStatus.jobRendering"));
  try {
    await runSingleClipExport({ presentation: form.presentation, listId: form.listId, clip: form.clip, outputFolder: form.outputFolder, outputName: fileName });
    context.setStatus(context.t("exportStatus.jobCompleted"));
  } catch (failure) {
    context.setStatus(context.t("exportStatus.jobFailed", { error: errorMessageOf(failure) }));
  }
}

export async function runConfirmedExport(form: ProduceExportForm, context: DialogContext<ProduceExportForm>): Promise<void> {
  let fileName = "";
  if (form.action !== "all_lists_separate") {
    const check = validateExportFileName(form.fileName);
    if (check.error) {
      context.setForm({ ...form, error: check.error });
      return;
    }
    fileName = check.fileName;
  }
  context.setForm(null);
  const { t, setStatus } = context;
  const separate = form.action === "all_lists_separate";
  setStatus(t(separate ? "exportStatus.jobsRendering" : "exportStatus.jobRendering"));
  try {
    if (form.action === "selected_list") {
      await runSelectedListExport({ presentation: form.presentation, listId: form.list.listId, clips: form.clips, outputFolder: form.outputFolder, outputName: fileName });
    } else if (form.action === "all_lists_single") {
      await runPresentationExport({
        presentation: form.presentation,
        clips: form.lists.flatMap((entry) => entry.clips),
        outputFolder: form.outputFolder,
        outputName: fileName,
      });
    } else {
      await runSeparateListExports({ presentation: form.presentation, lists: form.lists, outputFolder: form.outputFolder });
    }
    setStatus(t(separate ? "exportStatus.jobsCompleted" : "exportStatus.jobCompleted"));
  } catch (failure) {
    setStatus(`${t(separate ? "exportStatus.jobsFailedPrefix" : "exportStatus.jobFailedPrefix")}: ${errorMessageOf(failure)}`);
  }
}

// Browse in the produce dialog: what changes in the dialog. A chosen folder replaces the one
// shown and clears the error; a cancel changes nothing; a failure is shown as the error.
export async function browseExportFolder(): Promise<{ outputFolder?: string; error: string } | null> {
  try {
    const folder = await pickExportFolder();
    return folder ? { outputFolder: folder, error: "" } : null;
  } catch (error) {
    return { error: errorMessageOf(error) };
  }
}
