import type { ReactNode } from "react";
import { zantroveLogoUrl } from "../../assets/artwork";
import { appBuildInfo } from "../support/appBuildInfo";
import type { LauncherCopy } from "./launcherCopy";
import { launcherPaletteStyle } from "./launcherPalette";
import "./launcher.css";

export interface LauncherFrameProps {
  body: ReactNode;
  compact?: boolean;
  copy: Readonly<LauncherCopy>;
}

// The frame of every launcher screen. The window is sized from its own section and footer,
// which therefore come first in the page.
export function LauncherFrame({ body, compact = false, copy }: LauncherFrameProps) {
  return (
    <main
      data-theme="dark"
      style={launcherPaletteStyle}
      className={`korvi-window launcher-frame ${compact ? "launcher-frame--compact" : "launcher-frame--full"}`}
    >
      <section className="launcher-frame__section">
        {!compact && (
          <header className="launcher-frame__header">
            <div className="launcher-frame__logo">
              <img src={zantroveLogoUrl} alt="ZANTROVE" draggable={false} />
            </div>
            <p className="launcher-frame__tagline korvi-data">ZANTROVE AI Platform</p>
            <h1 className="launcher-frame__title">{copy.appTitle}</h1>
          </header>
        )}
        {body}
        <footer className="launcher-frame__footer">
          <span className="launcher-frame__brand">ZANTROVE AI</span>
          <span className="launcher-frame__rule" aria-hidden="true" />
          <span className="korvi-data">
            {copy.version} {appBuildInfo.version}
          </span>
        </footer>
      </section>
    </main>
  );
}
