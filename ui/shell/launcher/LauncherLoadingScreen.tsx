import type { LauncherCopy } from "./launcherCopy";

export function LauncherLoadingScreen({ copy }: { copy: Readonly<LauncherCopy> }) {
  return (
    <section className="launcher-loading" aria-busy="true">
      <p className="launcher-loading__text korvi-data">{copy.checking}</p>
    </section>
  );
}
