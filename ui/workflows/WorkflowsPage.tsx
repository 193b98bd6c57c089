import { useEffect, useState } from "react";
import { useSearchParams } from "react-router-dom";
import { useStore } from "zustand";
import { moveProjectRecordsBack } from "../data/projectRecordsArchive";
import { loadProject } from "../data/projects";
import { useI18n } from "../i18n";
import { writeProjectSession } from "../live-tagging/registerFeedStore";
import { closeWorkflowWindow, openWorkflowWindow, readRuntimeEditSession, showMainWindow } from "../shell/windows";
import { BuilderInspector } from "./BuilderInspector";
import { ConfirmDialog } from "./ConfirmDialog";
import { DraftInput } from "./DraftInput";
import { cloneDashboardTemplate, createBlankWorkflow, deleteDashboardTemplate, listDashboardTemplates } from "./dashboardData";
import { localTimeOfDay } from "./workflowWindowRules";
import {
  builderChannelDeps,
  createWorkflowsPageController,
  openTemplateOf,
  type WorkflowsPageDeps,
} from "./workflowsPageController";
import "./WorkflowsPage.css";

// Reached only when called, so that a page test may replace any of the modules.
export const workflowsPageDeps: WorkflowsPageDeps = {
  listDashboardTemplates: () => listDashboardTemplates(),
  createBlankWorkflow: () => createBlankWorkflow(),
  cloneDashboardTemplate: (id) => cloneDashboardTemplate(id),
  deleteDashboardTemplate: (id) => deleteDashboardTemplate(id),
  openWorkflowWindow: (id, options) => openWorkflowWindow(id, options),
  closeWorkflowWindow: (id) => closeWorkflowWindow(id),
  showMainWindow: () => showMainWindow(),
  readRuntimeEditSession: () => readRuntimeEditSession(),
  loadProject: (id) => loadProject(id),
  moveProjectRecordsBack: (id) => moveProjectRecordsBack(id),
  writeProjectSession: (projectId, workflowId, fields) => writeProjectSession(projectId, workflowId, fields),
  ...builderChannelDeps,
};

export function WorkflowsPage({ deps = workflowsPageDeps }: { deps?: WorkflowsPageDeps }) {
  const { t } = useI18n();
  const [controller] = useState(() => createWorkflowsPageController(deps));
  const state = useStore(controller.store);
  const [query] = useSearchParams();
  const queryWorkflowId = query.get("workflowId");
  const queryEdit = query.get("edit");

  useEffect(() => controller.subscribe(), [controller]);
  useEffect(() => {
    void controller.reload();
  }, [controller]);
  useEffect(() => {
    void controller.openFromQuery(queryWorkflowId, queryEdit);
  }, [controller, queryWorkflowId, queryEdit]);

  const openTemplate = openTemplateOf(state);
  const liveTemplate = state.live?.workflowId === state.openId ? state.live?.template ?? null : null;
  const saving = state.saveState === "saving";
  const errorBox = state.error && (
    <p className="workflows-error" role="alert">
      {state.error}
    </p>
  );

  if (state.openId && openTemplate) {
    return (
      <div className="workflows-page">
        <section className="workflows-panel korvi-panel">
          <label className="workflows-field">
            <span className="korvi-label">{t("workflows.openWorkflow")}</span>
            <DraftInput value={openTemplate.name} disabled={!liveTemplate} onText={controller.rename} />
          </label>
          <div className="workflows-actions">
            <button
              type="button"
              className="korvi-button-primary workflows-primary"
              disabled={saving || !liveTemplate}
              onClick={() => void controller.save()}
            >
              {saving ? t("workflows.saving") : t("common.save")}
            </button>
            <button type="button" className="workflows-button" onClick={() => void controller.cancel()}>
              {t("common.cancel")}
            </button>
          </div>
          <p className="workflows-status" role="status">
            {saving
              ? t("workflows.saving")
              : state.saveState === "saved" && state.lastSavedAt
                ? t("workflowWindow.status.saved", { time: localTimeOfDay(state.lastSavedAt) })
                : ""}
          </p>
          {errorBox}
        </section>
        <BuilderInspector snapshot={state.live} buttonOnly />
      </div>
    );
  }

  return (
    <div className="workflows-page">
      <section className="workflows-panel korvi-panel">
        <header className="workflows-header">
          <span className="korvi-label">{t("workflows.eyebrow")}</span>
          <span className="workflows-live">{state.live ? t("workflows.live") : t("workflows.closed")}</span>
        </header>
        <div className="workflows-actions">
          <DraftInput
            className="workflows-name"
            aria-label={t("workflows.openWorkflow")}
            placeholder={t("workflows.openPlaceholder")}
            value={openTemplate?.name ?? ""}
            disabled={!liveTemplate}
            onText={controller.rename}
          />
          <button
            type="button"
            className="korvi-button-primary workflows-primary"
            disabled={!liveTemplate || saving}
            onClick={() => void controller.save()}
          >
            {t("common.save")}
          </button>
          <button
            type="button"
            className="workflows-button workflows-danger"
            disabled={!state.selectedId}
            onClick={controller.askDelete}
          >
            {t("common.delete")}
          </button>
        </div>
        <div className="workflows-actions">
          <button type="button" className="workflows-button" onClick={() => void controller.createNew()}>
            {t("workflows.new")}
          </button>
          <button
            type="button"
            className="workflows-button"
            disabled={!state.selectedId}
            onClick={() => state.selectedId && void controller.open(state.selectedId)}
          >
            {t("common.open")}
          </button>
          <button
            type="button"
            className="workflows-button"
            disabled={!state.selectedId}
            onClick={() => void controller.cloneSelected()}
          >
            {t("workflows.clone")}
          </button>
          <button type="button" className="workflows-button workflows-refresh" onClick={() => void controller.reload()}>
            {t("common.refresh")}
          </button>
        </div>
        {errorBox}
        <div className="workflows-library">
          <header className="workflows-library-header">
            <span className="korvi-label">{t("workflows.library")}</span>
            <span className="korvi-data">{state.templates.length}</span>
          </header>
          <ul className="workflows-list" role="listbox" aria-label={t("workflows.library")}>
            {state.loading ? (
              <li className="workflows-list-note">{t("workflows.loading")}</li>
            ) : (
              state.templates.map((template) => (
                <li
                  key={template.id}
                  role="option"
                  aria-selected={template.id === state.selectedId}
                  className={template.id === state.selectedId ? "workflows-row workflows-row-selected" : "workflows-row"}
                  onClick={() => controller.select(template.id)}
                  onDoubleClick={() => void controller.open(template.id)}
                >
                  <span className="workflows-row-name">{template.name}</span>
                  <span className="workflows-row-open">{t("common.open")}</span>
                </li>
              ))
            )}
          </ul>
        </div>
        {!state.loading && state.templates.length === 0 && <p className="workflows-empty">{t("workflows.empty")}</p>}
      </section>
      {state.pendingDeleteId && (
        <ConfirmDialog
          title={t("deleteConfirm.workflow")}
          body={t("deleteConfirm.actionCannotBeUndone")}
          confirmLabel={t("confirm.yes")}
          cancelLabel={t("confirm.no")}
          onConfirm={() => void controller.confirmDelete()}
          onCancel={controller.cancelDelete}
        />
      )}
    </div>
  );
}
