import { useCallback, useRef, useState, type ReactNode } from "react";
import { useI18n } from "../i18n";
import type { PlaylistClip } from "../presentations/playlistTypes";
import type { Presentation } from "../presentations/presentationTypes";
import { ProduceExportDialog, SingleClipExportDialog } from "./ExportDialogs";
import {
  browseExportFolder,
  confirmSingleClipExport,
  runConfirmedExport,
  runProduceAction,
  type ProduceAction,
  type ProduceExportForm,
  type SingleClipExportForm,
  type Translate,
} from "./produceExport";

export interface UseProduceExportOptions {
  presentation: Presentation | null;
  selectedClipIds: readonly string[];
  // The clips the page shows (the current list's).
  clips: readonly PlaylistClip[];
  currentListId: string | null;
  setStatus: (text: string) => void;
  closeMenu: () => void;
}

export interface ProduceExport {
  runAction: (action: ProduceAction) => Promise<void>;
  singleClipForm: SingleClipExportForm | null;
  produceForm: ProduceExportForm | null;
  // The open dialog, if any, for the page to render.
  dialogs: ReactNode;
}

// The produce menu's actions and the two export dialogs of a page; at most one dialog is open.
// Exports run on after their dialog has closed and report through the page's status line.
export function useProduceExport(options: UseProduceExportOptions): ProduceExport {
  const { t } = useI18n();
  const [singleClipForm, setSingleClipForm] = useState<SingleClipExportForm | null>(null);
  const [produceForm, setProduceForm] = useState<ProduceExportForm | null>(null);
  const latest = useRef(options);
  latest.current = options;
  const translate = useRef(t);
  translate.current = t;

  const runAction = useCallback(async (action: ProduceAction) => {
    const current = latest.current;
    await runProduceAction(action, {
      presentation: current.presentation,
      selectedClipIds: current.selectedClipIds,
      clips: current.clips,
      currentListId: current.currentListId,
      t: (key, values) => translate.current(key, values),
      setStatus: (text) => latest.current.setStatus(text),
      closeMenu: () => latest.current.closeMenu(),
      openSingleClipForm: (form) => {
        setProduceForm(null);
        setSingleClipForm(form);
      },
      openProduceForm: (form) => {
        setSingleClipForm(null);
        setProduceForm(form);
      },
    });
  }, []);

  const statusContext: { t: Translate; setStatus: (text: string) => void } = {
    t: (key, values) => translate.current(key, values),
    setStatus: (text: string) => latest.current.setStatus(text),
  };

  let dialogs: ReactNode = null;
  if (singleClipForm) {
    dialogs = (
      <SingleClipExportDialog
        form={singleClipForm}
        onFileNameChange={(fileName) => setSingleClipForm((form) => form && { ...form, fileName, error: "" })}
        onCancel={() => setSingleClipForm(null)}
        onConfirm={() => void confirmSingleClipExport(singleClipForm, { ...statusContext, setForm: setSingleClipForm })}
      />
    );
  } else if (produceForm) {
    dialogs = (
      <ProduceExportDialog
        form={produceForm}
        onFileNameChange={(fileName) => setProduceForm((form) => (form && form.action !== "all_lists_separate" ? { ...form, fileName, error: "" } : form))}
        onBrowse={() =>
          void browseExportFolder().then((change) => {
            if (change) setProduceForm((form) => form && { ...form, ...change });
          })
        }
        onCancel={() => setProduceForm(null)}
        onConfirm={() => void runConfirmedExport(produceForm, { ...statusContext, setForm: setProduceForm })}
      />
    );
  }
  return { runAction, singleClipForm, produceForm, dialogs };
}

export function ExportStatusLine({ text }: { text: string }) {
  if (!text) return null;
  return (
    <p className="export-status-line" role="status">
      {text}
    </p>
  );
}
