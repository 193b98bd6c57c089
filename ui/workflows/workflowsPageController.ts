import { createStore, type StoreApi } from "zustand/vanilla";
import { translate } from "../i18n";
import { userFacingErrorMessage } from "../live-tagging/userFacingErrorMessage";
import { nowIso } from "../shell/windows/localRecords";
import type { RuntimeEditSession } from "../shell/windows";
import type { ProjectSessionFields } from "../live-tagging/registerFeedStore";
import {
  newSaveRequestId,
  pauseForSync,
  sendBuilderCommand,
  subscribeBuilderSync,
  waitForSavedSnapshot,
  type BuilderCommand,
  type WorkflowSnapshot,
} from "./builderSync";
import type { DashboardTemplate, DashboardTemplateBundle } from "./dashboardRecords";

export type PageSaveState = "idle" | "saving" | "saved" | "error";

export interface WorkflowsPageState {
  templates: DashboardTemplate[];
  loading: boolean;
  selectedId: string | null;
  openId: string | null;
  live: WorkflowSnapshot | null;
  baseline: WorkflowSnapshot | null;
  createdId: string | null;
  pendingDeleteId: string | null;
  saveState: PageSaveState;
  lastSavedAt: string | null;
  error: string | null;
}

export interface WorkflowsPageDeps {
  listDashboardTemplates: () => Promise<DashboardTemplate[]>;
  createBlankWorkflow: () => Promise<DashboardTemplateBundle>;
  cloneDashboardTemplate: (templateId: string) => Promise<DashboardTemplateBundle>;
  deleteDashboardTemplate: (templateId: string) => Promise<void>;
  openWorkflowWindow: (workflowId: string, options: { creationMode?: boolean }) => Promise<void>;
  closeWorkflowWindow: (workflowId: string) => Promise<void>;
  showMainWindow: () => Promise<void>;
  readRuntimeEditSession: () => RuntimeEditSession | null;
  loadProject: (projectId: string) => Promise<{ id: string; videoPath: string; videoFilename: string }>;
  moveProjectRecordsBack: (projectId: string) => Promise<unknown>;
  writeProjectSession: (projectId: string, workflowId: string | null, fields: ProjectSessionFields) => void;
  sendBuilderCommand: (command: BuilderCommand) => void;
  subscribeBuilderSync: typeof subscribeBuilderSync;
  waitForSavedSnapshot: typeof waitForSavedSnapshot;
  pauseForSync: () => Promise<void>;
  newRequestId: () => string;
}

export const builderChannelDeps = {
  sendBuilderCommand,
  subscribeBuilderSync,
  waitForSavedSnapshot,
  pauseForSync: () => pauseForSync(),
  newRequestId: newSaveRequestId,
};

const initialState: WorkflowsPageState = {
  templates: [],
  loading: true,
  selectedId: null,
  openId: null,
  live: null,
  baseline: null,
  createdId: null,
  pendingDeleteId: null,
  saveState: "idle",
  lastSavedAt: null,
  error: null,
};

const closedWorkflow = { openId: null, live: null, baseline: null } as const;

function failure(error: unknown, fallbackKey: string): string {
  return userFacingErrorMessage(error, translate(fallbackKey));
}

export function openTemplateOf(state: WorkflowsPageState): DashboardTemplate | null {
  if (!state.openId) return null;
  if (state.live?.template && state.live.workflowId === state.openId) return state.live.template;
  return state.templates.find((template) => template.id === state.openId) ?? null;
}

export function newWorkflowSnapshot(bundle: DashboardTemplateBundle): WorkflowSnapshot {
  return {
    workflowId: bundle.template.id,
    template: bundle.template,
    sections: bundle.sections,
    buttons: bundle.buttons,
    selectedItem: null,
    selectedButtonId: null,
    saveStatus: "idle",
    lastSavedAt: null,
    error: null,
    lastUpdatedAt: nowIso(),
  };
}

export function queryKeyOf(workflowId: string, edit: string | null): string {
  return `${workflowId}:${edit ?? "default"}`;
}

export type WorkflowsPageController = ReturnType<typeof createWorkflowsPageController>;

