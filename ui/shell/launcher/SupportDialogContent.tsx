import { appBuildInfo } from "../support/appBuildInfo";
import { LauncherCard } from "./LauncherCard";
import type { LauncherCopy } from "./launcherCopy";

export function SupportDialogContent({ copy }: { copy: Readonly<LauncherCopy> }) {
  return (
    <div className="launcher-cards launcher-cards--three">
      <LauncherCard title={copy.documentation}>
        <p className="launcher-card__text">{copy.supportPlaceholder}</p>
      </LauncherCard>
      <LauncherCard title={copy.contactSupport}>
        <p className="launcher-card__text launcher-card__text--line">{appBuildInfo.supportEmail}</p>
      </LauncherCard>
      <LauncherCard title={copy.supportCenter}>
        <p className="launcher-card__text">{copy.supportPlaceholder}</p>
      </LauncherCard>
    </div>
  );
}
