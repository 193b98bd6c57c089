import { useId, type ReactNode } from "react";

export interface LauncherDialogProps {
  children?: ReactNode;
  closeLabel: string;
  onClose: () => void;
  title: string;
}

// Only its close button closes it: neither Escape nor the backdrop does.
export function LauncherDialog({ children, closeLabel, onClose, title }: LauncherDialogProps) {
  const titleId = useId();
  return (
    <div className="launcher-dialog">
      <div className="launcher-dialog__panel" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <div className="launcher-dialog__header">
          <h2 id={titleId} className="launcher-dialog__title">
            {title}
          </h2>
          <button type="button" className="launcher-dialog__close" onClick={onClose}>
            {closeLabel}
          </button>
        </div>
        <div className="launcher-dialog__body">{children}</div>
      </div>
    </div>
  );
}
