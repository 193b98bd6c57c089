export type SupportInfoTone = "default" | "accent" | "danger";

export interface SupportInfoRowProps {
  label: string;
  value: string;
  tone?: SupportInfoTone;
}

export function SupportInfoRow({ label, value, tone = "default" }: SupportInfoRowProps) {
  return (
    <div className="support-info-row">
      <dt className="support-info-label">{label}</dt>
      <dd className={`support-info-value support-info-value-${tone}`}>{value}</dd>
    </div>
  );
}
