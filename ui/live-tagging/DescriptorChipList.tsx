import type { MouseEvent } from "react";
import "./DescriptorChipList.css";

export interface DescriptorChipListProps {
  names: readonly string[];
  emptyLabel: string;
  className?: string;
  chipClassName?: string;
  selectedName?: string | null;
  getKey?: (name: string, index: number) => string;
  onRemove?: (name: string, index: number) => void;
  onSelect?: (name: string) => void;
}

// Descriptor names as chips: with onRemove each chip removes its own position (names may repeat),
// otherwise a chip selects its name. Chip clicks stay inside the list.
export function DescriptorChipList({
  names,
  emptyLabel,
  className,
  chipClassName,
  selectedName = null,
  getKey,
  onRemove,
  onSelect,
}: DescriptorChipListProps) {
  if (names.length === 0) return <p className="descriptor-chip-empty">{emptyLabel}</p>;
  const chipClass = chipClassName ?? "descriptor-chip";
  return (
    <div className={className ?? "descriptor-chip-list"}>
      {names.map((name, index) => {
        const selected = typeof selectedName === "string" && selectedName === name;
        const onClick = (event: MouseEvent<HTMLButtonElement>) => {
          event.stopPropagation();
          if (onRemove) onRemove(name, index);
          else onSelect?.(name);
        };
        return (
          <button
            key={getKey ? getKey(name, index) : `${name}-${index}`}
            type="button"
            className={selected ? `${chipClass} descriptor-chip-selected` : chipClass}
            aria-pressed={onRemove ? undefined : selected}
            onClick={onClick}
          >
            {onRemove ? `${name} ×` : name}
          </button>
        );
      })}
    </div>
  );
}
