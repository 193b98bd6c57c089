import { useEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import "./Tooltip.css";

export const tooltipDelayMs = 450;
const tooltipGap = 8;

export type TooltipSide = "top" | "bottom";

interface TooltipProps {
  children: ReactNode;
  label: string;
  side?: TooltipSide;
}

interface TooltipPosition {
  left: number;
  top: number;
}

// The label's anchor: centred on the wrapped element, a gap above its top edge or below its
// bottom edge. Taken once, when the tooltip shows.
export function tooltipPosition(rect: Pick<DOMRect, "left" | "width" | "top" | "bottom">, side: TooltipSide): TooltipPosition {
  return {
    left: rect.left + rect.width / 2,
    top: side === "bottom" ? rect.bottom + tooltipGap : rect.top - tooltipGap,
  };
}

export function Tooltip({ children, label, side = "top" }: TooltipProps) {
  const anchorRef = useRef<HTMLSpanElement>(null);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [position, setPosition] = useState<TooltipPosition | null>(null);

  const cancel = () => {
    if (timerRef.current !== null) clearTimeout(timerRef.current);
    timerRef.current = null;
    setPosition(null);
  };

  const schedule = () => {
    if (timerRef.current !== null) clearTimeout(timerRef.current);
    timerRef.current = setTimeout(() => {
      timerRef.current = null;
      const anchor = anchorRef.current;
      if (anchor) setPosition(tooltipPosition(anchor.getBoundingClientRect(), side));
    }, tooltipDelayMs);
  };

  useEffect(() => () => {
    if (timerRef.current !== null) clearTimeout(timerRef.current);
  }, []);

  return (
    <span
      ref={anchorRef}
      className="korvi-tooltip-anchor"
      onPointerEnter={schedule}
      onPointerLeave={cancel}
      onFocus={schedule}
      onBlur={cancel}
    >
      {children}
      {position &&
        createPortal(
          <span
            role="tooltip"
            className={`korvi-tooltip korvi-tooltip-${side}`}
            style={{ left: position.left, top: position.top }}
          >
            {label}
          </span>,
          document.body,
        )}
    </span>
  );
}
