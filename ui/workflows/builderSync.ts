import { isPlainObject } from "../shell/windows/localRecords";
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import type { DashboardButton, DashboardSection, DashboardTemplate } from "./dashboardRecords";

// The channel between a workflow window and the pages that drive it.
export const builderSyncChannelName = "korvi-workflow-builder-sync";

export type BuilderSelectionKind = "button" | "section";
export type WorkflowSaveStatus = "idle" | "saving" | "saved" | "error";

// What a workflow window publishes of its builder.
export interface WorkflowSnapshot {
  workflowId: string;
  template: DashboardTemplate | null;
  sections: DashboardSection[];
  buttons: DashboardButton[];
  selectedItem: { kind: BuilderSelectionKind; id: string } | null;
  selectedButtonId: string | null;
  saveStatus: WorkflowSaveStatus;
  lastSavedAt: string | null;
  error: string | null;
  lastUpdatedAt: string;
}

export interface RequestSnapshotCommand {
  type: "request-snapshot";
  workflowId: string;
}

export interface UpdateTemplateCommand {
  type: "update-template";
  workflowId: string;
  template: DashboardTemplate;
}

export interface UpdateButtonCommand {
  type: "update-button";
  workflowId: string;
  buttonId: string;
  patch: Partial<DashboardButton>;
}

// The reply snapshot echoes the request id, so that the asking page can tell its own answer from
// a snapshot of an autosave that was already running.
export interface SaveNowCommand {
  type: "save-now";
  workflowId: string;
  requestId?: string;
}

export interface RestoreSnapshotCommand {
  type: "restore-snapshot";
  workflowId: string;
  snapshot: WorkflowSnapshot;
}

export interface EnterPreviewCommand {
  type: "enter-preview";
  workflowId: string;
}

export interface WorkflowDeletedCommand {
  type: "workflow-deleted";
  workflowId: string;
}

// Commands to a workflow window, tagged by type; every command names its workflow.
export type BuilderCommand =
  | RequestSnapshotCommand
  | UpdateTemplateCommand
  | UpdateButtonCommand
  | SaveNowCommand
  | RestoreSnapshotCommand
  | EnterPreviewCommand
  | WorkflowDeletedCommand;

export interface BuilderCommandMessage {
  type: "command";
  command: BuilderCommand;
}

export interface WorkflowSnapshotMessage {
  type: "snapshot";
  snapshot: WorkflowSnapshot;
  // The request id of the "save-now" that this snapshot answers.
  replyTo?: string;
}

export type BuilderSyncMessage = BuilderCommandMessage | WorkflowSnapshotMessage;

const commandTypes = new Set<string>([
  "request-snapshot",
  "update-template",
  "update-button",
  "save-now",
  "restore-snapshot",
  "enter-preview",
  "workflow-deleted",
]);

function isSnapshot(value: unknown): value is WorkflowSnapshot {
  return (
    isPlainObject(value) &&
    typeof value.workflowId === "string" &&
    Array.isArray(value.sections) &&
    Array.isArray(value.buttons) &&
    typeof value.saveStatus === "string"
  );
}

// Messages of other senders on the same name are dropped rather than trusted.
export function parseBuilderSyncMessage(data: unknown): BuilderSyncMessage | null {
  if (!isPlainObject(data)) return null;
  if (data.type === "snapshot") {
    return isSnapshot(data.snapshot) ? (data as unknown as WorkflowSnapshotMessage) : null;
  }
  if (data.type === "command") {
    const { command } = data;
    if (!isPlainObject(command) || typeof command.type !== "string" || typeof command.workflowId !== "string") return null;
    if (!commandTypes.has(command.type)) return null;
    if (command.type === "update-button" && (typeof command.buttonId !== "string" || !isPlainObject(command.patch))) return null;
    if (command.type === "update-template" && !isPlainObject(command.template)) return null;
    if (command.type === "restore-snapshot" && !isSnapshot(command.snapshot)) return null;
    return data as unknown as BuilderCommandMessage;
  }
  return null;
}

export function openBuilderSyncChannel(): BroadcastChannel | null {
  try {
    return new BroadcastChannel(builderSyncChannelName);
  } catch {
    return null;
  }
}

export function subscribeBuilderSync(listener: (message: BuilderSyncMessage) => void): () => void {
  return subscribeChannel(builderSyncChannelName, (data) => {
    const message = parseBuilderSyncMessage(data);
    if (message) listener(message);
  });
}

export function sendBuilderCommand(command: BuilderCommand): void {
  const message: BuilderCommandMessage = { type: "command", command };
  postOnChannel(builderSyncChannelName, message);
}

export function publishWorkflowSnapshot(snapshot: WorkflowSnapshot, replyTo?: string): void {
  const message: WorkflowSnapshotMessage = replyTo === undefined ? { type: "snapshot", snapshot } : { type: "snapshot", snapshot, replyTo };
  postOnChannel(builderSyncChannelName, message);
}

export function newSaveRequestId(): string {
  return crypto.randomUUID();
}

export const saveReplyTimeoutMs = 2500;
export const syncPauseMs = 150;

// Lets a command reach the workflow window before the next step.
export function pauseForSync(ms = syncPauseMs): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The first "saved" or "error" snapshot of the workflow that answers this request, or null when
// none comes in time. Snapshots without the request id (an autosave that was already running)
// are not the answer.
export function waitForSavedSnapshot(
  workflowId: string,
  requestId: string,
  timeoutMs = saveReplyTimeoutMs,
): Promise<WorkflowSnapshot | null> {
  return new Promise((resolve) => {
    let settled = false;
    let unsubscribe: () => void = () => {};
    const finish = (snapshot: WorkflowSnapshot | null) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      unsubscribe();
      resolve(snapshot);
    };
    const timer = setTimeout(() => finish(null), timeoutMs);
    unsubscribe = subscribeBuilderSync((message) => {
      if (message.type !== "snapshot" || message.replyTo !== requestId) return;
      const { snapshot } = message;
      if (snapshot.workflowId !== workflowId) return;
      if (snapshot.saveStatus === "saved" || snapshot.saveStatus === "error") finish(snapshot);
    });
    if (settled) unsubscribe();
  });
}

type FrameScheduler = (callback: () => void) => () => void;

// A timer rather than an animation frame: a window that is covered or minimised gets no frames,
// and its snapshots must still go out.
export const snapshotIntervalMs = 16;

function nextFrame(callback: () => void): () => void {
  const id = setTimeout(callback, snapshotIntervalMs);
  return () => clearTimeout(id);
}

// A drag changes the store on every pointer move, and each snapshot carries every image: at most
// one snapshot a frame goes out, made from the latest state when it is sent. Answers go at once.
export function createSnapshotPublisher(
  makeSnapshot: () => WorkflowSnapshot,
  {
    publish = publishWorkflowSnapshot,
    schedule = nextFrame,
  }: { publish?: (snapshot: WorkflowSnapshot, replyTo?: string) => void; schedule?: FrameScheduler } = {},
) {
  let cancelPending: (() => void) | null = null;
  const cancel = () => {
    cancelPending?.();
    cancelPending = null;
  };
  return {
    schedule() {
      if (cancelPending) return;
      cancelPending = schedule(() => {
        cancelPending = null;
        publish(makeSnapshot());
      });
    },
    publishNow(snapshot: WorkflowSnapshot = makeSnapshot(), replyTo?: string) {
      cancel();
      publish(snapshot, replyTo);
    },
    cancel,
  };
}
