import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { useI18n } from "../i18n";
import type { DashboardButton, DashboardTemplate } from "../workflows/dashboardRecords";
import { drawnButtons } from "./runtimeDashboardCore";
import { RuntimeDashboardController, type RuntimeDashboardView } from "./runtimeDashboardController";
import { runtimeButtonLabel, runtimeButtonStyle } from "./runtimeButtonLook";
import { FittedCaption } from "../workflows/FittedCaption";
import "./RuntimeDashboard.css";

export interface RuntimeDashboardProps {
  template: DashboardTemplate;
  buttons: DashboardButton[];
  projectId?: string | null;
}

const noSubscription = () => () => {};

// The dashboard that tags the playing video. Its rules and writes live in the controller; this
// component draws the state and hands it clicks and key presses.
export function RuntimeDashboard({ template, buttons, projectId = null }: RuntimeDashboardProps) {
  const { t } = useI18n();
  const [controller, setController] = useState<RuntimeDashboardController | null>(null);
  const inputs = useRef({ template, buttons, projectId });
  inputs.current = { template, buttons, projectId };

  useEffect(() => {
    const running = new RuntimeDashboardController(inputs.current);
    running.open();
    setController(running);
    const onKeyDown = (event: KeyboardEvent) => running.keyDown(event);
    // Leaving the page runs no unmount: the closing rule must run on the way out as well.
    const onPageHide = () => running.close();
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("pagehide", onPageHide);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("pagehide", onPageHide);
      running.close();
    };
  }, [projectId]);

  useEffect(() => {
    controller?.setInputs({ template, buttons, projectId });
  }, [controller, template, buttons, projectId]);

  const view: RuntimeDashboardView | null = useSyncExternalStore(
    controller ? (listener) => controller.subscribe(listener) : noSubscription,
    () => controller?.getView() ?? null,
  );

  const width = Math.max(Number.isFinite(template.width) ? template.width : 1, 1);
  const gridSize = Math.max(1, Number.isFinite(template.gridSize) ? template.gridSize : 20);
  const canvasStyle: React.CSSProperties = {
    minWidth: width,
    background: template.canvasBackgroundColor,
    ...(template.gridVisible
      ? {
          backgroundImage:
            "linear-gradient(to right, rgba(148,163,184,0.22) 1px, transparent 1px), linear-gradient(to bottom, rgba(148,163,184,0.22) 1px, transparent 1px)",
          backgroundSize: `${gridSize}px ${gridSize}px`,
        }
      : {}),
  };
  const state = view?.state ?? null;
  const drawn = state ? drawnButtons(buttons, state) : [];
  const recordingCategoryId = state?.registers.find((item) => item.id === state.recordingRegisterId)?.categoryId ?? null;

  return (
    <div className="korvi-runtime-dashboard" data-testid="runtime-dashboard">
      {view && !view.feedSaved && (
        <div className="korvi-runtime-feed-not-saved" role="alert" data-testid="runtime-feed-not-saved">
          {t("runtime.feedNotSaved")}
        </div>
      )}
      <div className="korvi-runtime-canvas" style={canvasStyle}>
        {state && drawn.length === 0 && (
          <div className="korvi-runtime-empty">
            <strong>{t("runtime.noRuntimeButtons")}</strong>
            <span>{t("runtime.useEditToAddButtons")}</span>
          </div>
        )}
        {state &&
          drawn.map((button) => {
            const inactive = button.isInactive;
            const descriptorWithoutCategory = button.type === "descriptor" && state.activeCategoryId === null;
            const disabled = inactive || descriptorWithoutCategory;
            const flashed = view?.flashedButtonId === button.id;
            const recording = button.type === "category" && button.id === recordingCategoryId;
            const classes = [
              "korvi-runtime-button",
              button.type === "category" ? "korvi-runtime-button-category" : "korvi-runtime-button-descriptor",
              inactive ? "korvi-runtime-button-inactive" : "",
              descriptorWithoutCategory ? "korvi-runtime-button-waiting" : "",
              recording ? "korvi-runtime-button-recording" : "",
            ].filter(Boolean);
            return (
              <button
                key={button.id}
                type="button"
                className={classes.join(" ")}
                style={runtimeButtonStyle(button, { inactive, descriptorWithoutCategory, flashed })}
                disabled={disabled}
                data-button-id={button.id}
                data-active={state.activeCategoryId === button.id || state.selectedDescriptorIds.includes(button.id) ? "true" : undefined}
                onClick={() => controller?.press(button.id)}
              >
                {button.type === "descriptor" && !button.hideDescriptorIcon && <span className="korvi-runtime-descriptor-mark" aria-hidden="true" />}
                <FittedCaption
                  className="korvi-runtime-button-label"
                  text={runtimeButtonLabel(button)}
                  fontSize={button.fontSize}
                  layoutKey={`${button.width} ${button.type} ${button.fontFamily} ${button.fontWeight} ${button.fontStyle} ${button.hideDescriptorIcon}`}
                />
              </button>
            );
          })}
      </div>
    </div>
  );
}
