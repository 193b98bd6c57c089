export interface SegmentedChoice<T extends string> {
  value: T;
  caption: string;
}

export interface SegmentedSwitchProps<T extends string> {
  label: string;
  choices: ReadonlyArray<SegmentedChoice<T>>;
  selected: T;
  onSelect: (value: T) => void;
}

export function SegmentedSwitch<T extends string>({ label, choices, selected, onSelect }: SegmentedSwitchProps<T>) {
  return (
    <div className="segmented-row">
      <span className="segmented-label">{label}</span>
      <div className="segmented-group" role="group" aria-label={label}>
        {choices.map(({ value, caption }) => (
          <button
            key={value}
            type="button"
            className={value === selected ? "segmented-button segmented-button-selected" : "segmented-button"}
            aria-pressed={value === selected}
            onClick={() => onSelect(value)}
          >
            {caption}
          </button>
        ))}
      </div>
    </div>
  );
}
