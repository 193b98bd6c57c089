import "./PageHeader.css";

export interface PageHeaderProps {
  eyebrow: string;
  title: string;
  description: string;
}

export function PageHeader({ eyebrow, title, description }: PageHeaderProps) {
  return (
    <header className="page-header">
      <p className="korvi-label page-header-eyebrow">{eyebrow}</p>
      <h1 className="page-header-title">{title}</h1>
      <p className="page-header-description">{description}</p>
    </header>
  );
}
