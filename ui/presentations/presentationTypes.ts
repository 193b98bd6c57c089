import type { PlaylistClip } from "./playlistTypes";

// Title-card layers live in a space of 640 x 360 units that every renderer scales to its surface.
export const titleCardLayerSpace = { width: 640, height: 360 } as const;

interface TitleCardLayerBase {
  id: string;
  // Top-left corner; rotation (degrees) turns the layer about its centre.
  x: number;
  y: number;
  width: number;
  height: number;
  rotation: number;
  opacity: number;
  zIndex: number;
}

export interface TitleCardImageLayer extends TitleCardLayerBase {
  type: "image";
  // The image as a data URL.
  src: string;
}

export type TitleCardTextAlign = "left" | "right" | "center";

export interface TitleCardTextLayer extends TitleCardLayerBase {
  type: "text";
  text: string;
  fontSize: number;
  fontFamily: string;
  color: string;
  align: TitleCardTextAlign;
}

export type TitleCardLayer = TitleCardImageLayer | TitleCardTextLayer;

// A title card is stored inside one list's items; where it plays in the whole presentation is its
// structureOrderIndex, which shares one numbering with the lists' orderIndex.
export interface PresentationTitleCard {
  type: "title_card";
  id: string;
  listId: string;
  orderIndex: number;
  placement: "structure";
  structureOrderIndex: number;
  name: string;
  durationMs: number;
  backgroundColor: string;
  backgroundImage: string | null;
  layers: TitleCardLayer[];
}

export interface PresentationClipItem {
  type: "clip";
  id: string;
  listId: string;
  clipId: string;
  orderIndex: number;
}

export type PresentationItem = PresentationClipItem | PresentationTitleCard;

export interface PresentationList {
  listId: string;
  presentationId: string;
  name: string;
  orderIndex: number;
  // Derived from items: the clipId of every clip item, in item order.
  clipIds: string[];
  items: PresentationItem[];
}

export interface Presentation {
  presentationId: string;
  name: string;
  projectId: string | null;
  storageLocation: string;
  // The pool: one clip per clipId.
  clips: PlaylistClip[];
  lists: PresentationList[];
  activeListId: string | null;
  createdAt: string;
  updatedAt: string;
}

export interface PresentationsSnapshot {
  // Newest updatedAt first.
  presentations: Presentation[];
  updatedAt: string;
}

export interface ActivePresentationRef {
  presentationId: string;
  projectId: string | null;
}

export interface PresentationsSnapshotMessage {
  type: "presentations:snapshot";
  snapshot: PresentationsSnapshot;
}

export type PresentationPlaybackMessage =
  | { type: "presentation-playback:title-card"; titleCard: PresentationTitleCard; requestedAt: string }
  | { type: "presentation-playback:clear-title-card"; requestedAt: string };

export interface CreatePresentationInput {
  name: string;
  projectId?: string | null;
  clips?: PlaylistClip[];
  storageLocation?: string | null;
}

export type TitleCardPlacement = "structure" | "library" | (string & {});

export interface TitleCardInsertOptions {
  afterClipId?: string | null;
  insertAt?: "start" | "end";
  placement?: TitleCardPlacement;
}

// Merged over a pool clip; clipId is always kept.
export type PresentationClipPatch = Partial<Omit<PlaylistClip, "clipId">>;

// Overlaid on a card's fields; id, listId and orderIndex are always kept.
export type TitleCardPatch = Partial<Omit<PresentationTitleCard, "type">>;
