import { useI18n } from "../i18n";
import { ConfirmDialog } from "./ConfirmDialog";

export interface DeleteItemsDialogProps {
  onConfirm: () => void;
  onCancel: () => void;
}

export function DeleteItemsDialog({ onConfirm, onCancel }: DeleteItemsDialogProps) {
  const { t } = useI18n();
  return (
    <ConfirmDialog
      title={t("builderInspector.deleteSelectedItems")}
      body={t("builderInspector.actionCannotBeUndone")}
      confirmLabel={t("builderInspector.yes")}
      cancelLabel={t("builderInspector.no")}
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}
