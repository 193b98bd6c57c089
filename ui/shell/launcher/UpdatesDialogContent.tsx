import { LabelValueRow } from "../../data/LabelValueRow";
import { appBuildInfo } from "../support/appBuildInfo";
import { LauncherCard } from "./LauncherCard";
import type { LauncherCopy } from "./launcherCopy";

export function UpdatesDialogContent({ copy }: { copy: Readonly<LauncherCopy> }) {
  return (
    <div className="launcher-cards launcher-cards--two">
      <LauncherCard title={copy.updates}>
        <LabelValueRow label={copy.version} value={appBuildInfo.version} />
      </LauncherCard>
      <LauncherCard title={copy.supportCenter}>
        <p className="launcher-card__text">{copy.supportPlaceholder}</p>
      </LauncherCard>
    </div>
  );
}
