export interface SideNavigationItem {
  labelKey: string;
  to: string;
  aliases?: readonly string[];
}

export const homePath = "/korvi";
export const supportPath = "/korvi/support";

export const sideNavigationItems: readonly SideNavigationItem[] = [
  { labelKey: "nav.home", to: homePath },
  { labelKey: "nav.projects", to: "/korvi/projects", aliases: ["/korvi/projects/new"] },
  { labelKey: "nav.workflows", to: "/korvi/workflows", aliases: ["/korvi/dashboard-builder"] },
  { labelKey: "nav.presentations", to: "/korvi/presentations", aliases: ["/korvi/projects/workspace"] },
  { labelKey: "nav.settings", to: "/korvi/settings" },
];
