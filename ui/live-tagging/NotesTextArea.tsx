import { useEffect, useRef, type FocusEvent, type KeyboardEvent, type SyntheticEvent, type TextareaHTMLAttributes } from "react";

export interface NotesTextAreaProps
  extends Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, "value" | "onBlur" | "onChange"> {
  className?: string;
  commitOnEnter?: boolean;
  value: string;
  onBlur?: (event: FocusEvent<HTMLTextAreaElement>) => void;
  onCancel?: () => void;
  onChange: (text: string) => void;
  onCommit?: () => void;
}

function stop(event: SyntheticEvent) {
  event.stopPropagation();
}

// A multi-line notes field. Its clicks stay inside (the row around it must not select or open),
// its keys do not: the window's key handlers leave text fields alone by themselves. After Enter
// committed or Escape cancelled, the blur that follows as the field goes writes nothing more.
export function NotesTextArea({
  className,
  commitOnEnter = false,
  value,
  onBlur,
  onCancel,
  onChange,
  onCommit,
  autoFocus = true,
  ...further
}: NotesTextAreaProps) {
  const fieldRef = useRef<HTMLTextAreaElement>(null);
  const settled = useRef(false);

  useEffect(() => {
    if (!autoFocus) return;
    const field = fieldRef.current;
    if (!field) return;
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
    // Focus once, when shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    further.onKeyDown?.(event);
    if (event.key === "Enter" && commitOnEnter && !event.shiftKey) {
      event.preventDefault();
      settled.current = true;
      onCommit?.();
    } else if (event.key === "Escape") {
      event.preventDefault();
      settled.current = true;
      onCancel?.();
    }
  };

  return (
    <textarea
      {...further}
      ref={fieldRef}
      className={className}
      value={value}
      onChange={(event) => {
        settled.current = false;
        onChange(event.target.value);
      }}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        onBlur?.(event);
        if (settled.current) return;
        onCommit?.();
      }}
      onClick={stop}
      onDoubleClick={stop}
    />
  );
}
