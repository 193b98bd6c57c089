import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { useNavigate, useParams } from "react-router-dom";
import { useI18n } from "../i18n";
import { readRegisterFeed, writeProjectSession, clearRegisterFeed, writeRegisterFeed } from "../live-tagging/registerFeedStore";
import { userFacingErrorMessage } from "../live-tagging/userFacingErrorMessage";
import { clearPlaylist } from "../presentations/playlistStore";
import { announceInPage, projectsChangedEvent } from "../shell/library/libraryEvents";
import { ProjectDeletionDialog } from "./ProjectDeletionDialog";
import { lastVideoTimestamp } from "./lastVideoTimestamp";
import { moveInactiveProjectsOut, moveProjectRecordsBack } from "./projectRecordsArchive";
import { deleteProject, loadProject, setProjectWorkflow, type Project } from "./projects";
import type { ProjectVideo } from "./projectVideo";
import { listWorkflowTemplateOptions, loadProjectWorkflow, type WorkflowTemplateOption } from "./projectWorkflowOptions";
import { assignedTemplateOf, projectVideoOf, workflowWarningKeys, workstationBlockerKey } from "./projectWorkspaceRules";
import { closeWorkstationWindows, openWorkstationWindows } from "./projectWorkstation";
import { subscribeWorkstationLaunches, takeWorkstationLaunchFailure, workstationLaunchOf } from "./workstationLaunches";
import "./projectPages.css";

type OpenMode = "continue" | "restart";

function useLaunchRunning(projectId: string | undefined): boolean {
  return useSyncExternalStore(
    subscribeWorkstationLaunches,
    () => (projectId ? workstationLaunchOf(projectId)?.status === "running" : false),
  );
}

