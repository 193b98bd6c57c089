import type { Project } from "../../data/projects";
import { useI18n } from "../../i18n";
import { formatUpdatedAt } from "./formatUpdatedAt";
import "./library.css";

export interface ProjectRowProps {
  project: Project;
  deleting: boolean;
  onOpen(project: Project): void;
  onDelete(project: Project): void;
  // The library puts the two buttons below the texts at equal widths; home keeps them beside.
  buttonsBelow?: boolean;
}

export function ProjectRow({ project, deleting, onOpen, onDelete, buttonsBelow = false }: ProjectRowProps) {
  const { t } = useI18n();
  return (
    <li className={buttonsBelow ? "library-row library-row-stacked" : "library-row"} data-project-id={project.id}>
      <div className="library-row-texts">
        <p className="library-row-name">{project.name}</p>
        <p className="library-row-detail">{project.videoFilename || t("projects.noVideo")}</p>
        <p className="korvi-data library-row-date">{t("projects.updated", { date: formatUpdatedAt(project.updatedAt) })}</p>
      </div>
      <div className="library-row-buttons">
        <button type="button" className="korvi-button-primary library-button" onClick={() => onOpen(project)}>
          {t("common.open")}
        </button>
        <button
          type="button"
          className="library-button library-button-danger"
          disabled={deleting}
          onClick={() => onDelete(project)}
        >
          {deleting ? t("common.deleting") : t("common.delete")}
        </button>
      </div>
    </li>
  );
}
