import { useCallback, useEffect, useState } from "react";
import { Link, useNavigate } from "react-router-dom";
import { listProjects, type Project } from "../../data/projects";
import { translate, useI18n } from "../../i18n";
import { userFacingErrorMessage } from "../../live-tagging/userFacingErrorMessage";
import { ProjectDeletionDialog } from "../../data/ProjectDeletionDialog";
import { announceInPage, projectsChangedEvent } from "./libraryEvents";
import { ProjectRow } from "./ProjectRow";
import { useProjectDeletion } from "./useProjectDeletion";
import "./library.css";

export function ProjectsPage() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const [projects, setProjects] = useState<Project[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);

  // One read per visit; a deletion takes its row out without reading again.
  useEffect(() => {
    let current = true;
    setLoading(true);
    setError(null);
    listProjects()
      .then((list) => {
        if (current) setProjects(list);
      })
      .catch((failure: unknown) => {
        if (current) setError(userFacingErrorMessage(failure, translate("errors.loadProjects")));
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, []);

  const onDeleted = useCallback((projectId: string) => {
    setProjects((list) => list.filter((project) => project.id !== projectId));
    announceInPage(projectsChangedEvent);
  }, []);
  const deletion = useProjectDeletion(onDeleted, setError);

  return (
    <div className="library-page">
      <section className="korvi-panel library-panel">
        <header className="library-header">
          <div className="library-header-texts">
            <p className="korvi-label library-eyebrow">{t("projects.eyebrow")}</p>
            <h1 className="library-title">{t("projects.title")}</h1>
          </div>
          <Link to="/korvi/projects/new" className="korvi-button-primary library-button library-link-button">
            {t("projects.new")}
          </Link>
        </header>
        {error !== null && (
          <div className="library-banner" role="alert">
            {error}
          </div>
        )}
        {loading ? (
          <p className="library-body-message">{t("projects.loading")}</p>
        ) : projects.length === 0 ? (
          <p className="korvi-empty-state library-empty">{t("projects.empty")}</p>
        ) : (
          <ul className="library-list">
            {projects.map((project) => (
              <ProjectRow
                key={project.id}
                project={project}
                deleting={deletion.deletingId === project.id}
                onOpen={() => navigate(`/korvi/projects/${project.id}`)}
                onDelete={deletion.request}
                buttonsBelow
              />
            ))}
          </ul>
        )}
      </section>
      {deletion.waiting && (
        <ProjectDeletionDialog onConfirm={() => void deletion.confirm()} onCancel={deletion.cancel} />
      )}
    </div>
  );
}
