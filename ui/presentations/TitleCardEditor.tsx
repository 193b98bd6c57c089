import type Konva from "konva";
import { useEffect, useRef, useState, type ChangeEvent, type SyntheticEvent } from "react";
import { createPortal } from "react-dom";
import { Image as KonvaImage, Layer, Rect, Stage, Text, Transformer } from "react-konva";
import { useI18n } from "../i18n";
import type { PresentationTitleCard, TitleCardImageLayer, TitleCardLayer, TitleCardTextLayer } from "./presentationTypes";
import {
  cardToSave,
  type DurationEdit,
  foldTransform,
  fontSizeFromField,
  layersInZOrder,
  leaveDuration,
  maxTitleCardSeconds,
  minFontSize,
  minTitleCardSeconds,
  movedLayer,
  newImageLayers,
  newTextLayer,
  normalizeTitleCardForEditing,
  readAllAsDataUrls,
  readFileAsDataUrl,
  replaceLayer,
  stepDuration,
  titleCardHeight,
  titleCardSeconds,
  titleCardWidth,
  typeDuration,
} from "./titleCardEditorRules";
import "./TitleCardEditor.css";

export interface TitleCardEditorProps {
  titleCard: PresentationTitleCard;
  onClose: () => void;
  // Answers whether the card was stored; the editor stays open with its work when it was not.
  onSave: (card: PresentationTitleCard) => boolean;
}

interface EditorState {
  cardId: string;
  card: PresentationTitleCard;
  durationText: string;
  selectedLayerId: string | null;
  // The font size as typed, while its field is in use: a half-typed number must not jump.
  fontSizeDraft: { layerId: string; text: string } | null;
  notSaved: boolean;
}

function editorStateFor(titleCard: PresentationTitleCard): EditorState {
  const card = normalizeTitleCardForEditing(titleCard);
  return {
    cardId: titleCard.id,
    card,
    durationText: String(titleCardSeconds(card)),
    selectedLayerId: card.layers[0]?.id ?? null,
    fontSizeDraft: null,
    notSaved: false,
  };
}

// The playlist window below reacts to pointer presses (drags) and double-clicks; the editor keeps them.
function keepFromPage(event: SyntheticEvent): void {
  event.stopPropagation();
}

function useLoadedImage(src: string): HTMLImageElement | null {
  const [loaded, setLoaded] = useState<HTMLImageElement | null>(null);
  useEffect(() => {
    let current = true;
    setLoaded(null);
    const image = new window.Image();
    image.onload = () => {
      if (current) setLoaded(image);
    };
    image.onerror = () => {
      if (current) setLoaded(null);
    };
    image.src = src;
    return () => {
      current = false;
    };
  }, [src]);
  return loaded;
}

interface LayerShapeProps<L extends TitleCardLayer> {
  layer: L;
  onSelect: (id: string) => void;
  onChange: (layer: TitleCardLayer) => void;
  shapeRef: (id: string, node: Konva.Node | null) => void;
}

// Shapes turn about their centre, as on every other surface that draws a card.
function shapeFrame(layer: TitleCardLayer) {
  return {
    x: layer.x + layer.width / 2,
    y: layer.y + layer.height / 2,
    width: layer.width,
    height: layer.height,
    offsetX: layer.width / 2,
    offsetY: layer.height / 2,
    rotation: Number.isFinite(layer.rotation) ? layer.rotation : 0,
    opacity: Number.isFinite(layer.opacity) ? layer.opacity : 1,
  };
}

function shapeHandlers<L extends TitleCardLayer>({ layer, onSelect, onChange }: LayerShapeProps<L>) {
  return {
    draggable: true,
    onClick: () => onSelect(layer.id),
    onTap: () => onSelect(layer.id),
    onDragEnd: (event: Konva.KonvaEventObject<DragEvent>) => {
      onChange(movedLayer(layer, event.target.x(), event.target.y()));
    },
    onTransformEnd: (event: Konva.KonvaEventObject<Event>) => {
      const node = event.target;
      const folded = foldTransform(layer, {
        centerX: node.x(),
        centerY: node.y(),
        scaleX: node.scaleX(),
        scaleY: node.scaleY(),
        rotation: node.rotation(),
      });
      node.scaleX(1);
      node.scaleY(1);
      node.width(folded.width);
      node.height(folded.height);
      node.offsetX(folded.width / 2);
      node.offsetY(folded.height / 2);
      onChange(folded);
    },
  };
}

function TitleCardImageLayer(props: LayerShapeProps<TitleCardImageLayer>) {
  const image = useLoadedImage(props.layer.src);
  if (image === null) return null;
  return (
    <KonvaImage
      ref={(node) => props.shapeRef(props.layer.id, node)}
      name={`layer-${props.layer.id}`}
      image={image}
      {...shapeFrame(props.layer)}
      {...shapeHandlers(props)}
    />
  );
}

