import { useI18n } from "../i18n";
import { sendBuilderCommand, type WorkflowSnapshot } from "./builderSync";
import { ButtonSettingsPanel } from "./ButtonSettingsPanel";
import type { DashboardButton } from "./dashboardRecords";
import "./BuilderInspector.css";

export interface BuilderInspectorProps {
  snapshot: WorkflowSnapshot | null;
  // The workflows page shows only the settings of buttons.
  buttonOnly?: boolean;
  send?: typeof sendBuilderCommand;
}

export function selectedButtonOf(snapshot: WorkflowSnapshot | null): DashboardButton | null {
  const item = snapshot?.selectedItem;
  if (!snapshot || item?.kind !== "button") return null;
  return snapshot.buttons.find((button) => button.id === item.id) ?? null;
}

// Draws the selected button from the workflow window's latest snapshot and sends each change
// back to that window, which applies, saves and publishes it.
export function BuilderInspector({ snapshot, send = sendBuilderCommand }: BuilderInspectorProps) {
  const { t } = useI18n();
  if (!snapshot || !snapshot.template) {
    return (
      <aside className="builder-inspector korvi-panel">
        <h2 className="inspector-title">{t("builderInspector.title")}</h2>
        <p className="inspector-note">{t("builderInspector.openWorkflowHint")}</p>
      </aside>
    );
  }
  const button = selectedButtonOf(snapshot);
  if (!button) {
    return (
      <aside className="builder-inspector korvi-panel">
        <p className="inspector-note">{t("builderInspector.selectRuntimeButtonHint")}</p>
      </aside>
    );
  }
  const { workflowId } = snapshot;
  return (
    <aside className="builder-inspector korvi-panel">
      {/* A fresh panel per button: another button starts on the first tab with the picker closed. */}
      <ButtonSettingsPanel
        key={button.id}
        button={button}
        onPatch={(patch) => send({ type: "update-button", workflowId, buttonId: button.id, patch })}
      />
    </aside>
  );
}
