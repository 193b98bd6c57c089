// Local storage shared by every window. Every access ignores storage failures (blocked storage,
// quota): readers answer their defaults, writers do nothing.

export function readText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeText(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Ignored: a record that cannot be written is simply not remembered.
  }
}

export function removeKey(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Ignored, like every other storage failure.
  }
}

// A record that cannot be parsed counts as missing.
export function readJson(key: string): unknown {
  const text = readText(key);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function writeJson(key: string, value: unknown): void {
  writeText(key, JSON.stringify(value));
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Record times: ISO-8601 UTC with milliseconds.
export function nowIso(): string {
  return new Date().toISOString();
}

export const epochIso = new Date(0).toISOString();
