import { translate } from "../i18n";
import { nowIso } from "../shell/windows/localRecords";
import { userFacingErrorMessage } from "../live-tagging/userFacingErrorMessage";
import {
  makeButtonAt,
  makeSection,
  type BuilderDataLayer,
  type DashboardButton,
  type DashboardSection,
  type DashboardTemplate,
} from "./builderDataLayer";
import { createBuilderStore, hasHotkeyConflict, snappingSize, type BuilderState, type BuilderStore } from "./builderStore";

export const autosaveDelayMs = 800;

export interface BuilderSaveResult {
  status: "saved" | "error" | "skipped";
  lastSavedAt: string | null;
  error: string | null;
}

export type NewButtonType = "category" | "descriptor";

export interface BuilderController {
  store: BuilderStore;
  load: (templateId: string) => Promise<void>;
  saveNow: () => Promise<BuilderSaveResult>;
  restoreSnapshot: (template: DashboardTemplate | null, buttons: DashboardButton[], sections: DashboardSection[]) => Promise<void>;
  clearTemplate: () => void;
  createButtonAt: (type: NewButtonType, x: number, y: number, sectionId?: string | null) => DashboardButton | null;
  createSectionAt: (x: number, y: number) => DashboardSection | null;
  // While a drag or resize is under way autosave waits: each save writes every image, and a save
  // in mid-drag stalls the canvas. It arms again when the gesture ends.
  holdAutosave: (held: boolean) => void;
  // Starts autosave and lets loads land; the returned function stops both (the page is gone).
  activate: () => () => void;
}

const skipped: BuilderSaveResult = { status: "skipped", lastSavedAt: null, error: null };

function saveFailureText(error: unknown): string {
  return userFacingErrorMessage(error, translate("errors.saveDashboardTemplate"));
}

// The store of one workflow window with its loading, its autosave and its save queue.
export function createBuilderController(
  data: BuilderDataLayer,
  { delayMs = autosaveDelayMs, store = createBuilderStore() }: { delayMs?: number; store?: BuilderStore } = {},
): BuilderController {
  let loadToken = 0;
  let active = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  // After a failed save, the next change of any kind arms autosave again, so that later moves
  // are not left unsaved once the database is back.
  let retryOnNextChange = false;
  let held = false;
  let queueTail: Promise<unknown> = Promise.resolve();

  let conflictButtons: DashboardButton[] | null = null;
  let conflictValue = false;
  const conflictOf = (buttons: DashboardButton[]) => {
    if (buttons !== conflictButtons) {
      conflictButtons = buttons;
      conflictValue = hasHotkeyConflict(buttons);
    }
    return conflictValue;
  };

  const cancelTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const canArm = (state: BuilderState) =>
    active && !held && state.isDirty && state.activeTemplate !== null && !state.isLoading && !conflictOf(state.buttons);

  const arm = () => {
    cancelTimer();
    timer = setTimeout(() => {
      timer = null;
      void saveNow();
    }, delayMs);
    retryOnNextChange = false;
  };

  const armIfIdle = (state: BuilderState) => {
    if (timer === null && canArm(state)) arm();
  };

  const onChange = (state: BuilderState, previous: BuilderState) => {
    const keyChanged =
      state.activeTemplate !== previous.activeTemplate ||
      state.isDirty !== previous.isDirty ||
      state.isLoading !== previous.isLoading ||
      conflictOf(state.buttons) !== conflictOf(previous.buttons);
    if (keyChanged) {
      cancelTimer();
      if (canArm(state)) arm();
      return;
    }
    if (retryOnNextChange && state.revision !== previous.revision) armIfIdle(state);
  };

  const enqueue = <T>(job: () => Promise<T>): Promise<T> => {
    const run = queueTail.then(job, job);
    queueTail = run.catch(() => undefined);
    return run;
  };

  // Clean only when nothing changed while the job ran; otherwise the later edits still need a save.
  const settleSaved = (revision: number, time: string) => {
    if (store.getState().revision === revision) {
      store.getState().markSaved(time);
    } else {
      store.setState({ lastSavedAt: time, isDirty: true });
      armIfIdle(store.getState());
    }
  };

  const saveNow = async (): Promise<BuilderSaveResult> => {
    if (store.getState().isLoading) return skipped;
    return enqueue(async () => {
      const { activeTemplate, buttons, sections, revision } = store.getState();
      if (!activeTemplate) return skipped;
      store.setState({ saveStatus: "saving" });
      try {
        await data.saveDashboardTemplate(activeTemplate, buttons, sections);
      } catch (error) {
        const message = saveFailureText(error);
        store.setState({ saveStatus: "error", error: message });
        retryOnNextChange = true;
        return { status: "error", lastSavedAt: null, error: message };
      }
      const time = nowIso();
      settleSaved(revision, time);
      store.setState({ saveStatus: "saved", error: null });
      return { status: "saved", lastSavedAt: time, error: null };
    });
  };

  const restoreSnapshot = async (
    template: DashboardTemplate | null,
    buttons: DashboardButton[],
    sections: DashboardSection[],
  ): Promise<void> => {
    if (!template) return;
    await enqueue(async () => {
      store.getState().loadTemplateState(template, buttons, sections);
      const { revision } = store.getState();
      try {
        await data.saveDashboardTemplate(template, buttons, sections);
      } catch (error) {
        // The window shows what the database does not hold yet: say so, and keep it to be saved.
        store.setState({ saveStatus: "error", error: saveFailureText(error), isDirty: true });
        retryOnNextChange = true;
        throw error;
      }
      settleSaved(revision, nowIso());
      store.setState({ saveStatus: "saved", error: null });
    });
  };

  const load = async (templateId: string): Promise<void> => {
    loadToken += 1;
    const token = loadToken;
    const current = () => active && token === loadToken;
    store.setState({ isLoading: true, error: null, saveStatus: "idle" });
    try {
      const bundle = await data.loadDashboardTemplate(templateId);
      if (current()) store.getState().loadTemplateState(bundle.template, bundle.buttons, bundle.sections);
    } catch (error) {
      if (current()) {
        const fallback = data.fallbackDashboard();
        store.getState().loadTemplateState(fallback.template, fallback.buttons, fallback.sections);
        store.setState({ error: userFacingErrorMessage(error, translate("errors.dashboardTemplatesOffline")) });
      }
    } finally {
      if (current()) store.setState({ isLoading: false });
    }
  };

  return {
    store,
    load,
    saveNow,
    restoreSnapshot,
    clearTemplate: () => {
      store.setState({ error: null, saveStatus: "idle" });
      store.getState().clearTemplateState();
    },
    createButtonAt: (type, x, y, sectionId = null) => {
      store.setState({ error: null });
      const size = snappingSize(store.getState().activeTemplate);
      return store.getState().addButton(makeButtonAt(type, x, y, sectionId ?? null, size));
    },
    createSectionAt: (x, y) => {
      store.setState({ error: null });
      const size = snappingSize(store.getState().activeTemplate);
      return store.getState().addSection(makeSection(x, y, size));
    },
    holdAutosave: (hold) => {
      if (hold === held) return;
      held = hold;
      if (held) cancelTimer();
      else armIfIdle(store.getState());
    },
    activate: () => {
      active = true;
      const unsubscribe = store.subscribe(onChange);
      return () => {
        active = false;
        cancelTimer();
        unsubscribe();
      };
    },
  };
}
