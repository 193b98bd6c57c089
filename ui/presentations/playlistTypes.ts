// The records of the playlist: the ordered clips the user works with, one playlist per project.

export interface PlaylistClip {
  clipId: string;
  registerId: string;
  projectId: string | null;
  workflowId: string | null;
  videoPath: string | null;
  timestampSeconds: number;
  clipStartSeconds: number;
  clipEndSeconds: number;
  // Always clipEndSeconds - clipStartSeconds; a stored value is never trusted.
  durationSeconds: number;
  categoryName: string | null;
  categoryColor: string | null;
  descriptorNames: string[];
  // A hidden clip is skipped by presentation playback but still exported.
  isVisible: boolean;
  // Position in the playlist, counted from 1.
  orderIndex: number;
  addedAt: string;
  clipName: string;
  // One of the five clip colour ids of the register feed.
  clipColor: string;
  notes: string;
}

export interface PlaylistSnapshot {
  clips: PlaylistClip[];
  updatedAt: string;
}

// Every field optional; null counts as absent.
export interface PlaylistClipPatch {
  clipName?: string | null;
  clipColor?: string | null;
  notes?: string | null;
  descriptorNames?: string[] | null;
  isVisible?: boolean | null;
  clipStartSeconds?: number | null;
  clipEndSeconds?: number | null;
}

// The project id tells receivers whose playlist it is (null: the shared copy alone), so a window
// of one game never takes another game's clips.
export interface PlaylistSnapshotMessage {
  type: "playlist:snapshot";
  snapshot: PlaylistSnapshot;
  projectId: string | null;
}
