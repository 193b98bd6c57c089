// The workstation opened for a new project, after the main window has already moved on to the
// project's workspace page: that page shows it as running and shows its failure, which the new
// project page can no longer show.

export type WorkstationLaunch = { status: "running" } | { status: "failed"; error: unknown };

const launches = new Map<string, WorkstationLaunch>();
const listeners = new Set<() => void>();

function announce(): void {
  for (const listener of [...listeners]) listener();
}

export function workstationLaunchOf(projectId: string): WorkstationLaunch | null {
  return launches.get(projectId) ?? null;
}

// Runs the launch's steps; a failure stays until the workspace page takes it.
export async function runWorkstationLaunch(projectId: string, steps: () => Promise<void>): Promise<boolean> {
  launches.set(projectId, { status: "running" });
  announce();
  try {
    await steps();
    launches.delete(projectId);
    announce();
    return true;
  } catch (error) {
    console.error("Could not open the workstation windows:", error);
    launches.set(projectId, { status: "failed", error });
    announce();
    return false;
  }
}

// The failure of the project's last launch, once; nothing while one runs or after a success.
export function takeWorkstationLaunchFailure(projectId: string): { error: unknown } | null {
  const launch = launches.get(projectId);
  if (launch?.status !== "failed") return null;
  launches.delete(projectId);
  return { error: launch.error };
}

export function subscribeWorkstationLaunches(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
