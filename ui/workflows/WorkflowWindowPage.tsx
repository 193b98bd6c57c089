import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useI18n } from "../i18n";
import { installClipReviewHotkeys, installPlaybackHotkeys } from "../live-tagging/playbackSync";
import { RuntimeDashboard } from "../live-tagging/RuntimeDashboard";
import { setLayoutSavingPaused } from "../shell/windows";
import { nowIso } from "../shell/windows/localRecords";
import type { BuilderDataLayer } from "./builderDataLayer";
import { dashboardDataLayer } from "./builderDataLayer";
import type { BuilderController } from "./builderController";
import { hasHotkeyConflict, isButtonLocked, isSectionLocked, type BuilderState } from "./builderStore";
import {
  createSnapshotPublisher,
  subscribeBuilderSync,
  type BuilderCommand,
  type WorkflowSnapshot,
} from "./builderSync";
import { BuilderCanvas } from "./BuilderCanvas";
import { useWorkflowBuilder } from "./useWorkflowBuilder";
import { openBuilderFromTagging, returnToTagging } from "./workflowTagging";
import {
  canSwitchModes,
  gridLevelOf,
  localTimeOfDay,
  maxGridLevel,
  startingMode,
  statusChip,
  templateWithGridLevel,
  type WorkflowWindowMode,
} from "./workflowWindowRules";
import "./WorkflowWindowPage.css";

export interface WorkflowWindowPageProps {
  workflowId: string;
  initialMode: WorkflowWindowMode;
  isCreationMode: boolean;
  projectId: string | null;
  data?: BuilderDataLayer;
}

export function snapshotOfBuilder(workflowId: string, state: BuilderState): WorkflowSnapshot {
  return {
    workflowId,
    template: state.activeTemplate,
    sections: state.sections,
    buttons: state.buttons,
    selectedItem: state.selectedItem,
    selectedButtonId: state.selectedButtonId,
    saveStatus: state.saveStatus,
    lastSavedAt: state.lastSavedAt,
    error: state.error,
    lastUpdatedAt: nowIso(),
  };
}

const publishedFields = [
  "activeTemplate",
  "sections",
  "buttons",
  "selectedItem",
  "selectedButtonId",
  "saveStatus",
  "lastSavedAt",
  "error",
] as const;

// Obeys the commands of its own workflow and publishes its builder after every change.
function useBuilderSync(
  workflowId: string,
  controller: BuilderController,
  onEnterPreview: () => void,
  isCreationMode: boolean,
) {
  const enterPreview = useRef(onEnterPreview);
  enterPreview.current = onEnterPreview;
  useEffect(() => {
    const { store } = controller;
    const publisher = createSnapshotPublisher(() => snapshotOfBuilder(workflowId, store.getState()));
    publisher.publishNow();
    const unsubscribeStore = store.subscribe((state, previous) => {
      if (publishedFields.some((field) => state[field] !== previous[field])) publisher.schedule();
    });
    const obey = async (command: BuilderCommand) => {
      const state = store.getState();
      switch (command.type) {
        case "request-snapshot":
          publisher.publishNow();
          return;
        case "update-template":
          state.updateTemplate(command.template);
          return;
        case "update-button":
          state.updateButton(command.buttonId, command.patch);
          return;
        case "save-now": {
          const before = { saveStatus: state.saveStatus, error: state.error };
          const result = await controller.saveNow();
          const after = store.getState();
          const reply: WorkflowSnapshot = {
            ...snapshotOfBuilder(workflowId, after),
            saveStatus: result.status === "skipped" ? before.saveStatus : result.status,
            lastSavedAt: result.lastSavedAt ?? after.lastSavedAt,
            error: result.status === "skipped" ? before.error : result.error,
          };
          publisher.publishNow(reply, command.requestId);
          return;
        }
        case "restore-snapshot":
          await controller
            .restoreSnapshot(command.snapshot.template, command.snapshot.buttons, command.snapshot.sections)
            .catch((error: unknown) => console.error("Could not restore the workflow:", error));
          return;
        case "enter-preview":
          if (!isCreationMode) enterPreview.current();
          return;
        case "workflow-deleted":
          controller.clearTemplate();
          return;
      }
    };
    const unsubscribeChannel = subscribeBuilderSync((message) => {
      if (message.type !== "command" || message.command.workflowId !== workflowId) return;
      void obey(message.command);
    });
    return () => {
      unsubscribeChannel();
      unsubscribeStore();
      publisher.cancel();
    };
  }, [workflowId, controller, isCreationMode]);
}

