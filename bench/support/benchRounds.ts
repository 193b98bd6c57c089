import type { Korvi } from "../../tests/e2e/harness/korvi";
import { waitFor } from "../../tests/e2e/harness/processes";

export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// In the page of `main`: resolves once the three workstation windows are visible and `main` is
// minimised. Every way of opening a workstation is measured with this one poll.
export const workstationReadyPoll = `
  const inv = window.__korviAutomation.invoke;
  window.__workstationReady = async (workflowLabel) => {
    for (;;) {
      const labels = await inv("plugin:window|get_all_windows", {});
      const video = labels.find((label) => label.startsWith("video-window-"));
      if (video && labels.includes("register-feed-window") && labels.includes(workflowLabel)) {
        const shown = await Promise.all(
          [video, "register-feed-window", workflowLabel].map((label) => inv("plugin:window|is_visible", { label })),
        );
        if (shown.every(Boolean) && (await inv("plugin:window|is_minimized", { label: "main" }))) return;
      }
      await new Promise((resolve) => setTimeout(resolve, 2));
    }
  };
  return null;`;

// Closes the workstation and waits until `main` is back with its project's Continue button usable,
// so the next round starts from the same place.
export async function resetWorkstation(korvi: Korvi, workflowId: string): Promise<void> {
  await korvi.evaluate(
    "main",
    `const w = window.__korviAutomation.registry.windows;
     await w.closeWorkflowWindow(arguments[0]);
     await w.closeAllVideoWindows();
     await w.closeRegisterFeedWindow();
     await w.showMainWindow();
     return null;`,
    workflowId,
  );
  await waitFor("a closed workstation", async () =>
    korvi.evaluate<boolean>(
      "main",
      `const inv = window.__korviAutomation.invoke;
       const labels = await inv("plugin:window|get_all_windows", {});
       const button = document.querySelector(".project-action-primary");
       return labels.every((label) => label === "main" || label === "launcher") &&
         !(await inv("plugin:window|is_minimized", { label: "main" })) && button !== null && !button.disabled;`,
    ),
  );
}
