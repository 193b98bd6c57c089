// Local-storage key names that the shell shares between its windows.
export const storageKeys = {
  theme: "korvi.theme",
  themeExplicit: "korvi.theme.explicit",
  language: "korvi.language",
  windowLayout: {
    workstationByProject: "korvi.workstation.windowLayout.byProject.v1",
    presentation: "korvi.presentation.windowLayout.v1",
    clipEditor: "korvi.clipEditor.windowLayout.v1",
    presentationMode: "korvi.presentationMode.windowLayout.v1",
    videoExportSettings: "korvi.videoExportSettings.windowLayout.v1",
  },
} as const;
