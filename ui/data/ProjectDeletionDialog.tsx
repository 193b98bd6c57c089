import { useI18n } from "../i18n";
import { ConfirmDialog } from "../workflows/ConfirmDialog";

// The one confirmation shown before a project is deleted, wherever the coach deletes it.
export function ProjectDeletionDialog({ onConfirm, onCancel }: { onConfirm: () => void; onCancel: () => void }) {
  const { t } = useI18n();
  return (
    <ConfirmDialog
      title={t("deleteConfirm.project")}
      body={t("deleteConfirm.actionCannotBeUndone")}
      confirmLabel={t("confirm.yes")}
      cancelLabel={t("confirm.no")}
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}
