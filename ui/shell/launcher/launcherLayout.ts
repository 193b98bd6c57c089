import { measureFromRects, type LauncherLayoutMeasurement } from "./launcherSizing";

const layoutWaitLimitMs = 120;

// Resolves after two animation frames, or after 120 ms when frames do not come (a hidden window
// may not paint).
export function waitForLauncherLayout(): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(finish, layoutWaitLimitMs);
    if (typeof requestAnimationFrame === "function") {
      requestAnimationFrame(() => requestAnimationFrame(finish));
    }
  });
}

// The frame's own section and footer are the page's first ones.
export function measureLauncherLayout(): LauncherLayoutMeasurement | null {
  const section = document.querySelector("section");
  const footer = document.querySelector("footer");
  if (!section || !footer) return null;
  const rect = footer.getBoundingClientRect();
  return measureFromRects(section.scrollHeight, { top: rect.top, bottom: rect.bottom }, window.innerHeight);
}
