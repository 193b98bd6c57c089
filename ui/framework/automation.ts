import { invoke } from "./invoke";
import { currentIpc } from "./transport";

// End-to-end tests drive the real program through WebDriver. Only when the program runs with
// automation switched on do scripts reach the client and the page functions registered here.
export interface KorviAutomation {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  registry: Record<string, unknown>;
}

declare global {
  interface Window {
    __korviAutomation?: KorviAutomation;
  }
}

function automationObject(): KorviAutomation | undefined {
  const ipc = currentIpc();
  if (!ipc?.automation) return undefined;
  if (!window.__korviAutomation) {
    window.__korviAutomation = { invoke: (name, args) => invoke(name, args ?? {}), registry: {} };
  }
  return window.__korviAutomation;
}

// Makes a page function reachable from end-to-end tests (does nothing outside automation).
export function registerForAutomation(name: string, value: unknown): void {
  const automation = automationObject();
  if (automation) automation.registry[name] = value;
}

export function installAutomation(): void {
  automationObject();
}
