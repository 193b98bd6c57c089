// What a clip review plays: one register's clip, times in seconds of the video.
export interface ClipReviewItem {
  id: string;
  sequence: number;
  categoryName: string | null;
  categoryColor: string | null;
  descriptorNames: string[];
  timestampSeconds: number;
  clipStartSeconds: number;
  clipEndSeconds: number;
}
