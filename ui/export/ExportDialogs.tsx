import { useEffect, useId, useRef, type KeyboardEvent, type ReactNode, type SyntheticEvent } from "react";
import { createPortal } from "react-dom";
import { useI18n } from "../i18n";
import type { ProduceExportForm, SingleClipExportForm } from "./produceExport";
import "./ExportDialogs.css";

// Tables and drag areas of the page react to pointer presses; a modal keeps them away.
function keepFromPage(event: SyntheticEvent): void {
  event.stopPropagation();
}

function CloseIcon() {
  return (
    <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
      <path d="M3 3l10 10M13 3L3 13" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" />
    </svg>
  );
}

interface ExportDialogFrameProps {
  label: string;
  title: string;
  closeLabel: string;
  error: string;
  onCancel: () => void;
  onConfirm: () => void;
  children: ReactNode;
}

function ExportDialogFrame({ label, title, closeLabel, error, onCancel, onConfirm, children }: ExportDialogFrameProps) {
  const { t } = useI18n();
  const titleId = useId();
  return createPortal(
    <div className="export-dialog-backdrop" onPointerDown={keepFromPage} onMouseDown={keepFromPage} onDoubleClick={keepFromPage}>
      <div className="export-dialog" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <header className="export-dialog-header">
          <div className="export-dialog-heading">
            <p className="export-dialog-label">{label}</p>
            <h2 id={titleId} className="export-dialog-title">
              {title}
            </h2>
          </div>
          <button type="button" className="export-dialog-close" aria-label={closeLabel} onClick={onCancel}>
            <CloseIcon />
          </button>
        </header>
        {children}
        {error && (
          <p className="export-dialog-error" role="alert">
            {error}
          </p>
        )}
        <footer className="export-dialog-actions">
          <button type="button" className="export-dialog-cancel" onClick={onCancel}>
            {t("common.cancel")}
          </button>
          <button type="button" className="export-dialog-confirm" onClick={onConfirm}>
            {t("common.export")}
          </button>
        </footer>
      </div>
    </div>,
    document.body,
  );
}

function FileNameField({ value, onChange, onConfirm, onCancel }: { value: string; onChange: (value: string) => void; onConfirm: () => void; onCancel: () => void }) {
  const { t } = useI18n();
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      onConfirm();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      onCancel();
    }
  };
  return (
    <label className="export-dialog-field">
      <span className="export-dialog-field-label">{t("common.fileName")}</span>
      <input ref={input} className="export-dialog-input" value={value} spellCheck={false} onChange={(event) => onChange(event.target.value)} onKeyDown={onKeyDown} />
    </label>
  );
}

export interface SingleClipExportDialogProps {
  form: SingleClipExportForm;
  // The eyebrow and the close button's name; the playlist window's by default.
  label?: string;
  closeLabel?: string;
  onFileNameChange: (fileName: string) => void;
  onCancel: () => void;
  onConfirm: () => void;
}

export function SingleClipExportDialog({ form, label, closeLabel, onFileNameChange, onCancel, onConfirm }: SingleClipExportDialogProps) {
  const { t } = useI18n();
  return (
    <ExportDialogFrame
      label={label ?? t("presentation.exportSelectedClip")}
      title={form.clip.clipName || t("common.clip")}
      closeLabel={closeLabel ?? t("presentation.cancelClipExport")}
      error={form.error}
      onCancel={onCancel}
      onConfirm={onConfirm}
    >
      <FileNameField value={form.fileName} onChange={onFileNameChange} onConfirm={onConfirm} onCancel={onCancel} />
      <p className="export-dialog-folder">{t("common.folder", { folder: form.outputFolder })}</p>
    </ExportDialogFrame>
  );
}

export interface ProduceExportDialogProps {
  form: ProduceExportForm;
  onFileNameChange: (fileName: string) => void;
  onBrowse: () => void;
  onCancel: () => void;
  onConfirm: () => void;
}

export function ProduceExportDialog({ form, onFileNameChange, onBrowse, onCancel, onConfirm }: ProduceExportDialogProps) {
  const { t } = useI18n();
  const title =
    form.action === "selected_list" ? form.list.name : form.action === "all_lists_single" ? form.presentation.name : t("presentation.allListsSeparate");
  return (
    <ExportDialogFrame
      label={t("presentation.produceExport")}
      title={title}
      closeLabel={t("presentation.cancelProduceExport")}
      error={form.error}
      onCancel={onCancel}
      onConfirm={onConfirm}
    >
      <section className="export-dialog-section">
        <h3 className="export-dialog-field-label">{t("presentation.exportFolder")}</h3>
        <div className="export-dialog-folder-row">
          <span className="export-dialog-path" title={form.outputFolder}>
            {form.outputFolder}
          </span>
          <button type="button" className="export-dialog-browse" onClick={onBrowse}>
            {t("common.browse")}
          </button>
        </div>
        <p className="export-dialog-warning">{t("common.warningOverwrite")}</p>
      </section>
      {form.action === "all_lists_separate" ? (
        <section className="export-dialog-section">
          <h3 className="export-dialog-field-label">{t("presentation.outputPreview")}</h3>
          <ul className="export-dialog-preview">
            {form.lists.map((target) => (
              <li key={target.list.listId} className="export-dialog-preview-row">
                <span className="export-dialog-preview-name">{target.outputName}</span>
                <span className="export-dialog-preview-count">{t("common.clipCount", { count: target.clips.length })}</span>
              </li>
            ))}
          </ul>
        </section>
      ) : (
        <FileNameField value={form.fileName} onChange={onFileNameChange} onConfirm={onConfirm} onCancel={onCancel} />
      )}
    </ExportDialogFrame>
  );
}
