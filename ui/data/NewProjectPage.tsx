import { useEffect, useRef, useState, type FormEvent } from "react";
import { useNavigate } from "react-router-dom";
import { useI18n } from "../i18n";
import { userFacingErrorMessage } from "../live-tagging/userFacingErrorMessage";
import { createNewProject } from "./createNewProject";
import { canSubmitNewProject, missingNewProjectPart, workflowWarningKey } from "./newProjectRules";
import { PageHeader } from "./PageHeader";
import { pickProjectVideo, type ProjectVideo } from "./projectVideo";
import { listWorkflowTemplateOptions, type WorkflowTemplateOption } from "./projectWorkflowOptions";
import "./projectPages.css";

// The same two words in both languages, as the coaches know them from the workstation.
const videoChosenMark = "📹 Видео выбрано";

export function NewProjectPage() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const [name, setName] = useState("");
  const [video, setVideo] = useState<ProjectVideo | null>(null);
  const [templates, setTemplates] = useState<WorkflowTemplateOption[]>([]);
  const [templateId, setTemplateId] = useState("");
  const [loadingTemplates, setLoadingTemplates] = useState(true);
  const [picking, setPicking] = useState(false);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Two presses of Enter in one frame would create the project twice.
  const creatingNow = useRef(false);

  useEffect(() => {
    let current = true;
    setLoadingTemplates(true);
    setError(null);
    listWorkflowTemplateOptions()
      .then((list) => {
        if (current) setTemplates(list);
      })
      .catch((failure: unknown) => {
        if (current) setError(userFacingErrorMessage(failure, t("errors.loadWorkflowTemplates")));
      })
      .finally(() => {
        if (current) setLoadingTemplates(false);
      });
    return () => {
      current = false;
    };
  }, [t]);

  const chooseVideo = async () => {
    setError(null);
    setPicking(true);
    try {
      const picked = await pickProjectVideo();
      if (picked) setVideo(picked);
    } catch (failure) {
      setError(userFacingErrorMessage(failure, t("errors.filePicker")));
    } finally {
      setPicking(false);
    }
  };

  const draft = { name, video, templateId };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    const missing = missingNewProjectPart(draft);
    if (missing !== null || video === null) {
      setError(t(missing ?? "errors.selectProjectVideo"));
      return;
    }
    if (creatingNow.current) return;
    creatingNow.current = true;
    setCreating(true);
    try {
      await createNewProject({ name, video, templateId }, navigate);
    } catch (failure) {
      setError(userFacingErrorMessage(failure, t("errors.createProject")));
    } finally {
      creatingNow.current = false;
      setCreating(false);
    }
  };

  const warningKey = workflowWarningKey(templateId, loadingTemplates, templates);

  return (
    <div className="project-page">
      <PageHeader eyebrow={t("newProject.eyebrow")} title={t("newProject.title")} description={t("newProject.description")} />
      <form className="korvi-panel project-form" onSubmit={(event) => void submit(event)}>
        <div className="project-field">
          <label className="korvi-label" htmlFor="project-name">
            {t("newProject.projectName")}
          </label>
          <input
            id="project-name"
            className="korvi-input project-input"
            value={name}
            placeholder={t("newProject.projectNamePlaceholder")}
            autoComplete="off"
            onChange={(event) => setName(event.target.value)}
          />
        </div>

        <div className="project-field">
          <span className="korvi-label">{t("newProject.sourceVideo")}</span>
          <button
            type="button"
            className="project-choose"
            disabled={picking || creating}
            onClick={() => void chooseVideo()}
          >
            {picking ? t("newProject.opening") : t("newProject.chooseVideo")}
          </button>
          <div
            className="project-video-box"
            style={{ visibility: video ? "visible" : "hidden" }}
            title={video?.filename ?? undefined}
            data-testid="project-video-box"
          >
            <span className="project-video-mark">{videoChosenMark}</span>
            <span className="project-video-name">{video?.filename || t("newProject.noVideoSelected")}</span>
          </div>
        </div>

        <div className="project-field">
          <label className="korvi-label" htmlFor="dashboard-template">
            {t("newProject.workflowTemplate")}
          </label>
          <select
            id="dashboard-template"
            className="korvi-input project-input"
            value={templateId}
            disabled={loadingTemplates || creating || templates.length === 0}
            onChange={(event) => setTemplateId(event.target.value)}
          >
            <option value="">
              {loadingTemplates ? t("newProject.loadingTemplates") : t("newProject.selectWorkflowPlaceholder")}
            </option>
            {templates.map((template) => (
              <option key={template.id} value={template.id}>
                {template.name}
              </option>
            ))}
          </select>
        </div>

        {video === null && <p className="project-warning">{t("newProject.videoRequired")}</p>}
        {warningKey !== null && <p className="project-warning">{t(warningKey)}</p>}
        {error !== null && (
          <div className="project-error" role="alert">
            {error}
          </div>
        )}

        <button type="submit" className="korvi-button-primary project-submit" disabled={!canSubmitNewProject(draft, creating)}>
          {creating ? t("newProject.creating") : t("newProject.createProject")}
        </button>
      </form>
    </div>
  );
}