export function ProjectWorkspacePage() {
  const { projectId } = useParams();
  const { t } = useI18n();
  const navigate = useNavigate();
  const [loadedProject, setProject] = useState<Project | null>(null);
  // A project of an earlier id is not shown under the new one while that one loads.
  const project = loadedProject !== null && loadedProject.id === projectId ? loadedProject : null;
  const [loadingProject, setLoadingProject] = useState(Boolean(projectId));
  const [loadError, setLoadError] = useState<string | null>(projectId ? null : t("projectWorkspace.openOrCreateFirst"));
  const [video, setVideo] = useState<ProjectVideo | null>(null);
  const [templates, setTemplates] = useState<WorkflowTemplateOption[]>([]);
  const [selectedTemplateId, setSelectedTemplateId] = useState("");
  const [loadingTemplates, setLoadingTemplates] = useState(true);
  const [savingWorkflow, setSavingWorkflow] = useState(false);
  const [opening, setOpening] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [actionError, setActionError] = useState<string | null>(null);
  const deletionRunning = useRef(false);
  const launchRunning = useLaunchRunning(projectId);

  // An answer for an id that is no longer shown is dropped.
  useEffect(() => {
    if (!projectId) {
      setProject(null);
      setLoadingProject(false);
      setLoadError(t("projectWorkspace.openOrCreateFirst"));
      return;
    }
    let current = true;
    setLoadingProject(true);
    setLoadError(null);
    loadProject(projectId)
      .then((loaded) => {
        if (!current) return;
        setProject(loaded);
        setVideo(projectVideoOf(loaded, t("projects.noVideo")));
      })
      .catch((failure: unknown) => {
        if (!current) return;
        setProject(null);
        setLoadError(userFacingErrorMessage(failure, t("errors.loadProject")));
      })
      .finally(() => {
        if (current) setLoadingProject(false);
      });
    return () => {
      current = false;
    };
  }, [projectId, t]);

  useEffect(() => {
    let current = true;
    setLoadingTemplates(true);
    setActionError(null);
    listWorkflowTemplateOptions()
      .then((list) => {
        if (current) setTemplates(list);
      })
      .catch((failure: unknown) => {
        if (current) setActionError(userFacingErrorMessage(failure, t("errors.loadWorkflowTemplates")));
      })
      .finally(() => {
        if (current) setLoadingTemplates(false);
      });
    return () => {
      current = false;
    };
  }, [t]);

  // The windows of a project just created may fail after the main window came here.
  useEffect(() => {
    if (!projectId) return;
    const showFailure = () => {
      if (takeWorkstationLaunchFailure(projectId)) setActionError(t("errors.openWorkstation"));
    };
    showFailure();
    return subscribeWorkstationLaunches(showFailure);
  }, [projectId, t]);

  const projectTemplateId = project?.dashboardTemplateId ?? "";
  useEffect(() => setSelectedTemplateId(projectTemplateId), [projectTemplateId]);

  const changeWorkflow = async (value: string) => {
    setSelectedTemplateId(value);
    setActionError(null);
    if (!project || value === "") {
      setSelectedTemplateId(projectTemplateId);
      return;
    }
    setSavingWorkflow(true);
    try {
      await setProjectWorkflow(project.id, value);
      setProject((current) => (current && current.id === project.id ? { ...current, dashboardTemplateId: value } : current));
    } catch (failure) {
      setActionError(userFacingErrorMessage(failure, t("errors.saveProjectWorkflow")));
      setSelectedTemplateId(projectTemplateId);
    } finally {
      setSavingWorkflow(false);
    }
  };

  const openWorkstation = async (mode: OpenMode) => {
    if (!project) return;
    setOpening(true);
    setActionError(null);
    try {
      const blocker = workstationBlockerKey(project, video, templates);
      if (blocker !== null) {
        setActionError(t(blocker));
        return;
      }
      const shown = video ?? projectVideoOf(project, t("projects.noVideo"));
      const workflow = await loadProjectWorkflow(project.dashboardTemplateId);
      // Its tags, playlist and presentations are local again before any window reads them.
      await moveProjectRecordsBack(project.id);
      writeProjectSession(project.id, workflow.id, {
        videoPath: shown?.path ?? project.videoPath,
        videoFilename: shown?.filename ?? project.videoFilename,
        ...(mode === "restart" ? { lastVideoTimestampSeconds: 0 } : {}),
      });
      await closeWorkstationWindows(workflow.id);
      if (mode === "restart") {
        clearRegisterFeed(project.id);
        clearPlaylist(project.id);
      } else {
        // Written back as read: the shared copy and the other windows get this project's feed.
        const feed = readRegisterFeed(project.id);
        writeRegisterFeed(feed.items, feed.activeItemId, feed.descriptorOptions, feed.categoryOptions, project.id);
      }
      const resumeAt = mode === "continue" ? lastVideoTimestamp(project.id) : null;
      await openWorkstationWindows({
        projectId: project.id,
        workflowId: workflow.id,
        video: shown,
        seek: mode === "restart" ? { seconds: 0, play: false } : resumeAt !== null ? { seconds: resumeAt, play: true } : null,
      });
      void moveInactiveProjectsOut().catch((error: unknown) => console.error(error));
    } catch (failure) {
      setActionError(userFacingErrorMessage(failure, t("errors.openWorkstation")));
    } finally {
      setOpening(false);
    }
  };

  const confirmDelete = useCallback(async () => {
    if (!project || deletionRunning.current) return;
    deletionRunning.current = true;
    setDeleting(true);
    setActionError(null);
    try {
      await deleteProject(project.id);
      announceInPage(projectsChangedEvent);
      navigate("/korvi");
    } catch (failure) {
      setActionError(userFacingErrorMessage(failure, t("errors.deleteProject")));
    } finally {
      deletionRunning.current = false;
      setDeleting(false);
      setConfirmOpen(false);
    }
  }, [project, navigate, t]);

  const assigned = assignedTemplateOf(project, templates);
  const busyOpening = opening || launchRunning;
  const canOpen = project !== null && workstationBlockerKey(project, video, templates) === null;
  const openDisabled = busyOpening || savingWorkflow || !canOpen;

  return (
    <div className="project-page project-workspace">
      {loadingProject && <section className="korvi-panel project-loading">{t("projectWorkspace.loading")}</section>}
      {loadError !== null && (
        <div className="project-error project-load-error" role="alert">
          <p>{loadError}</p>
          <button type="button" className="korvi-button-primary project-back" onClick={() => navigate("/korvi/projects")}>
            {t("projectWorkspace.backToProjects")}
          </button>
        </div>
      )}
      {project !== null && (
        <section className="korvi-panel project-workspace-panel">
          <header className="project-workspace-header">
            <p className="korvi-label">{t("projectWorkspace.eyebrow")}</p>
            <h1 className="project-workspace-name">{project.name}</h1>
            <p className="project-workspace-video">{video?.filename || t("newProject.noVideoSelected")}</p>
          </header>

          <button
            type="button"
            className="project-action project-action-primary"
            disabled={openDisabled}
            onClick={() => void openWorkstation("continue")}
          >
            <span className="project-action-texts">
              <span className="project-action-title">{t("projectWorkspace.continueAnalysis")}</span>
              <span className="project-action-hint">{t("projectWorkspace.continueHint")}</span>
            </span>
            <span className="project-action-side">{t("common.open").toUpperCase()}</span>
          </button>

          <button
            type="button"
            className="project-action"
            disabled={openDisabled}
            onClick={() => void openWorkstation("restart")}
          >
            <span className="project-action-texts">
              <span className="project-action-title">{t("projectWorkspace.startFromBeginning")}</span>
              <span className="project-action-hint">{t("projectWorkspace.startHint")}</span>
            </span>
            <span className="project-action-side">{t("projectWorkspace.reset")}</span>
          </button>

          <div className="project-workflow-box">
            <div className="project-workflow-head">
              <span className="project-action-texts">
                <span className="korvi-label">{t("projectWorkspace.projectWorkflow")}</span>
                <span className="project-action-title">{assigned?.name ?? t("projectWorkspace.noWorkflowAssigned")}</span>
              </span>
              <span className="project-action-side">
                {savingWorkflow ? t("workflows.saving") : t("projectWorkspace.changeWorkflow")}
              </span>
            </div>
            <select
              id="project-workflow"
              aria-label={t("projectWorkspace.changeWorkflow")}
              className="korvi-input project-input"
              value={selectedTemplateId}
              disabled={loadingTemplates || savingWorkflow || templates.length === 0}
              onChange={(event) => void changeWorkflow(event.target.value)}
            >
              <option value="">{loadingTemplates ? t("newProject.loadingTemplates") : t("projectWorkspace.selectWorkflow")}</option>
              {templates.map((template) => (
                <option key={template.id} value={template.id}>
                  {template.name}
                </option>
              ))}
            </select>
            {workflowWarningKeys(project, loadingTemplates, templates).map((key) => (
              <p key={key} className="project-warning">
                {t(key)}
              </p>
            ))}
          </div>

          <button
            type="button"
            className="project-action project-action-danger"
            disabled={deleting}
            onClick={() => setConfirmOpen(true)}
          >
            <span className="project-action-texts">
              <span className="project-action-title">
                {deleting ? t("projectWorkspace.deletingProject") : t("projectWorkspace.deleteProject")}
              </span>
              <span className="project-action-hint">{t("projectWorkspace.deleteHint")}</span>
            </span>
            <span className="project-action-side">{t("common.delete")}</span>
          </button>
        </section>
      )}
      {actionError !== null && (
        <div className="project-error" role="alert">
          {actionError}
        </div>
      )}
      {confirmOpen && (
        <ProjectDeletionDialog
          onConfirm={() => void confirmDelete()}
          onCancel={() => {
            if (!deletionRunning.current) setConfirmOpen(false);
          }}
        />
      )}
    </div>
  );
}
