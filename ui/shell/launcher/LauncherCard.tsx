import type { ReactNode } from "react";

export function LauncherCard({ children, title }: { children?: ReactNode; title: string }) {
  return (
    <section className="launcher-card">
      <h3 className="launcher-card__title">{title}</h3>
      {children}
    </section>
  );
}
