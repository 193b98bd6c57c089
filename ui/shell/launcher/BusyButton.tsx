import type { ReactNode } from "react";
import "./BusyButton.css";

export interface BusyButtonProps {
  busy: boolean;
  children?: ReactNode;
  className?: string;
  onClick?: () => void;
}

// A primary button that cannot be pressed while its work runs; without a click handler it
// submits its form.
export function BusyButton({ busy, children, className, onClick }: BusyButtonProps) {
  return (
    <button
      type={onClick ? "button" : "submit"}
      className={className ? `busy-button ${className}` : "busy-button"}
      disabled={busy}
      aria-busy={busy}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
