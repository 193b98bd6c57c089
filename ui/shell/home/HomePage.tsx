import { useCallback, useEffect, useRef, useState } from "react";
import { Link, useNavigate } from "react-router-dom";
import { listProjects, type Project } from "../../data/projects";
import { useI18n } from "../../i18n";
import { userFacingErrorMessage } from "../../live-tagging/userFacingErrorMessage";
import { ProjectDeletionDialog } from "../../data/ProjectDeletionDialog";
import { listDashboardTemplates, workflowsChangedEvent } from "../../workflows/dashboardData";
import type { DashboardTemplate } from "../../workflows/dashboardRecords";
import { announceInPage, projectsChangedEvent } from "../library/libraryEvents";
import { ProjectRow } from "../library/ProjectRow";
import { useProjectDeletion } from "../library/useProjectDeletion";
import { openWorkflowWindow } from "../windows";
import { recentWorkflows, workflowEditPath } from "./homeRules";
import "../library/library.css";
import "./HomePage.css";

export function HomePage() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const [projects, setProjects] = useState<Project[]>([]);
  const [workflows, setWorkflows] = useState<DashboardTemplate[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // Loads overlap; only the newest one may write, or an older answer would bring back a project
  // deleted in between.
  const newestLoad = useRef(0);

  const load = useCallback(async () => {
    const load = ++newestLoad.current;
    setLoading(true);
    setError(null);
    try {
      const [projectList, workflowList] = await Promise.all([listProjects(), listDashboardTemplates()]);
      if (load !== newestLoad.current) return;
      setProjects(projectList);
      setWorkflows(workflowList);
    } catch (failure) {
      if (load === newestLoad.current) setError(userFacingErrorMessage(failure, t("errors.loadWorkspace")));
    } finally {
      if (load === newestLoad.current) setLoading(false);
    }
  }, [t]);

  useEffect(() => {
    void load();
    const reload = () => void load();
    window.addEventListener(projectsChangedEvent, reload);
    window.addEventListener(workflowsChangedEvent, reload);
    return () => {
      window.removeEventListener(projectsChangedEvent, reload);
      window.removeEventListener(workflowsChangedEvent, reload);
      // Answers arriving after the page has gone write nothing.
      newestLoad.current++;
    };
  }, [load]);

  const onDeleted = useCallback((projectId: string) => {
    setProjects((current) => current.filter((project) => project.id !== projectId));
    announceInPage(projectsChangedEvent);
  }, []);
  const deletion = useProjectDeletion(onDeleted, setError);

  const openWorkflow = (workflowId: string) => {
    navigate(workflowEditPath(workflowId, Date.now()));
    openWorkflowWindow(workflowId).catch((failure: unknown) => console.error("Could not open the workflow window:", failure));
  };

  return (
    <div className="home-page">
      {error !== null && (
        <div className="home-banner" role="alert">
          {error}
        </div>
      )}

      <section className="korvi-panel home-panel">
        <h2 className="korvi-label home-heading">{t("home.quickActions")}</h2>
        <div className="home-actions">
          <Link to="/korvi/projects/new" className="korvi-button-primary home-action">
            {t("home.newProject")}
          </Link>
          <Link to="/korvi/workflows" className="home-action home-action-outlined">
            {t("nav.workflows")}
          </Link>
          <Link to="/korvi/presentations" className="home-action home-action-outlined">
            {t("nav.presentations")}
          </Link>
        </div>
      </section>

      <section className="korvi-panel home-panel home-projects">
        <header className="home-panel-header">
          <div>
            <h2 className="home-panel-title">{t("home.recentProjects")}</h2>
            <p className="home-count">{t("home.localProjects", { count: projects.length })}</p>
          </div>
          <Link to="/korvi/projects" className="home-view-all">
            {t("home.viewAll")}
          </Link>
        </header>
        {loading ? (
          <p className="home-loading">{t("common.loading")}</p>
        ) : projects.length === 0 ? (
          <p className="korvi-empty-state home-empty">{t("home.noProjects")}</p>
        ) : (
          <ul className="library-list">
            {projects.map((project) => (
              <ProjectRow
                key={project.id}
                project={project}
                deleting={deletion.deletingId === project.id}
                onOpen={() => navigate(`/korvi/projects/${project.id}`)}
                onDelete={deletion.request}
              />
            ))}
          </ul>
        )}
      </section>

      <section className="korvi-panel home-panel">
        <header className="home-panel-header">
          <h2 className="home-panel-title">{t("home.recentWorkflows")}</h2>
        </header>
        {loading ? (
          <p className="home-loading">{t("common.loading")}</p>
        ) : workflows.length === 0 ? (
          <p className="korvi-empty-state home-empty">{t("home.noWorkflows")}</p>
        ) : (
          <ul className="library-list">
            {recentWorkflows(workflows).map((workflow) => (
              <li key={workflow.id}>
                <button
                  type="button"
                  className="home-workflow"
                  data-workflow-id={workflow.id}
                  onClick={() => openWorkflow(workflow.id)}
                >
                  <span className="home-workflow-name">{workflow.name}</span>
                  <span className="korvi-data home-workflow-sport">{workflow.sport}</span>
                </button>
              </li>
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
