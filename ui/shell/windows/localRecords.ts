// Local storage shared by every window. No access throws: readers answer their defaults on a
// failure, and writers answer whether the value was stored, because every window's records share
// one small quota and a store that keeps the user's work must know when a write was refused.

export function readText(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeText(key: string, value: string): boolean {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch {
    // Blocked storage or a full quota: the record keeps its previous value.
    return false;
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

// A value that cannot be serialised (a cycle, a BigInt) is not stored either.
export function writeJson(key: string, value: unknown): boolean {
  let text: string | undefined;
  try {
    text = JSON.stringify(value);
  } catch {
    return false;
  }
  if (text === undefined) return false;
  return writeText(key, text);
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Record times: ISO-8601 UTC with milliseconds.
export function nowIso(): string {
  return new Date().toISOString();
}

export const epochIso = new Date(0).toISOString();
