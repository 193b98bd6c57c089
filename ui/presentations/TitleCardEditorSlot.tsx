import type { PresentationTitleCard, TitleCardPatch } from "./presentationTypes";

export interface TitleCardEditorSlotProps {
  card: PresentationTitleCard | null;
  onSave: (card: PresentationTitleCard, patch: TitleCardPatch) => void;
  onClose: () => void;
}

// Where the title-card editor opens over the playlist window while a card is open in it. The
// editor itself is not part of this window yet, so an opened card shows nothing and stores nothing.
export function TitleCardEditorSlot(props: TitleCardEditorSlotProps) {
  void props;
  return null;
}
