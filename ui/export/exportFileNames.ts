// Output file names: the names offered in the export dialogs, the check of a typed name, and the
// name the native side will write for a requested one.

const forbiddenCharacters = new Set(["<", ">", ":", '"', "/", "\\", "|", "?", "*"]);

function isForbidden(character: string): boolean {
  return character < "\u0020" || forbiddenCharacters.has(character);
}

function safeFileName(text: string, fallback: string): string {
  const replaced = Array.from(text, (character) => (isForbidden(character) ? "_" : character)).join("");
  const trimmed = replaced.trim().replace(/[. ]+$/, "");
  return `${trimmed || fallback}.mp4`;
}

export function clipExportFileName(clip: { clipName?: string | null }): string {
  return safeFileName((clip.clipName ?? "").trim(), "clip");
}

export function listExportFileName(list: { name?: string | null }): string {
  return safeFileName(list.name ?? "", "list");
}

export function presentationExportFileName(presentation: { name?: string | null }): string {
  return safeFileName(presentation.name ?? "", "presentation");
}

export const fileNameErrors = {
  empty: "Enter a file name.",
  characters: 'File name cannot contain < > : " / \\ | ? * characters.',
  trailing: "File name cannot end with a space or dot.",
} as const;

export interface ExportFileNameCheck {
  fileName: string;
  error: string;
}

// Exactly one of the two is non-empty. The texts stay English in every language, like the
// native side's own.
export function validateExportFileName(text: string): ExportFileNameCheck {
  const trimmed = text.trim();
  if (trimmed === "") return { fileName: "", error: fileNameErrors.empty };
  const fileName = /\.mp4$/i.test(trimmed) ? trimmed : `${trimmed}.mp4`;
  const stem = fileName.slice(0, -4).trim();
  if (stem === "") return { fileName: "", error: fileNameErrors.empty };
  if (Array.from(fileName).some(isForbidden)) return { fileName: "", error: fileNameErrors.characters };
  if (/[. ]$/.test(stem)) return { fileName: "", error: fileNameErrors.trailing };
  return { fileName, error: "" };
}

function isNativeForbidden(character: string): boolean {
  const code = character.codePointAt(0) ?? 0;
  return forbiddenCharacters.has(character) || code <= 0x1f || (code >= 0x7f && code <= 0x9f);
}

// The file name the native export writes for a requested output name, so that names can be
// compared as the files they become.
export function nativeExportFileName(outputName: string): string {
  const replaced = Array.from(outputName, (character) => (isNativeForbidden(character) ? "_" : character)).join("");
  const name = replaced.trim().replace(/^\.+|\.+$/g, "") || "clip";
  return /\.mp4$/i.test(name) ? name : `${name}.mp4`;
}
