// A button's caption is one line. New buttons are 100 x 20 at 13 px, where a name with its hotkey
// ("DRIVE (G)") came out cut as "DRIVE (…": a caption that does not fit is drawn smaller, down to
// a floor, and only a caption too long even then keeps its ellipsis.

export const smallestCaptionFontSize = 8;

// The font size at which a caption measured `contentWidth` wide at `fontSize` fits into
// `availableWidth`, in half pixels; the given size when it fits or nothing could be measured.
export function fittedFontSize(fontSize: number, contentWidth: number, availableWidth: number): number {
  if (!(fontSize > 0) || !(contentWidth > 0) || !(availableWidth > 0) || contentWidth <= availableWidth + 0.01) return fontSize;
  // Text widens with its size (letter spacing is in em too); a little room is kept for rounding.
  const fitted = Math.floor(((fontSize * availableWidth) / contentWidth) * 0.97 * 2) / 2;
  return Math.min(fontSize, Math.max(smallestCaptionFontSize, fitted));
}
