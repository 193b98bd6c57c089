// Parts of an error text that show it comes from code rather than from a situation the user can
// act on. Our framework layer and the pages reach no hosted service, so neither product name is
// listed: an empty word would match every text.
export const technicalErrorWords: readonly string[] = [
  "sql.",
  "permission",
  "permissions",
  "stack",
  "backend",
  "command",
  "plugin",
  "invoke",
  "trace",
];

// The text an error carries, a rejected native command's string or an Error's message.
export function errorText(error: unknown): string | null {
  if (typeof error === "string") {
    return error.trim() || null;
  }
  if (typeof error === "object" && error !== null && "message" in error) {
    const { message } = error as { message: unknown };
    if (typeof message === "string") return message.trim() || null;
  }
  return null;
}

export function userFacingErrorMessage(error: unknown, fallback: string): string {
  const text = errorText(error);
  if (text === null) return fallback;
  const lowered = text.toLowerCase();
  return technicalErrorWords.some((word) => word !== "" && lowered.includes(word)) ? fallback : text;
}
