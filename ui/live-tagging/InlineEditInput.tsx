import { useEffect, useRef, type FocusEvent, type InputHTMLAttributes, type KeyboardEvent, type SyntheticEvent } from "react";

export interface InlineEditInputProps
  extends Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onBlur" | "onChange"> {
  className?: string;
  value: string;
  onBlur?: (event: FocusEvent<HTMLInputElement>) => void;
  onCancel: () => void;
  onChange: (text: string) => void;
  onCommit: () => void;
}

function stop(event: SyntheticEvent) {
  event.stopPropagation();
}

// A one-line field for renaming in place: Enter or leaving it commits, Escape cancels. Its clicks
// and keys stay inside, so the row around it neither selects, drags nor reacts to shortcuts.
export function InlineEditInput({ className, value, onBlur, onCancel, onChange, onCommit, ...further }: InlineEditInputProps) {
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    input.focus();
    input.select();
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === "Enter") {
      event.preventDefault();
      onCommit();
    } else if (event.key === "Escape") {
      event.preventDefault();
      onCancel();
    }
  };

  return (
    <input
      {...further}
      ref={inputRef}
      type="text"
      className={className}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        onBlur?.(event);
        onCommit();
      }}
      onClick={stop}
      onDoubleClick={stop}
      onPointerDown={stop}
    />
  );
}
