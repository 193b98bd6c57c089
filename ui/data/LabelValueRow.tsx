import "./LabelValueRow.css";

export interface LabelValueRowProps {
  label: string;
  value: string;
}

export function LabelValueRow({ label, value }: LabelValueRowProps) {
  return (
    <div className="label-value-row">
      <span className="label-value-row__label">{label}</span>
      <span className="label-value-row__value" title={value}>
        {value}
      </span>
    </div>
  );
}
