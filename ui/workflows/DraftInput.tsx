import { useEffect, useRef, useState, type InputHTMLAttributes } from "react";

export interface DraftInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange"> {
  value: string;
  onText: (text: string) => void;
}

// A field whose value comes back through another window: while it has the focus it keeps what
// is typed, so that a late echo does not undo a keystroke; without the focus it shows the value.
export function DraftInput({ value, onText, onFocus, onBlur, ...rest }: DraftInputProps) {
  const [draft, setDraft] = useState(value);
  const focused = useRef(false);
  useEffect(() => {
    if (!focused.current) setDraft(value);
  }, [value]);
  return (
    <input
      {...rest}
      value={draft}
      onFocus={(event) => {
        focused.current = true;
        onFocus?.(event);
      }}
      onBlur={(event) => {
        focused.current = false;
        setDraft(value);
        onBlur?.(event);
      }}
      onChange={(event) => {
        setDraft(event.target.value);
        onText(event.target.value);
      }}
    />
  );
}
