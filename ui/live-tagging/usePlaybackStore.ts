import { create } from "zustand";

// The playing video's state in this window; the clip editor and presentation mode read it for
// their own displays.
export interface PlaybackState {
  currentTime: number;
  duration: number;
  isPlaying: boolean;
  playbackRate: number;
}

export interface PlaybackActions {
  setCurrentTime(currentTime: number): void;
  setDuration(duration: number): void;
  setIsPlaying(isPlaying: boolean): void;
  setPlaybackRate(playbackRate: number): void;
  resetPlaybackState(): void;
}

export const initialPlaybackState: PlaybackState = { currentTime: 0, duration: 0, isPlaying: false, playbackRate: 1 };

export const usePlaybackStore = create<PlaybackState & PlaybackActions>()((set) => ({
  ...initialPlaybackState,
  setCurrentTime: (currentTime) => set({ currentTime }),
  setDuration: (duration) => set({ duration }),
  setIsPlaying: (isPlaying) => set({ isPlaying }),
  setPlaybackRate: (playbackRate) => set({ playbackRate }),
  resetPlaybackState: () => set(initialPlaybackState),
}));
