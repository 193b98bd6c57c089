import type { SyntheticEvent } from "react";
import { useI18n } from "../i18n";
import { clampCloneQuantity, clonePopupWidth, topLayer, type Point } from "./canvasLayout";

export interface ClonePopupProps {
  place: Point;
  quantity: number;
  onQuantityChange: (quantity: number) => void;
  onConfirm: () => void;
  onClose: () => void;
}

function keepFromSurface(event: SyntheticEvent): void {
  event.stopPropagation();
}

export function ClonePopup({ place, quantity, onQuantityChange, onConfirm, onClose }: ClonePopupProps) {
  const { t } = useI18n();
  const change = (value: number) => onQuantityChange(clampCloneQuantity(value));
  return (
    <div
      className="clone-popup"
      role="dialog"
      aria-label={t("builderInspector.clone")}
      style={{ left: place.x, top: place.y, width: clonePopupWidth, zIndex: topLayer }}
      onPointerDown={keepFromSurface}
      onDoubleClick={keepFromSurface}
    >
      <div className="clone-popup-head">
        <span className="clone-popup-title">{t("builderInspector.clone")}</span>
        <button type="button" className="clone-popup-close" aria-label={t("builderInspector.closeClonePopup")} onClick={onClose}>
          ×
        </button>
      </div>
      <input
        className="clone-popup-quantity"
        type="number"
        min={1}
        max={20}
        aria-label={t("builderInspector.cloneQuantity")}
        value={quantity}
        onChange={(event) => change(event.target.valueAsNumber)}
      />
      <div className="clone-popup-row">
        <button
          type="button"
          aria-label={t("builderInspector.decreaseCloneQuantity")}
          disabled={quantity <= 1}
          onClick={() => change(quantity - 1)}
        >
          -
        </button>
        <button
          type="button"
          aria-label={t("builderInspector.increaseCloneQuantity")}
          disabled={quantity >= 20}
          onClick={() => change(quantity + 1)}
        >
          +
        </button>
      </div>
      <button type="button" className="clone-popup-confirm" aria-label={t("builderInspector.confirmCloneQuantity")} onClick={onConfirm}>
        ✓
      </button>
    </div>
  );
}
