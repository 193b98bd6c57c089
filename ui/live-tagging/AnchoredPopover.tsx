import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { placeAnchoredPopover, type AnchorRect } from "./registerFeedWindowRules";

export interface AnchoredPopoverProps {
  anchorRect: AnchorRect | null;
  children: ReactNode;
  className?: string;
  width?: number;
  maxHeight?: number;
  margin?: number;
  offset?: number;
  style?: CSSProperties;
  zIndex?: number;
  onClose: () => void;
  // Measures the anchor again when the page scrolls or resizes; without it the rect given stays.
  measureAnchor?: () => AnchorRect | null;
}

// A panel fixed beside an anchor, drawn on the document body. It is placed again on every resize
// and on any scroll of the page, and closes on a press outside it or on Escape.
export function AnchoredPopover({
  anchorRect,
  children,
  className,
  width = 256,
  maxHeight = 220,
  margin = 8,
  offset = 4,
  style,
  zIndex = 1000,
  onClose,
  measureAnchor,
}: AnchoredPopoverProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const measureRef = useRef(measureAnchor);
  measureRef.current = measureAnchor;
  const [measured, setMeasured] = useState<AnchorRect | null>(null);

  useLayoutEffect(() => {
    setMeasured(null);
    if (!anchorRect) return;
    const again = () => setMeasured({ ...(measureRef.current?.() ?? anchorRect) });
    window.addEventListener("resize", again);
    // Capture: a scroll of any inner area reaches the window only this way.
    window.addEventListener("scroll", again, true);
    return () => {
      window.removeEventListener("resize", again);
      window.removeEventListener("scroll", again, true);
    };
  }, [anchorRect]);

  useEffect(() => {
    if (!anchorRect) return;
    const onPointerDown = (event: PointerEvent) => {
      const panel = panelRef.current;
      if (panel && event.target instanceof Node && panel.contains(event.target)) return;
      onCloseRef.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") onCloseRef.current();
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    window.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("pointerdown", onPointerDown, true);
      window.removeEventListener("keydown", onKeyDown);
    };
  }, [anchorRect]);

  if (!anchorRect) return null;
  const place = placeAnchoredPopover(measured ?? anchorRect, {
    width,
    maxHeight,
    margin,
    offset,
    viewportWidth: window.innerWidth,
    viewportHeight: window.innerHeight,
  });
  return createPortal(
    <div
      ref={panelRef}
      className={className}
      style={{ ...style, position: "fixed", left: place.left, top: place.top, width, maxHeight, zIndex, overflow: "auto" }}
    >
      {children}
    </div>,
    document.body,
  );
}
