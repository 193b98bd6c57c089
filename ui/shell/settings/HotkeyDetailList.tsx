export interface HotkeyDetailListProps {
  label: string;
  values: string[];
}

export function HotkeyDetailList({ label, values }: HotkeyDetailListProps) {
  return (
    <div className="hotkey-detail">
      <p className="korvi-label hotkey-detail-label">{label}</p>
      {values.map((value, index) => (
        <p key={index} className="hotkey-detail-text">
          {value}
        </p>
      ))}
    </div>
  );
}