// The library and edit panel of the workflows page; the workflow window does the editing.
export function createWorkflowsPageController(deps: WorkflowsPageDeps) {
  const store: StoreApi<WorkflowsPageState> = createStore<WorkflowsPageState>()(() => ({ ...initialState }));
  const get = store.getState;
  const set = store.setState;
  let lastQueryKey: string | null = null;

  const onSnapshot = (snapshot: WorkflowSnapshot) => {
    const { openId, baseline } = get();
    if (!openId || snapshot.workflowId !== openId) return;
    const change: Partial<WorkflowsPageState> = { live: snapshot };
    if (snapshot.saveStatus === "saved" && snapshot.lastSavedAt) {
      Object.assign(change, { saveState: "saved", lastSavedAt: snapshot.lastSavedAt, error: null });
    } else if (snapshot.saveStatus === "error") {
      Object.assign(change, { saveState: "error", error: snapshot.error ?? translate("errors.saveDashboardTemplate") });
    }
    // A window that has not loaded yet publishes no template; restoring that would undo nothing.
    if (!baseline && snapshot.template) change.baseline = snapshot;
    set(change);
  };

  const reload = async () => {
    set({ loading: true, error: null });
    try {
      set({ templates: await deps.listDashboardTemplates() });
    } catch (error) {
      set({ error: failure(error, "errors.loadWorkflows") });
    } finally {
      set({ loading: false });
    }
  };

  const open = async (id: string, { openWindow = true, creationMode = false } = {}) => {
    const { live, baseline } = get();
    set({
      ...(creationMode ? {} : { createdId: null }),
      selectedId: id,
      openId: id,
      live: live?.workflowId === id ? live : null,
      baseline: baseline?.workflowId === id ? baseline : null,
      saveState: "idle",
      lastSavedAt: null,
    });
    if (openWindow) {
      try {
        await deps.openWorkflowWindow(id, { creationMode });
      } catch (error) {
        console.error("Could not open the workflow window:", error);
      }
    }
    deps.sendBuilderCommand({ type: "request-snapshot", workflowId: id });
  };

  const returnToTagging = async () => {
    const session = deps.readRuntimeEditSession();
    if (!session) return;
    try {
      const project = await deps.loadProject(session.projectId);
      // Another project may have been opened meanwhile, moving this one's tags into the
      // database: they come back before it is the active one again, or its next tags would
      // start a feed of their own and outlive the stored ones.
      await deps.moveProjectRecordsBack(project.id);
      deps.writeProjectSession(project.id, session.workflowId, {
        videoPath: project.videoPath,
        videoFilename: project.videoFilename || translate("projects.noVideo"),
        lastVideoTimestampSeconds: session.timestampSeconds,
      });
      deps.sendBuilderCommand({ type: "enter-preview", workflowId: session.workflowId });
      set({ ...closedWorkflow });
      await reload();
    } catch (error) {
      set({ error: failure(error, "errors.returnRuntimeSession") });
    }
  };

  return {
    store,
    subscribe: () => deps.subscribeBuilderSync((message) => message.type === "snapshot" && onSnapshot(message.snapshot)),
    reload,
    open,
    select: (id: string) => set({ selectedId: id }),

    openFromQuery: async (workflowId: string | null, edit: string | null) => {
      if (!workflowId) return;
      const key = queryKeyOf(workflowId, edit);
      if (key === lastQueryKey) return;
      lastQueryKey = key;
      await open(workflowId, { openWindow: false });
    },

    createNew: async () => {
      set({ error: null, saveState: "idle", lastSavedAt: null });
      try {
        const bundle = await deps.createBlankWorkflow();
        const id = bundle.template.id;
        set({ live: newWorkflowSnapshot(bundle), baseline: null, createdId: id, selectedId: id });
        // Its row names the open workflow until the window publishes a loaded snapshot.
        await reload();
        await open(id, { creationMode: true });
      } catch (error) {
        set({ error: failure(error, "errors.createWorkflow") });
      }
    },

    cloneSelected: async () => {
      const { selectedId } = get();
      if (!selectedId) return;
      set({ error: null });
      try {
        const copy = await deps.cloneDashboardTemplate(selectedId);
        await reload();
        await open(copy.template.id);
      } catch (error) {
        set({ error: failure(error, "errors.duplicateWorkflow") });
      }
    },

    askDelete: () => set((state) => ({ pendingDeleteId: state.selectedId })),
    cancelDelete: () => set({ pendingDeleteId: null }),

    confirmDelete: async () => {
      const id = get().pendingDeleteId;
      if (!id) return;
      set({ error: null });
      try {
        await deps.deleteDashboardTemplate(id);
        const state = get();
        set({
          ...(state.selectedId === id ? { selectedId: null } : {}),
          ...(state.openId === id ? closedWorkflow : {}),
          ...(state.createdId === id ? { createdId: null } : {}),
        });
        await reload();
      } catch (error) {
        set({ error: failure(error, "errors.deleteWorkflow") });
      } finally {
        set({ pendingDeleteId: null });
      }
    },

    rename: (name: string) => {
      const { live, openId } = get();
      if (!live?.template || !openId) return;
      const template = { ...live.template, name };
      set({ live: { ...live, template } });
      deps.sendBuilderCommand({ type: "update-template", workflowId: openId, template });
    },

    save: async () => {
      const { live, openId } = get();
      if (!live?.template || !openId) return;
      set({ saveState: "saving", lastSavedAt: null, error: null });
      const requestId = deps.newRequestId();
      const answer = deps.waitForSavedSnapshot(openId, requestId);
      deps.sendBuilderCommand({ type: "save-now", workflowId: openId, requestId });
      const snapshot = await answer;
      if (!snapshot || snapshot.saveStatus !== "saved" || !snapshot.lastSavedAt) {
        set({ saveState: "error", error: snapshot?.error ?? translate("errors.saveDashboardTemplate") });
        return;
      }
      // The page may have moved on while it waited.
      if (get().openId !== openId) return;
      set({ live: snapshot, baseline: snapshot, lastSavedAt: snapshot.lastSavedAt, saveState: "saved", selectedId: openId });
      await reload();
      if (get().createdId === openId) {
        set({ createdId: null, ...closedWorkflow });
        await deps.closeWorkflowWindow(openId).catch((error: unknown) => console.error("Could not close the workflow window:", error));
        await deps.showMainWindow().catch(() => undefined);
        return;
      }
      await deps.pauseForSync();
      await returnToTagging();
    },

    cancel: async () => {
      const { openId, createdId, baseline } = get();
      if (openId && openId === createdId) {
        set({ error: null });
        try {
          await deps.deleteDashboardTemplate(openId);
        } catch (error) {
          set({ error: failure(error, "errors.deleteWorkflow") });
          return;
        }
        set({ createdId: null, selectedId: null, ...closedWorkflow });
        await reload();
        await deps.closeWorkflowWindow(openId).catch((error: unknown) => console.error("Could not close the workflow window:", error));
        await deps.showMainWindow().catch(() => undefined);
        return;
      }
      if (openId && baseline) {
        deps.sendBuilderCommand({ type: "restore-snapshot", workflowId: openId, snapshot: baseline });
        await deps.pauseForSync();
      }
      set({ ...closedWorkflow });
      await reload();
      await returnToTagging();
    },

    returnToTagging,
  };
}
