import type { Monitor } from "../../framework";
import { clamp, scaleOf } from "../windows/geometry";

export const workspaceMinimumWidth = 1100;
export const workspaceMinimumHeight = 760;
const workspaceWidthCap = 1600;
const workspaceHeightCap = 900;
const workspaceMaximumWidthShare = 0.65;
const workspaceMaximumHeightShare = 0.6;
const workspaceStartWidthShare = 0.62;
const workspaceStartHeightShare = 0.56;
const footerClearance = 48;

export const compactLauncherSize = { width: 560, height: 540 } as const;

// Logical pixels.
export interface WorkspaceSizing {
  startWidth: number;
  startHeight: number;
  maxWidth: number;
  maxHeight: number;
}

// CSS pixels of the page, read once the layout has settled.
export interface LauncherLayoutMeasurement {
  contentHeight: number;
  footerBottom: number;
  footerTop: number;
  requiredHeight: number;
  windowHeight: number;
}

// From the work area of the primary monitor (physical pixels).
export function computeWorkspaceSizing(monitor: Monitor): WorkspaceSizing {
  const scale = scaleOf(monitor);
  const width = monitor.workArea.size.width / scale;
  const height = monitor.workArea.size.height / scale;
  const maxWidth = Math.max(workspaceMinimumWidth, Math.min(workspaceWidthCap, workspaceMaximumWidthShare * width));
  const maxHeight = Math.max(workspaceMinimumHeight, Math.min(workspaceHeightCap, workspaceMaximumHeightShare * height));
  return {
    startWidth: Math.round(clamp(workspaceStartWidthShare * width, workspaceMinimumWidth, maxWidth)),
    startHeight: Math.round(clamp(workspaceStartHeightShare * height, workspaceMinimumHeight, maxHeight)),
    maxWidth,
    maxHeight,
  };
}

export function measureFromRects(sectionScrollHeight: number, footer: { top: number; bottom: number }, windowHeight: number): LauncherLayoutMeasurement {
  return {
    contentHeight: Math.ceil(Math.max(sectionScrollHeight, footer.bottom)),
    footerBottom: Math.ceil(footer.bottom),
    footerTop: Math.floor(footer.top),
    requiredHeight: Math.ceil(footer.bottom + footerClearance),
    windowHeight,
  };
}

// The height that keeps the footer clear of the window's bottom edge; never below the start height.
export function fitWorkspaceHeight(sizing: WorkspaceSizing, measurement: LauncherLayoutMeasurement | null): number {
  if (!measurement) return sizing.startHeight;
  return Math.round(Math.max(sizing.startHeight, clamp(measurement.requiredHeight, workspaceMinimumHeight, sizing.maxHeight)));
}
