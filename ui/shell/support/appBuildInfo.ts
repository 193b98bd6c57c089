import packageInfo from "../../package.json";

export interface AppBuildInfo {
  version: string;
  buildTag: string;
  buildDate: string;
  buildChannel: string;
  supportEmail: string;
}

// The support address is a setting of the build (VITE_KORVI_SUPPORT_EMAIL when the pages are built).
const defaultSupportEmail = "support@quenlow.com";

export const appBuildInfo: AppBuildInfo = {
  version: packageInfo.version,
  buildTag: "v0.5.0-coach-testing-candidate",
  buildDate: "2026-06-06",
  buildChannel: "coach-testing",
  supportEmail: import.meta.env.VITE_KORVI_SUPPORT_EMAIL || defaultSupportEmail,
};
