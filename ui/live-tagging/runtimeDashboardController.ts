// The running dashboard's effects around its pure rules: it reads the feed once, writes it inside
// the very event task of each press, key or message (a press followed at once by a close or a
// kill must be stored), keeps the session and ends its subscriptions on close.
import type { DashboardTemplate } from "../workflows/dashboardRecords";
import { readPlaybackClockTime } from "./playbackSync";
import {
  readRegisterFeed,
  subscribeRegisterFeedDeleteItems,
  subscribeRegisterFeedSelectItem,
  subscribeRegisterFeedUpdateCategory,
  subscribeRegisterFeedUpdateDescriptors,
  subscribeRegisterFeedUpdateNotes,
  writeProjectSession,
  writeRegisterFeed,
} from "./registerFeedStore";
import {
  applyItemMessage,
  closingRegisters,
  flashMilliseconds,
  initialRuntimeState,
  newRegisterId,
  pressDashboardButton,
  reconcileWithButtons,
  runtimeForwardedKey,
  runtimeKeyDown,
  runtimeOptions,
  type RuntimeButton,
  type RuntimeContext,
  type RuntimeItemMessage,
  type RuntimeState,
  type RuntimeStep,
} from "./runtimeDashboardCore";
import { subscribeRuntimeShortcut } from "./runtimeShortcuts";

export interface RuntimeDashboardView {
  state: RuntimeState;
  flashedButtonId: string | null;
  // False while the last write of the project's feed was refused (storage full).
  feedSaved: boolean;
}

type TemplateFacts = Pick<DashboardTemplate, "id">;

export interface RuntimeDashboardInputs {
  template: TemplateFacts;
  buttons: readonly RuntimeButton[];
  projectId: string | null;
}

// Every dashboard open in this page, so that a way out that unmounts nothing (the page being left)
// can still run each one's closing rule.
const openControllers = new Set<RuntimeDashboardController>();

export function closeRuntimeDashboards(): void {
  for (const controller of [...openControllers]) controller.close();
}

export class RuntimeDashboardController {
  private inputs: RuntimeDashboardInputs;
  private state: RuntimeState;
  private flashedButtonId: string | null = null;
  private flashTimer: ReturnType<typeof setTimeout> | null = null;
  private feedSaved = true;
  private unsubscribers: (() => void)[] = [];
  private closed = false;
  private readonly listeners = new Set<() => void>();
  private view: RuntimeDashboardView;

  constructor(inputs: RuntimeDashboardInputs) {
    this.inputs = inputs;
    const feed = readRegisterFeed(inputs.projectId);
    this.state = initialRuntimeState(feed, inputs.buttons);
    this.view = this.makeView();
  }

  // Opening: the feed goes back with this dashboard's options, the session names its template.
  open(): void {
    openControllers.add(this);
    this.write();
    this.writeSession();
    const onItem = (message: RuntimeItemMessage) => this.applyMessage(message);
    this.unsubscribers = [
      subscribeRegisterFeedDeleteItems((itemIds) => onItem({ type: "register-feed:delete-items", itemIds })),
      subscribeRegisterFeedSelectItem((itemId) => onItem({ type: "register-feed:select-item", itemId })),
      subscribeRegisterFeedUpdateDescriptors((update) => onItem({ type: "register-feed:update-descriptors", ...update })),
      subscribeRegisterFeedUpdateCategory((update) => onItem({ type: "register-feed:update-category", ...update })),
      subscribeRegisterFeedUpdateNotes((update) => onItem({ type: "register-feed:update-notes", ...update })),
      subscribeRuntimeShortcut((message) => this.apply(runtimeForwardedKey(this.state, message.candidates, message.clockSeconds, this.context()))),
    ];
    this.notify();
  }

  // Closing: a recording never finished leaves the feed; the list is written once more, so the
  // last stored feed is this dashboard's own even after a stale write of another window.
  close(): void {
    if (this.closed) return;
    this.closed = true;
    openControllers.delete(this);
    if (this.flashTimer !== null) clearTimeout(this.flashTimer);
    this.flashTimer = null;
    for (const unsubscribe of this.unsubscribers) unsubscribe();
    this.unsubscribers = [];
    const { registers, activeRegisterId } = closingRegisters(this.state);
    this.state = { ...this.state, registers, activeRegisterId, recordingRegisterId: null };
    this.write();
  }

  setInputs(inputs: RuntimeDashboardInputs): void {
    const templateChanged = inputs.template.id !== this.inputs.template.id;
    // A page may hand over equal buttons in a new array on every render: only a real change is
    // written, or every render would rewrite and broadcast the whole feed.
    const buttonsChanged = inputs.buttons !== this.inputs.buttons && JSON.stringify(inputs.buttons) !== JSON.stringify(this.inputs.buttons);
    this.inputs = inputs;
    if (this.closed) return;
    if (buttonsChanged) {
      this.state = reconcileWithButtons(this.state, inputs.buttons);
      this.write();
    }
    if (templateChanged) this.writeSession();
    this.notify();
  }

  press(buttonId: string): void {
    this.apply({ state: pressDashboardButton(this.state, buttonId, this.context()), flashedButtonId: null, preventDefault: false });
  }

  keyDown(event: KeyboardEvent): void {
    const step = runtimeKeyDown(this.state, event, this.context());
    if (step.preventDefault) event.preventDefault();
    this.apply(step);
  }

  getView(): RuntimeDashboardView {
    return this.view;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private context(): RuntimeContext {
    return {
      buttons: this.inputs.buttons,
      templateId: this.inputs.template.id,
      projectId: this.inputs.projectId,
      readClock: readPlaybackClockTime,
      now: () => new Date().toISOString(),
      newRegisterId,
    };
  }

  private apply(step: RuntimeStep): void {
    if (this.closed) return;
    const before = this.state;
    this.state = step.state;
    if (before.registers !== step.state.registers || before.activeRegisterId !== step.state.activeRegisterId) this.write();
    if (step.flashedButtonId !== null) this.flash(step.flashedButtonId);
    this.notify();
  }

  // Written after every item message, changed or not: the other window wrote its own copy of the
  // list just before posting, and it may lack a change this dashboard made meanwhile.
  private applyMessage(message: RuntimeItemMessage): void {
    if (this.closed) return;
    this.state = applyItemMessage(this.state, message, this.context());
    this.write();
    this.notify();
  }

  private flash(buttonId: string): void {
    if (this.flashTimer !== null) clearTimeout(this.flashTimer);
    this.flashedButtonId = buttonId;
    this.flashTimer = setTimeout(() => {
      this.flashTimer = null;
      this.flashedButtonId = null;
      this.notify();
    }, flashMilliseconds);
  }

  private write(): void {
    const { descriptorOptions, categoryOptions } = runtimeOptions(this.inputs.buttons);
    const active = this.state.registers.some((item) => item.id === this.state.activeRegisterId) ? this.state.activeRegisterId : null;
    this.feedSaved = writeRegisterFeed(this.state.registers, active, descriptorOptions, categoryOptions, this.inputs.projectId);
  }

  private writeSession(): void {
    if (this.inputs.projectId) writeProjectSession(this.inputs.projectId, this.inputs.template.id);
  }

  private makeView(): RuntimeDashboardView {
    return { state: this.state, flashedButtonId: this.flashedButtonId, feedSaved: this.feedSaved };
  }

  private notify(): void {
    const next = this.makeView();
    const previous = this.view;
    if (next.state === previous.state && next.flashedButtonId === previous.flashedButtonId && next.feedSaved === previous.feedSaved) return;
    this.view = next;
    for (const listener of this.listeners) listener();
  }
}
