import type { MouseEvent, ReactNode, SyntheticEvent } from "react";
import "./ResizableHeaderCell.css";

export interface ResizableHeaderCellProps {
  label: ReactNode;
  isLast?: boolean;
  resizeLabel?: string;
  onResizeStart: (event: MouseEvent<HTMLSpanElement>) => void;
  className?: string;
  textClassName?: string;
  handleClassName?: string;
  title?: string;
}

function keepFromRow(event: SyntheticEvent) {
  event.stopPropagation();
}

// The handle's accessible name: "Resize " + the column's name + " column".
export function resizeHandleName(label: ReactNode, resizeLabel?: string): string {
  const name = resizeLabel || (typeof label === "string" || typeof label === "number" ? String(label) : "") || "column";
  return `Resize ${name} column`;
}

// A header cell whose right edge drags the column's width; the last column has no handle.
export function ResizableHeaderCell({
  label,
  isLast = false,
  resizeLabel,
  onResizeStart,
  className = "resizable-header-cell",
  textClassName = "resizable-header-text",
  handleClassName = "resizable-header-handle",
  title,
}: ResizableHeaderCellProps) {
  return (
    <span className={className} role="columnheader" title={title}>
      <span className={textClassName}>{label}</span>
      {!isLast && (
        <span
          className={handleClassName}
          role="separator"
          aria-orientation="vertical"
          aria-label={resizeHandleName(label, resizeLabel)}
          onMouseDown={(event) => {
            event.preventDefault();
            event.stopPropagation();
            onResizeStart(event);
          }}
          onPointerDown={keepFromRow}
        />
      )}
    </span>
  );
}