function TitleCardTextLayer(props: LayerShapeProps<TitleCardTextLayer>) {
  const { layer } = props;
  return (
    <Text
      ref={(node) => props.shapeRef(layer.id, node)}
      name={`layer-${layer.id}`}
      text={layer.text}
      fontFamily={layer.fontFamily}
      fontSize={layer.fontSize}
      fill={layer.color}
      align={layer.align ?? "center"}
      verticalAlign="middle"
      wrap="word"
      {...shapeFrame(layer)}
      {...shapeHandlers(props)}
    />
  );
}

export function TitleCardEditor({ titleCard, onClose, onSave }: TitleCardEditorProps) {
  const { t } = useI18n();
  const [state, setState] = useState<EditorState>(() => editorStateFor(titleCard));
  // Only another card starts over: the same card given again (a re-render, another window
  // storing the presentation) keeps the work in progress.
  let view = state;
  if (state.cardId !== titleCard.id) {
    view = editorStateFor(titleCard);
    setState(view);
  }
  const { card, durationText, selectedLayerId } = view;
  const cardIdRef = useRef(titleCard.id);
  cardIdRef.current = titleCard.id;
  const fileInputRef = useRef<HTMLInputElement>(null);
  const transformerRef = useRef<Konva.Transformer>(null);
  const shapes = useRef(new Map<string, Konva.Node>());

  const update = (change: (current: EditorState) => Partial<EditorState>) =>
    setState((current) => ({ ...current, ...change(current) }));
  const shapeRef = (id: string, node: Konva.Node | null) => {
    if (node) shapes.current.set(id, node);
    else shapes.current.delete(id);
  };

  const selectedLayer = card.layers.find((layer) => layer.id === selectedLayerId) ?? null;

  // The frame follows the selected shape; an image that has not loaded has no shape to frame.
  useEffect(() => {
    const transformer = transformerRef.current;
    if (!transformer) return;
    const node = selectedLayerId ? shapes.current.get(selectedLayerId) : undefined;
    transformer.nodes(node ? [node] : []);
    transformer.getLayer()?.batchDraw();
  });

  const takeDuration = ({ card: edited, text }: DurationEdit): Partial<EditorState> => ({ card: edited, durationText: text });
  const setDuration = (seconds: number) => update((current) => takeDuration(stepDuration(current.card, seconds)));
  const changeLayer = (layer: TitleCardLayer) => update((current) => ({ card: replaceLayer(current.card, layer) }));

  const uploadImages = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const files = [...(input.files ?? [])];
    // The same files may be chosen again later.
    input.value = "";
    if (files.length === 0) return;
    const cardId = cardIdRef.current;
    const sources = await readAllAsDataUrls(files, readFileAsDataUrl);
    if (sources === null || cardIdRef.current !== cardId) return;
    setState((current) => {
      if (current.cardId !== cardId) return current;
      const added = newImageLayers(current.card.layers.length, sources);
      return {
        ...current,
        card: { ...current.card, layers: [...current.card.layers, ...added] },
        selectedLayerId: added[0]?.id ?? current.selectedLayerId,
      };
    });
  };

  const addText = () =>
    update((current) => {
      const layer = newTextLayer(current.card.layers.length);
      return { card: { ...current.card, layers: [...current.card.layers, layer] }, selectedLayerId: layer.id };
    });

  const save = () => {
    const edited = cardToSave(view.card, view.durationText);
    const stored = onSave(edited);
    if (!stored) update(() => ({ notSaved: true }));
  };

  const deselectOnBackground = (event: Konva.KonvaEventObject<MouseEvent | TouchEvent>) => {
    const target = event.target;
    if (target === target.getStage() || target.name() === "title-card-background") {
      update(() => ({ selectedLayerId: null }));
    }
  };

  const seconds = titleCardSeconds(card);
  return createPortal(
    <div
      className="title-card-editor-backdrop"
      onPointerDown={keepFromPage}
      onMouseDown={keepFromPage}
      onDoubleClick={keepFromPage}
      onClick={keepFromPage}
    >
      <div className="title-card-editor" role="dialog" aria-modal="true" aria-labelledby="title-card-editor-heading">
        <header className="title-card-editor-header">
          <div>
            <div className="title-card-editor-label">{t("presentation.titleCard")}</div>
            <h2 id="title-card-editor-heading">{t("presentation.titleCardEditor")}</h2>
          </div>
          <button type="button" className="title-card-editor-close" aria-label={t("common.close")} onClick={onClose}>
            ×
          </button>
        </header>
        <div className="title-card-editor-body">
          <div className="title-card-editor-controls">
            <div className="title-card-editor-field">
              <span className="title-card-editor-field-label">{t("common.duration")}</span>
              <div className="title-card-editor-duration">
                <button type="button" onClick={() => setDuration(seconds - 1)}>
                  -1
                </button>
                <input
                  type="number"
                  aria-label={t("common.duration")}
                  min={minTitleCardSeconds}
                  max={maxTitleCardSeconds}
                  step={1}
                  value={durationText}
                  onChange={(event) => {
                    const text = event.currentTarget.value;
                    update((current) => takeDuration(typeDuration(current.card, text)));
                  }}
                  onBlur={() => update((current) => takeDuration(leaveDuration(current.card, current.durationText)))}
                />
                <button type="button" onClick={() => setDuration(seconds + 1)}>
                  +1
                </button>
              </div>
              <div className="title-card-editor-presets">
                {[3, 5, 10].map((preset) => (
                  <button key={preset} type="button" onClick={() => setDuration(preset)}>
                    {`${preset}s`}
                  </button>
                ))}
              </div>
            </div>
            <label className="title-card-editor-field">
              <span className="title-card-editor-field-label">{t("presentation.backgroundColor")}</span>
              <input
                type="color"
                value={card.backgroundColor}
                onChange={(event) => {
                  const color = event.currentTarget.value;
                  update((current) => ({ card: { ...current.card, backgroundColor: color } }));
                }}
              />
            </label>
            <button type="button" className="title-card-editor-action" onClick={() => fileInputRef.current?.click()}>
              {t("presentation.uploadImage")}
            </button>
            <input
              ref={fileInputRef}
              className="title-card-editor-file"
              type="file"
              accept="image/*"
              multiple
              data-testid="title-card-image-input"
              onChange={(event) => void uploadImages(event)}
            />
            <button type="button" className="title-card-editor-action" onClick={addText}>
              {t("presentation.addText")}
            </button>
            {selectedLayer?.type === "text" && (
              <>
                <label className="title-card-editor-field">
                  <span className="title-card-editor-field-label">{t("presentation.textContent")}</span>
                  <textarea
                    rows={3}
                    value={selectedLayer.text}
                    onChange={(event) => changeLayer({ ...selectedLayer, text: event.currentTarget.value })}
                  />
                </label>
                <label className="title-card-editor-field">
                  <span className="title-card-editor-field-label">{t("builderInspector.fontSize")}</span>
                  <input
                    type="number"
                    min={minFontSize}
                    value={
                      view.fontSizeDraft?.layerId === selectedLayer.id ? view.fontSizeDraft.text : selectedLayer.fontSize
                    }
                    onChange={(event) => {
                      const text = event.currentTarget.value;
                      update((current) => ({
                        card: replaceLayer(current.card, fontSizeFromField(selectedLayer, text)),
                        fontSizeDraft: { layerId: selectedLayer.id, text },
                      }));
                    }}
                    onBlur={() => update(() => ({ fontSizeDraft: null }))}
                  />
                </label>
                <label className="title-card-editor-field">
                  <span className="title-card-editor-field-label">{t("builderInspector.color")}</span>
                  <input
                    type="color"
                    value={selectedLayer.color}
                    onChange={(event) => changeLayer({ ...selectedLayer, color: event.currentTarget.value })}
                  />
                </label>
              </>
            )}
          </div>
          <div className="title-card-editor-canvas" data-testid="title-card-canvas" data-selected-layer={selectedLayerId ?? ""}>
            <Stage
              width={titleCardWidth}
              height={titleCardHeight}
              onMouseDown={deselectOnBackground}
              onTouchStart={deselectOnBackground}
            >
              <Layer>
                <Rect
                  name="title-card-background"
                  x={0}
                  y={0}
                  width={titleCardWidth}
                  height={titleCardHeight}
                  fill={card.backgroundColor}
                />
                {layersInZOrder(card.layers).map((layer) =>
                  layer.type === "image" ? (
                    <TitleCardImageLayer
                      key={layer.id}
                      layer={layer}
                      onSelect={(id) => update(() => ({ selectedLayerId: id }))}
                      onChange={changeLayer}
                      shapeRef={shapeRef}
                    />
                  ) : (
                    <TitleCardTextLayer
                      key={layer.id}
                      layer={layer}
                      onSelect={(id) => update(() => ({ selectedLayerId: id }))}
                      onChange={changeLayer}
                      shapeRef={shapeRef}
                    />
                  ),
                )}
                <Transformer ref={transformerRef} rotationSnaps={[]} keepRatio />
              </Layer>
            </Stage>
          </div>
        </div>
        {view.notSaved && (
          <p className="title-card-editor-error" role="alert">
            {t("presentation.titleCardNotSaved")}
          </p>
        )}
        <footer className="title-card-editor-footer">
          <button type="button" onClick={onClose}>
            {t("common.cancel")}
          </button>
          <button type="button" className="title-card-editor-save" onClick={save}>
            {t("common.save")}
          </button>
        </footer>
      </div>
    </div>,
    document.body,
  );
}
