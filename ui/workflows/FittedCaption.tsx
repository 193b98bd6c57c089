import { useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { fittedFontSize, smallestCaptionFontSize } from "./captionFit";

export interface FittedCaptionProps {
  className: string;
  text: string;
  // The button's own font size; the caption is measured at it.
  fontSize: number;
  // Anything else that changes the caption's room or width (the button's size, font, kind).
  layoutKey: string;
  style?: CSSProperties;
}

// A one-line caption that shrinks its font until it fits its box (see captionFit).
export function FittedCaption({ className, text, fontSize, layoutKey, style }: FittedCaptionProps) {
  const ref = useRef<HTMLSpanElement>(null);
  const [fitted, setFitted] = useState<number | null>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    // Fractional widths: a caption a fraction of a pixel too wide is cut all the same, while the
    // whole-pixel scroll width would call it a fit. The room is the width the box gives the
    // caption; the caption's own width is measured with the box not shrinking it.
    const measure = (size: number | null) => {
      element.style.fontSize = size === null ? "" : `${size}px`;
      const room = element.getBoundingClientRect().width;
      element.style.flexShrink = "0";
      const content = element.getBoundingClientRect().width;
      element.style.flexShrink = "";
      return { room, content };
    };
    let { room, content } = measure(null);
    let size = fittedFontSize(fontSize, content, room);
    // Glyph widths are rounded at small sizes, so text does not shrink quite in proportion: step
    // down until the caption fits or the floor is reached.
    while (size < fontSize) {
      ({ room, content } = measure(size));
      const next = fittedFontSize(size, content, room);
      const smaller = Math.max(smallestCaptionFontSize, Math.min(next, size - 0.5));
      if (next >= size || smaller >= size) break;
      size = smaller;
    }
    element.style.fontSize = size < fontSize ? `${size}px` : "";
    setFitted(size < fontSize ? size : null);
  }, [text, fontSize, layoutKey]);
  return (
    <span ref={ref} className={className} style={fitted === null ? style : { ...style, fontSize: fitted }}>
      {text}
    </span>
  );
}
