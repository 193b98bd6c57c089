import { korviIconUrl } from "../../assets/artwork";

export type LauncherReleaseState = "released" | "coming_later";

export interface LauncherProduct {
  id: string;
  name: string;
  description: string;
  icon: string;
  releaseState: LauncherReleaseState;
  launchPath: string;
}

export const launcherProducts: readonly LauncherProduct[] = [
  {
    id: "korvi",
    name: "KORVI",
    description: "Video Tagging, Clips, Presentations, and Analysis",
    icon: korviIconUrl,
    releaseState: "released",
    launchPath: "/korvi",
  },
];

export function canLaunchProduct(product: LauncherProduct): boolean {
  return product.releaseState === "released" && product.launchPath !== "";
}