export function WorkflowWindowPage({
  workflowId,
  initialMode,
  isCreationMode,
  projectId,
  data = dashboardDataLayer,
}: WorkflowWindowPageProps) {
  const { t } = useI18n();
  const builder = useWorkflowBuilder(workflowId, data);
  const { controller } = builder;
  const [mode, setMode] = useState<WorkflowWindowMode>(() => startingMode(initialMode, isCreationMode));
  const canSwitch = canSwitchModes(projectId, isCreationMode);
  const context = useMemo(() => ({ workflowId, projectId, isCreationMode, setMode }), [workflowId, projectId, isCreationMode]);

  const toTagging = useCallback(() => {
    returnToTagging(context).catch((error: unknown) => console.error("Could not return to tagging:", error));
  }, [context]);
  const toBuilder = () => {
    openBuilderFromTagging(context).catch((error: unknown) => console.error("Could not open the builder:", error));
  };

  useBuilderSync(workflowId, controller, toTagging, isCreationMode);

  useEffect(() => installPlaybackHotkeys(), []);
  useEffect(() => (mode === "preview" ? installClipReviewHotkeys() : undefined), [mode]);

  // Layout saving, paused by Edit, resumes when the page closes.
  useEffect(() => {
    const resume = () => setLayoutSavingPaused(projectId, "workflow", false);
    window.addEventListener("pagehide", resume);
    return () => {
      window.removeEventListener("pagehide", resume);
      resume();
    };
  }, [projectId]);

  // Changes still waiting for autosave go out as the window closes.
  useEffect(() => {
    const flush = () => {
      const state = controller.store.getState();
      if (state.isDirty && !state.isLoading && state.activeTemplate && !hasHotkeyConflict(state.buttons)) void controller.saveNow();
    };
    window.addEventListener("pagehide", flush);
    return () => window.removeEventListener("pagehide", flush);
  }, [controller]);

  const template = builder.activeTemplate;
  const chip = statusChip(builder);
  const chipText =
    chip.key === "workflowWindow.status.saved" ? t(chip.key, { time: localTimeOfDay(chip.time) }) : t(chip.key);
  const level = template ? gridLevelOf(template.gridVisible, template.gridSize) : 0;
  const setLevel = (next: number) => {
    if (template) builder.updateTemplate(templateWithGridLevel(template, next));
  };

  const toggleButtonLock = (id: string) => {
    const button = builder.buttons.find((item) => item.id === id);
    if (!button) return;
    const locked = !isButtonLocked(button);
    builder.updateButton(id, { isLocked: locked, lockPosition: locked, lockResize: locked });
  };
  const toggleSectionLock = (id: string) => {
    const section = builder.sections.find((item) => item.id === id);
    if (!section) return;
    const locked = !isSectionLocked(section);
    builder.updateSection(id, { lockPosition: locked, lockResize: locked });
  };

  const selectedSectionId = builder.selectedItem?.kind === "section" ? builder.selectedItem.id : null;

  return (
    <div className="korvi-window workflow-window">
      <header className="workflow-window-header">
        <div className="workflow-window-heading">
          <h1 className="workflow-window-title">{template ? template.name : t("workflowWindow.canvas")}</h1>
          <span className={`workflow-window-chip workflow-window-chip-${chip.key.split(".").pop()}`} role="status">
            {chipText}
          </span>
        </div>
        <div className="workflow-window-controls" role="group" aria-label={t("workflowWindow.controls")}>
          {mode === "builder" && template && (
            <div className="workflow-window-grid">
              <span>{t("workflowWindow.grid")}:</span>
              <button
                type="button"
                aria-label={t("workflowWindow.decreaseGrid")}
                disabled={level <= 0}
                onClick={() => setLevel(level - 1)}
              >
                -
              </button>
              <span className="workflow-window-grid-level" data-testid="grid-level">
                {level}
              </span>
              <button
                type="button"
                aria-label={t("workflowWindow.increaseGrid")}
                disabled={level >= maxGridLevel}
                onClick={() => setLevel(level + 1)}
              >
                +
              </button>
            </div>
          )}
          <label className="workflow-window-fill">
            <span>{t("workflowWindow.fill")}</span>
            <input
              type="color"
              aria-label={t("workflowWindow.canvasBackgroundColor")}
              value={template?.canvasBackgroundColor ?? "#f8fafc"}
              disabled={!template}
              onChange={(event) => template && builder.updateTemplate({ ...template, canvasBackgroundColor: event.target.value })}
            />
          </label>
          {canSwitch && mode === "preview" && (
            <button type="button" className="korvi-button-primary workflow-window-switch" onClick={toBuilder}>
              {t("common.edit")}
            </button>
          )}
          {canSwitch && mode === "builder" && (
            <button type="button" className="korvi-button-primary workflow-window-switch" onClick={toTagging}>
              {t("workflowWindow.taggingMode")}
            </button>
          )}
        </div>
      </header>
      {builder.error && (
        <div className="workflow-window-error" role="alert">
          {builder.error}
        </div>
      )}
      <main className="workflow-window-body">
        {builder.isLoading && !template ? (
          <p className="workflow-window-message">{t("workflowWindow.loading")}</p>
        ) : !template ? (
          <div className="workflow-window-message">
            <p className="workflow-window-message-title">{t("workflowWindow.runtimeUnavailable")}</p>
            <p>{t("workflowWindow.noLoaded")}</p>
          </div>
        ) : mode === "preview" ? (
          <div className="workflow-window-preview" data-testid="workflow-preview">
            <RuntimeDashboard template={template} buttons={builder.buttons} projectId={projectId} />
          </div>
        ) : (
          <BuilderCanvas
            template={template}
            sections={builder.sections}
            buttons={builder.buttons}
            selectedButtonId={builder.selectedButtonId}
            selectedSectionId={selectedSectionId}
            onSelectButton={builder.selectButton}
            onSelectSection={builder.selectSection}
            onMoveButton={builder.moveButton}
            onMoveSection={builder.moveSection}
            onResizeButton={builder.resizeButton}
            onResizeSection={builder.resizeSection}
            onRenameButton={(id, name) => builder.updateButton(id, { name })}
            onRenameSection={(id, name) => builder.updateSection(id, { name })}
            onBringButtonToFront={builder.bringButtonToFront}
            onBringSectionToFront={builder.bringSectionToFront}
            onDuplicateButton={builder.duplicateButton}
            onDuplicateSection={builder.duplicateSection}
            onDeleteButton={builder.deleteButton}
            onDeleteSection={builder.deleteSection}
            onToggleButtonLock={toggleButtonLock}
            onToggleSectionLock={toggleSectionLock}
            onCreateButton={builder.createButtonAt}
            onGestureChange={builder.holdAutosave}
          />
        )}
      </main>
    </div>
  );
}
