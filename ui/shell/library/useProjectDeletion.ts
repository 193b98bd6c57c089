import { useCallback, useRef, useState } from "react";
import { deleteProject, type Project } from "../../data/projects";
import { useI18n } from "../../i18n";
import { userFacingErrorMessage } from "../../live-tagging/userFacingErrorMessage";

export interface ProjectDeletion {
  // The project whose confirmation is shown.
  waiting: Project | null;
  // The project whose deletion runs.
  deletingId: string | null;
  request(project: Project): void;
  cancel(): void;
  confirm(): Promise<void>;
}

// Confirmation and deletion of one project at a time. The dialog stays up until the call ends;
// a second Yes meanwhile would delete again, so it does nothing while one runs.
export function useProjectDeletion(
  onDeleted: (projectId: string) => void,
  setError: (message: string | null) => void,
): ProjectDeletion {
  const { t } = useI18n();
  const [waiting, setWaiting] = useState<Project | null>(null);
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const running = useRef(false);

  const request = useCallback((project: Project) => {
    if (!running.current) setWaiting(project);
  }, []);

  const cancel = useCallback(() => {
    if (!running.current) setWaiting(null);
  }, []);

  const confirm = useCallback(async () => {
    if (!waiting || running.current) return;
    running.current = true;
    const { id } = waiting;
    setDeletingId(id);
    setError(null);
    try {
      await deleteProject(id);
      onDeleted(id);
    } catch (error) {
      setError(userFacingErrorMessage(error, t("errors.deleteProject")));
    } finally {
      running.current = false;
      setDeletingId(null);
      setWaiting(null);
    }
  }, [waiting, onDeleted, setError, t]);

  return { waiting, deletingId, request, cancel, confirm };
}
