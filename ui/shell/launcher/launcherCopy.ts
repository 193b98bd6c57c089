import type { Language } from "../../i18n";

// The launcher's own texts (it also hands them to the recovery panel).
export interface LauncherCopy {
  appTitle: string;
  checking: string;
  close: string;
  contactSupport: string;
  dataFolder: string;
  documentation: string;
  language: string;
  localDataUnavailable: string;
  open: string;
  productUnavailable: string;
  quit: string;
  recoveryBackupAvailable: string;
  recoveryBackupMissing: string;
  recoveryMessage: string;
  recoveryOpenBackupFolder: string;
  recoveryRestoreBackup: string;
  recoveryRestoreFailed: string;
  recoveryRestoreSuccess: string;
  recoveryTitle: string;
  support: string;
  supportCenter: string;
  supportPlaceholder: string;
  korviDescription: string;
  version: string;
  updates: string;
  updatesCenter: string;
}

export const launcherCopy: Readonly<Record<Language, Readonly<LauncherCopy>>> = {
  en: {
    appTitle: "Basketball Intelligence Operating System",
    checking: "Loading workspace...",
    close: "Close",
    contactSupport: "Contact Support",
    dataFolder: "Open Data Folder",
    documentation: "Documentation",
    language: "Language",
    localDataUnavailable: "Local data storage is not available right now.",
    open: "Open",
    productUnavailable: "Available in Future Release",
    quit: "Quit",
    recoveryBackupAvailable: "Your latest safe backup is ready to restore.",
    recoveryBackupMissing: "No safe backup was found.",
    recoveryMessage: "ZANTROVE detected a problem with local data storage.",
    recoveryOpenBackupFolder: "Open Backup Folder",
    recoveryRestoreBackup: "Restore Backup",
    recoveryRestoreFailed: "The backup could not be restored.",
    recoveryRestoreSuccess: "Your latest safe backup was restored.",
    recoveryTitle: "Local Data Recovery",
    support: "Support",
    supportCenter: "Support Center",
    supportPlaceholder: "Support Center placeholder",
    korviDescription: "Video Tagging, Clips, Presentations, and Analysis",
    version: "Version",
    updates: "Updates",
    updatesCenter: "Updates",
  },
  ru: {
    appTitle: "Баскетбольная интеллектуальная система",
    checking: "Загрузка пространства...",
    close: "Закрыть",
    contactSupport: "Связаться с поддержкой",
    dataFolder: "Открыть папку данных",
    documentation: "Документация",
    language: "Язык",
    localDataUnavailable: "Локальное хранилище данных сейчас недоступно.",
    open: "Открыть",
    productUnavailable: "скоро",
    quit: "Выйти",
    recoveryBackupAvailable: "Последняя безопасная резервная копия готова к восстановлению.",
    recoveryBackupMissing: "Безопасная резервная копия не найдена.",
    recoveryMessage: "ZANTROVE обнаружил проблему с локальным хранилищем данных.",
    recoveryOpenBackupFolder: "Открыть папку копий",
    recoveryRestoreBackup: "Восстановить копию",
    recoveryRestoreFailed: "Не удалось восстановить резервную копию.",
    recoveryRestoreSuccess: "Последняя безопасная резервная копия восстановлена.",
    recoveryTitle: "Восстановление данных",
    support: "Поддержка",
    supportCenter: "Центр поддержки",
    supportPlaceholder: "Раздел поддержки",
    korviDescription: "Разметка видео, клипы, презентации и анализ",
    version: "Версия",
    updates: "Обновления",
    updatesCenter: "Обновления",
  },
};

export type LauncherCopyKey = keyof LauncherCopy;

// The key whose text this is, so that a text shown in one language can be shown in the other.
export function launcherCopyKeyOf(copy: Readonly<LauncherCopy>, text: string): LauncherCopyKey | null {
  for (const key of Object.keys(copy) as LauncherCopyKey[]) {
    if (copy[key] === text) return key;
  }
  return null;
}
