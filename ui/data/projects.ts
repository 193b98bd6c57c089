import { invoke } from "../framework";
import { translate } from "../i18n";
import { clearPlaybackClock } from "../live-tagging/playbackSync";
import { clearActiveSession, purgeRegisterFeedOfProject, readActiveSession } from "../live-tagging/registerFeedStore";
import { purgePlaylistOfProject } from "../presentations/playlistStore";
import {
  activePresentationKey,
  purgePresentationsOfProject,
  readActivePresentationRef,
} from "../presentations/presentationsStore";
import { nowIso, removeKey } from "../shell/windows/localRecords";
import { clearRuntimeEditSessionOfProject } from "../shell/windows/runtimeEditSession";
import { forgetWorkstationLayout } from "../shell/windows/workstationLayout";
import { getDatabase } from "./database";

// One game video analysed with one workflow.
export interface Project {
  id: string;
  name: string;
  videoPath: string;
  videoFilename: string;
  videoDurationSeconds: number | null;
  dashboardTemplateId: string | null;
  createdAt: string;
  updatedAt: string;
}

export interface NewProjectInput {
  name: string;
  videoPath: string;
  videoFilename: string;
  videoDurationSeconds?: number | null;
  dashboardTemplateId?: string | null;
}

export interface ProjectRow {
  id: unknown;
  name: unknown;
  video_path: unknown;
  video_filename: unknown;
  video_duration_seconds: unknown;
  dashboard_template_id: unknown;
  created_at: unknown;
  updated_at: unknown;
}

export const projectCreatedButNotLoadedMessage = "Project was created but could not be loaded.";

// The per-project local-storage keys: prefix, ".", project id.
export const projectStorageKeyPrefixes = [
  "korvi.registerFeed.project",
  "korvi.registerFeed.projectSession",
  "korvi.playlist.project",
  "korvi.presentations.project",
] as const;

export function projectStorageKeys(projectId: string): string[] {
  return projectStorageKeyPrefixes.map((prefix) => `${prefix}.${projectId}`);
}

const projectColumns =
  "id, name, video_path, video_filename, video_duration_seconds, dashboard_template_id, created_at, updated_at";

export const projectStatements = {
  insert: `INSERT INTO projects (${projectColumns}) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)`,
  selectAll: `SELECT ${projectColumns} FROM projects ORDER BY updated_at DESC`,
  selectById: `SELECT ${projectColumns} FROM projects WHERE id = $1 LIMIT 1`,
  updateWorkflow: "UPDATE projects SET dashboard_template_id = $1, updated_at = $2 WHERE id = $3",
} as const;

function text(value: unknown): string {
  return typeof value === "string" ? value : value === null || value === undefined ? "" : String(value);
}

export function projectFromRow(row: ProjectRow): Project {
  return {
    id: text(row.id),
    name: text(row.name),
    videoPath: text(row.video_path),
    videoFilename: text(row.video_filename),
    videoDurationSeconds:
      typeof row.video_duration_seconds === "number" && Number.isFinite(row.video_duration_seconds)
        ? row.video_duration_seconds
        : null,
    dashboardTemplateId: typeof row.dashboard_template_id === "string" ? row.dashboard_template_id : null,
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
  };
}

function trimmed(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

function requireProjectId(projectId: string | null | undefined): string {
  const id = trimmed(projectId);
  if (!id) throw new Error(translate("errors.projectMissing"));
  return id;
}

async function selectProjectById(projectId: string): Promise<Project | null> {
  const database = await getDatabase();
  const rows = await database.select<ProjectRow[]>(projectStatements.selectById, [projectId]);
  return rows[0] ? projectFromRow(rows[0]) : null;
}

async function insertProject(input: Required<NewProjectInput>): Promise<Project> {
  const database = await getDatabase();
  const now = nowIso();
  const id = crypto.randomUUID();
  await database.execute(projectStatements.insert, [
    id,
    input.name,
    input.videoPath,
    input.videoFilename,
    input.videoDurationSeconds ?? null,
    input.dashboardTemplateId ?? null,
    now,
    now,
  ]);
  const project = await selectProjectById(id);
  if (!project) throw new Error(projectCreatedButNotLoadedMessage);
  return project;
}

export async function createProject(input: NewProjectInput): Promise<Project> {
  const name = trimmed(input.name);
  if (!name) throw new Error(translate("errors.enterProjectName"));
  return insertProject({
    name,
    videoPath: trimmed(input.videoPath),
    // Stored in the language of the moment of creation.
    videoFilename: trimmed(input.videoFilename) || translate("newProject.noVideoSelected"),
    videoDurationSeconds: input.videoDurationSeconds ?? null,
    dashboardTemplateId: input.dashboardTemplateId ?? null,
  });
}

// The active tagging session and the active presentation must not name a project that is gone.
export function dropStaleActiveRefs(projectIds: readonly string[]): void {
  const known = new Set(projectIds.map((id) => trimmed(id)));
  const session = readActiveSession();
  if (session?.projectId && !known.has(session.projectId)) clearActiveSession();
  const presentation = readActivePresentationRef();
  if (presentation?.projectId && !known.has(presentation.projectId)) removeKey(activePresentationKey);
}

export async function listProjects(): Promise<Project[]> {
  const database = await getDatabase();
  const rows = await database.select<ProjectRow[]>(projectStatements.selectAll, []);
  const projects = rows.map(projectFromRow);
  dropStaleActiveRefs(projects.map((project) => project.id));
  return projects;
}

export async function loadProject(projectId: string | null | undefined): Promise<Project> {
  const id = requireProjectId(projectId);
  const project = await selectProjectById(id);
  if (!project) throw new Error(translate("errors.projectNotFound"));
  return project;
}

// A new updated_at moves the project to the top of the list.
export async function setProjectWorkflow(projectId: string | null | undefined, templateId: string | null): Promise<void> {
  const id = requireProjectId(projectId);
  const database = await getDatabase();
  await database.execute(projectStatements.updateWorkflow, [templateId, nowIso(), id]);
}

function clearActiveRefsOfProject(projectId: string): void {
  if (readActiveSession()?.projectId === projectId) clearActiveSession();
  if (readActivePresentationRef()?.projectId === projectId) removeKey(activePresentationKey);
}

function removeProjectStorageKeys(projectId: string): void {
  for (const key of projectStorageKeys(projectId)) removeKey(key);
}

export const projectPurgeSteps: readonly (readonly [string, (projectId: string) => void])[] = [
  ["active references", clearActiveRefsOfProject],
  ["register feed", purgeRegisterFeedOfProject],
  ["playlist", purgePlaylistOfProject],
  ["presentations", purgePresentationsOfProject],
  ["runtime edit session", clearRuntimeEditSessionOfProject],
  ["workstation layout", forgetWorkstationLayout],
  ["project keys", removeProjectStorageKeys],
];

// Each step is guarded on its own: a step that throws must not leave the later stores holding
// the deleted project's data for ever.
export function purgeProjectLocalData(projectId: string): void {
  const id = trimmed(projectId);
  if (!id) return;
  for (const [name, step] of projectPurgeSteps) {
    try {
      step(id);
    } catch (error) {
      console.error(`Could not clear the ${name} of a deleted project`, error);
    }
  }
}

export async function deleteProject(projectId: string | null | undefined): Promise<void> {
  const id = requireProjectId(projectId);
  const session = readActiveSession();
  await invoke<null>("delete_project_transaction", { projectId: id });
  purgeProjectLocalData(id);
  if (session?.projectId === id) clearPlaybackClock();
}

