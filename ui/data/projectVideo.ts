import { dialog } from "../framework";
import { translate } from "../i18n";

// A project's video as the pages hold it and the video window takes it.
export interface ProjectVideo {
  path: string;
  filename: string;
}

// The part after the last separator of either system; a path without one is its own name.
export function fileNameOfPickedPath(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut < 0 ? path : path.slice(cut + 1);
}

export const projectVideoExtensions = ["mp4", "mov", "webm"] as const;

// One file in the native open dialog; null when the user cancelled.
export async function pickProjectVideo(): Promise<ProjectVideo | null> {
  const picked = await dialog.open({
    multiple: false,
    directory: false,
    title: translate("dialogs.selectBasketballVideo"),
    filters: [{ name: "Video", extensions: [...projectVideoExtensions] }],
  });
  if (picked === null) return null;
  if (Array.isArray(picked)) throw new Error(translate("dialogs.selectOneVideoFile"));
  return { path: picked, filename: fileNameOfPickedPath(picked) };
}
