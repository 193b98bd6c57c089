import { useId, type SyntheticEvent } from "react";
import { createPortal } from "react-dom";
import "./ConfirmDialog.css";

export interface ConfirmDialogProps {
  title: string;
  body: string;
  confirmLabel: string;
  cancelLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
}

// Canvases and lists below react to pointer-down and double-click; the dialog keeps them away.
function keepFromPage(event: SyntheticEvent): void {
  event.stopPropagation();
}

export function ConfirmDialog({ title, body, confirmLabel, cancelLabel, onConfirm, onCancel }: ConfirmDialogProps) {
  const titleId = useId();
  return createPortal(
    <div
      className="confirm-dialog-backdrop"
      role="dialog"
      aria-modal="true"
      aria-labelledby={titleId}
      onPointerDown={keepFromPage}
      onMouseDown={keepFromPage}
      onDoubleClick={keepFromPage}
    >
      <div className="confirm-dialog-box bg-white">
        <div className="confirm-dialog-mark" aria-hidden="true">
          !
        </div>
        <h2 id={titleId} className="confirm-dialog-title">
          {title}
        </h2>
        <p className="confirm-dialog-body">{body}</p>
        <div className="confirm-dialog-actions">
          <button type="button" className="confirm-dialog-confirm" onClick={onConfirm}>
            {confirmLabel}
          </button>
          <button type="button" className="confirm-dialog-cancel" onClick={onCancel}>
            {cancelLabel}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
