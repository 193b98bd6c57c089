import { useEffect, useRef, type RefObject } from "react";
import { useI18n } from "../i18n";
import { produceActions, type ProduceAction } from "./produceExport";
import "./ProduceMenu.css";

// The menu closes by itself this long after opening or after the last pointer movement or focus
// change inside it.
export const produceMenuIdleMs = 3000;

export interface ProduceMenuProps {
  open: boolean;
  // A press inside the toolbar (the Produce button included) leaves the closing to the toolbar.
  toolbarRef: RefObject<HTMLElement>;
  singleClipEnabled: boolean;
  onChoose: (action: ProduceAction) => void;
  onClose: () => void;
}

export function ProduceMenu({ open, toolbarRef, singleClipEnabled, onChoose, onClose }: ProduceMenuProps) {
  const { t } = useI18n();
  const menuRef = useRef<HTMLDivElement>(null);
  const timer = useRef<number | undefined>(undefined);
  const close = useRef(onClose);
  close.current = onClose;

  const restartTimer = () => {
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => close.current(), produceMenuIdleMs);
  };

  useEffect(() => {
    if (!open) return;
    restartTimer();
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (target && (toolbarRef.current?.contains(target) || menuRef.current?.contains(target))) return;
      close.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") close.current();
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    document.addEventListener("keydown", onKeyDown);
    return () => {
      window.clearTimeout(timer.current);
      document.removeEventListener("pointerdown", onPointerDown, true);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, [open, toolbarRef]);

  if (!open) return null;
  return (
    <div ref={menuRef} className="produce-menu" role="menu" aria-label={t("common.produce")} onPointerMove={restartTimer} onFocus={restartTimer}>
      {produceActions.map(({ action, labelKey }) => (
        <button
          key={action}
          type="button"
          role="menuitem"
          className="produce-menu-item"
          disabled={action === "single_clip" && !singleClipEnabled}
          onClick={() => onChoose(action)}
        >
          {t(labelKey)}
        </button>
      ))}
    </div>
  );
}
