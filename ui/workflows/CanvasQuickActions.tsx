import type { SyntheticEvent } from "react";
import { useI18n } from "../i18n";
import { Tooltip } from "../live-tagging/Tooltip";
import { itemLabel, topLayer, type Point } from "./canvasLayout";

export interface CanvasQuickActionsProps {
  kind: "section" | "button";
  name: string;
  locked: boolean;
  place: Point;
  onDuplicate: () => void;
  onToggleLock: () => void;
  onDelete: () => void;
}

function keepFromSurface(event: SyntheticEvent): void {
  event.stopPropagation();
}

function Padlock({ closed }: { closed: boolean }) {
  return (
    <svg viewBox="0 0 16 16" width="12" height="12" aria-hidden="true">
      <rect x="3" y="7" width="10" height="7" rx="1.5" fill="currentColor" />
      <path
        d={closed ? "M5 7V5a3 3 0 0 1 6 0v2" : "M5 7V5a3 3 0 0 1 5.8-1"}
        fill="none"
        stroke="currentColor"
        strokeWidth="1.6"
      />
    </svg>
  );
}

export function CanvasQuickActions({ kind, name, locked, place, onDuplicate, onToggleLock, onDelete }: CanvasQuickActionsProps) {
  const { t } = useI18n();
  const label = itemLabel(kind, name);
  return (
    <div
      className="canvas-quick-actions"
      role="toolbar"
      aria-label={t("builderInspector.quickActionsFor", { label })}
      style={{ left: place.x, top: place.y, zIndex: topLayer }}
      onPointerDown={keepFromSurface}
      onDoubleClick={keepFromSurface}
    >
      <Tooltip label={locked ? t("builderInspector.unlockToClone") : t("builderInspector.clone")}>
        <button
          type="button"
          className="canvas-quick-action"
          aria-label={t("builderInspector.duplicateItem", { label })}
          disabled={locked}
          onClick={onDuplicate}
        >
          <svg viewBox="0 0 16 16" width="12" height="12" aria-hidden="true">
            <rect x="5" y="5" width="8" height="8" rx="1.5" fill="none" stroke="currentColor" strokeWidth="1.6" />
            <path d="M3 10V4a1 1 0 0 1 1-1h6" fill="none" stroke="currentColor" strokeWidth="1.6" />
          </svg>
        </button>
      </Tooltip>
      <Tooltip label={locked ? t("builderInspector.unlock") : t("builderInspector.lock")}>
        <button
          type="button"
          className={locked ? "canvas-quick-action canvas-quick-action-locked" : "canvas-quick-action"}
          aria-label={locked ? t("builderInspector.unlockItem", { label }) : t("builderInspector.lockItem", { label })}
          aria-pressed={locked}
          onClick={onToggleLock}
        >
          <Padlock closed={locked} />
        </button>
      </Tooltip>
      <Tooltip label={locked ? t("builderInspector.unlockToDelete") : t("common.delete")}>
        <button
          type="button"
          className="canvas-quick-action canvas-quick-action-danger"
          aria-label={t("builderInspector.deleteItem", { label })}
          disabled={locked}
          onClick={onDelete}
        >
          <svg viewBox="0 0 16 16" width="12" height="12" aria-hidden="true">
            <path d="M3 4h10M6 4V2.5h4V4M4.5 4l.7 9.5h5.6l.7-9.5" fill="none" stroke="currentColor" strokeWidth="1.5" />
          </svg>
        </button>
      </Tooltip>
    </div>
  );
}
