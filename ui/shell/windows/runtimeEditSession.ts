import { isFiniteNumber } from "./geometry";
import { isPlainObject, nowIso, readJson, removeKey, writeJson } from "./localRecords";

export const runtimeEditSessionKey = "korvi.runtimeEditSession";

// The tagging state to return to after the user leaves tagging for the builder.
export interface RuntimeEditSession {
  projectId: string;
  workflowId: string;
  timestampSeconds: number | null;
  wasPlaying: boolean;
  matrixWasOpen: boolean;
  createdAt: string;
}

export function writeRuntimeEditSession(session: RuntimeEditSession): void {
  writeJson(runtimeEditSessionKey, session);
}

export function parseRuntimeEditSession(value: unknown): RuntimeEditSession | null {
  if (!isPlainObject(value)) return null;
  const { projectId, workflowId, timestampSeconds, wasPlaying, matrixWasOpen, createdAt } = value;
  if (typeof projectId !== "string" || projectId === "" || typeof workflowId !== "string" || workflowId === "") {
    return null;
  }
  return {
    projectId,
    workflowId,
    timestampSeconds: isFiniteNumber(timestampSeconds) ? timestampSeconds : null,
    wasPlaying: Boolean(wasPlaying),
    matrixWasOpen: Boolean(matrixWasOpen),
    createdAt: typeof createdAt === "string" ? createdAt : nowIso(),
  };
}

export function readRuntimeEditSession(): RuntimeEditSession | null {
  return parseRuntimeEditSession(readJson(runtimeEditSessionKey));
}

export function clearRuntimeEditSession(): void {
  removeKey(runtimeEditSessionKey);
}

export function clearRuntimeEditSessionOfProject(projectId: string): void {
  if (readRuntimeEditSession()?.projectId === projectId) clearRuntimeEditSession();
}
