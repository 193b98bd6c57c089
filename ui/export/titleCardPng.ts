import { layoutTitleCard, parseExportResolution, type TitleCardDesign, type TitleCardLayout } from "./titleCardLayout";

export const titleCardErrors = {
  canvas: "Could not create title card render canvas.",
  image: "Could not load a title card image layer.",
} as const;

function loadImage(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(titleCardErrors.image));
    image.src = src;
  });
}

async function drawLayout(context: CanvasRenderingContext2D, layout: TitleCardLayout): Promise<void> {
  context.fillStyle = layout.backgroundColor;
  context.fillRect(0, 0, layout.width, layout.height);
  if (layout.backgroundImage) {
    context.drawImage(await loadImage(layout.backgroundImage), 0, 0, layout.width, layout.height);
  }
  for (const layer of layout.layers) {
    // Images load before the layer's transform is set, so the state is saved and restored around
    // drawing only.
    const image = layer.kind === "image" ? await loadImage(layer.src) : null;
    context.save();
    context.globalAlpha = layer.alpha;
    context.translate(layer.centerX, layer.centerY);
    context.rotate(layer.rotationRadians);
    if (layer.kind === "image" && image) {
      context.drawImage(image, -layer.boxWidth / 2, -layer.boxHeight / 2, layer.boxWidth, layer.boxHeight);
    } else if (layer.kind === "text") {
      context.fillStyle = layer.color;
      context.font = layer.font;
      context.textAlign = layer.align;
      context.textBaseline = "middle";
      for (const line of layer.lines) context.fillText(line.text, line.x, line.y, layer.maxWidth);
    }
    context.restore();
  }
  if (layout.name) {
    context.fillStyle = layout.name.color;
    context.font = layout.name.font;
    context.textAlign = "center";
    context.textBaseline = "middle";
    context.fillText(layout.name.text, layout.name.x, layout.name.y, layout.name.maxWidth);
  }
}

// Draws a card at the export resolution and answers it as a PNG data URL.
export async function renderTitleCardPng(
  card: TitleCardDesign & { name?: string | null },
  settings: { resolution?: unknown },
): Promise<string> {
  const size = parseExportResolution(settings);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error(titleCardErrors.canvas);
  await drawLayout(context, layoutTitleCard(card, card.name ?? "", size));
  return canvas.toDataURL("image/png");
}
