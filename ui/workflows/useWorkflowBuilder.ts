import { useEffect, useState } from "react";
import { useStore } from "zustand";
import { dashboardDataLayer, type BuilderDataLayer } from "./builderDataLayer";
import { createBuilderController, type BuilderController } from "./builderController";
import type { BuilderActions, BuilderState } from "./builderStore";

export type WorkflowBuilder = BuilderState &
  BuilderActions &
  Omit<BuilderController, "store" | "load" | "activate"> & { controller: BuilderController };

// The builder of one workflow window: loads the template once (again when the id changes); a
// load that ends after the page has gone, or after a newer load began, changes nothing.
export function useWorkflowBuilder(templateId: string, data: BuilderDataLayer = dashboardDataLayer): WorkflowBuilder {
  const [controller] = useState(() => createBuilderController(data));
  useEffect(() => {
    const deactivate = controller.activate();
    void controller.load(templateId);
    return deactivate;
  }, [controller, templateId]);
  const state = useStore(controller.store);
  return {
    ...state,
    controller,
    saveNow: controller.saveNow,
    restoreSnapshot: controller.restoreSnapshot,
    clearTemplate: controller.clearTemplate,
    createButtonAt: controller.createButtonAt,
    createSectionAt: controller.createSectionAt,
    holdAutosave: controller.holdAutosave,
  };
}
