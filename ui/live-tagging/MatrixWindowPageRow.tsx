// One row of the matrix's clip discovery. Each tag's snapshot brings every register anew, so a
// row is drawn again only when what it shows changed.
import { memo, type RefObject } from "react";
import { formatTime } from "./formatTime";
import { registerRollSeconds } from "./matrixRules";
import type { RegisterItem } from "./registerFeedStore";
import { sameRegisterContent } from "./registerFeedWindowRules";
import { Tooltip } from "./Tooltip";

// The page's handlers, read when an event comes.
export interface MatrixDiscoveryRowActions {
  review: (register: RegisterItem) => void;
  toggleAdded: (register: RegisterItem) => void;
  hide: (register: RegisterItem) => void;
}

export interface MatrixDiscoveryRowProps {
  register: RegisterItem;
  added: boolean;
  reviewing: boolean;
  dotColor: string;
  t: (key: string) => string;
  actions: RefObject<MatrixDiscoveryRowActions>;
}

function sameRow(previous: MatrixDiscoveryRowProps, next: MatrixDiscoveryRowProps): boolean {
  return (
    previous.added === next.added &&
    previous.reviewing === next.reviewing &&
    previous.dotColor === next.dotColor &&
    previous.t === next.t &&
    previous.actions === next.actions &&
    sameRegisterContent(previous.register, next.register)
  );
}

function MatrixDiscoveryRowView({ register, added, reviewing, dotColor, t, actions }: MatrixDiscoveryRowProps) {
  const act = () => actions.current!;
  const descriptorText = register.descriptorNames.length > 0 ? register.descriptorNames.join("; ") : t("matrix.noDescriptors");
  return (
    <li className={reviewing ? "matrix-discovery-row matrix-discovery-reviewing" : "matrix-discovery-row"}>
      <Tooltip label={t("common.play")}>
        <button type="button" className="matrix-icon-button" aria-label={t("common.play")} onClick={() => act().review(register)}>
          ▶
        </button>
      </Tooltip>
      <span className="matrix-dot" style={{ background: dotColor }} />
      <div className="matrix-discovery-text">
        <span className="matrix-discovery-title">
          {formatTime(register.timestampSeconds ?? 0)} · {register.categoryName || t("videoPlayer.noCategory")}
        </span>
        <span className="matrix-discovery-meta">
          {descriptorText} · {Math.round(registerRollSeconds(register))}s
        </span>
      </div>
      <button type="button" className={added ? "matrix-add matrix-add-done" : "matrix-add"} onClick={() => act().toggleAdded(register)}>
        {added ? t("common.added") : t("common.add")}
      </button>
      <Tooltip label={t("matrix.removeClipFromDiscovery")}>
        <button type="button" className="matrix-icon-button" aria-label={t("matrix.removeClipFromDiscovery")} onClick={() => act().hide(register)}>
          ×
        </button>
      </Tooltip>
    </li>
  );
}

export const MatrixDiscoveryRow = memo(MatrixDiscoveryRowView, sameRow);
