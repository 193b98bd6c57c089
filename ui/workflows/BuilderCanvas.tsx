import { memo, useEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type PointerEvent, type MouseEvent } from "react";
import { useI18n } from "../i18n";
import { isButtonLocked, isSectionLocked } from "./builderStore";
import {
  buttonCaption,
  buttonCursor,
  buttonOpacity,
  clonePopupPlace,
  itemKey,
  quickActionsPlace,
  resolveButtonImageSource,
  stackLevel,
  stackingRanks,
  textAlignPlacement,
  topLayer,
  type Point,
} from "./canvasLayout";
import { CanvasQuickActions } from "./CanvasQuickActions";
import { ClonePopup } from "./ClonePopup";
import type { DashboardButton, DashboardButtonType, DashboardSection, DashboardTemplate } from "./dashboardRecords";
import { DeleteItemsDialog } from "./DeleteItemsDialog";
import { FittedCaption } from "./FittedCaption";
import "./BuilderCanvas.css";

type Kind = "section" | "button";

export interface BuilderCanvasProps {
  template: DashboardTemplate;
  sections: DashboardSection[];
  buttons: DashboardButton[];
  selectedButtonId: string | null;
  selectedSectionId: string | null;
  onSelectButton: (id: string | null) => void;
  onSelectSection: (id: string | null) => void;
  onMoveButton: (id: string, x: number, y: number) => void;
  onMoveSection: (id: string, x: number, y: number) => void;
  onResizeButton: (id: string, width: number, height: number) => void;
  onResizeSection: (id: string, width: number, height: number) => void;
  onRenameButton: (id: string, name: string) => void;
  onRenameSection: (id: string, name: string) => void;
  onBringButtonToFront: (id: string) => void;
  onBringSectionToFront: (id: string) => void;
  onDuplicateButton: (id: string, count: number) => void;
  onDuplicateSection: (id: string, count: number) => void;
  onDeleteButton: (id: string) => void;
  onDeleteSection: (id: string) => void;
  onToggleButtonLock: (id: string) => void;
  onToggleSectionLock: (id: string) => void;
  onCreateButton: (type: DashboardButtonType, x: number, y: number, sectionId: string | null) => DashboardButton | null;
  // A move or resize began (true) or ended (false).
  onGestureChange?: (active: boolean) => void;
}

interface MoveGesture {
  kind: Kind;
  id: string;
  grabX: number;
  grabY: number;
  moved: boolean;
}

interface ResizeGesture {
  kind: Kind;
  id: string;
  startX: number;
  startY: number;
  startWidth: number;
  startHeight: number;
}

type Popup =
  | { type: "create"; x: number; y: number; sectionId: string | null }
  | { type: "clone"; kind: Kind; id: string; quantity: number }
  | { type: "delete"; kind: Kind; id: string }
  | null;

const sectionHeaderHeight = 36;

function gridBackground(template: DashboardTemplate): CSSProperties {
  if (!template.gridVisible || template.gridSize <= 0) return {};
  const line = "rgba(148,163,184,0.25)";
  return {
    backgroundImage: `linear-gradient(to right, ${line} 1px, transparent 1px), linear-gradient(to bottom, ${line} 1px, transparent 1px)`,
    backgroundSize: `${template.gridSize}px ${template.gridSize}px`,
  };
}

function stop(event: { stopPropagation: () => void }) {
  event.stopPropagation();
}

export function BuilderCanvas(props: BuilderCanvasProps) {
  const { template, sections, buttons, selectedButtonId, selectedSectionId } = props;
  const { t } = useI18n();
  const surfaceRef = useRef<HTMLDivElement>(null);
  const moveRef = useRef<MoveGesture | null>(null);
  const resizeRef = useRef<ResizeGesture | null>(null);
  const [dragged, setDragged] = useState<string | null>(null);
  const [pressedButton, setPressedButton] = useState<string | null>(null);
  const [renamingButton, setRenamingButton] = useState<string | null>(null);
  const [renamingSection, setRenamingSection] = useState<string | null>(null);
  const [popup, setPopup] = useState<Popup>(null);

  const pointOf = (event: { clientX: number; clientY: number }): Point => {
    const rect = surfaceRef.current?.getBoundingClientRect();
    return { x: event.clientX - (rect?.left ?? 0), y: event.clientY - (rect?.top ?? 0) };
  };

  const capture = (event: PointerEvent) => {
    try {
      surfaceRef.current?.setPointerCapture(event.pointerId);
    } catch {
      // A synthetic pointer cannot be captured; the surface still sees its moves.
    }
  };

  const ranks = stackingRanks(sections, buttons);
  const drawnButtons = buttons.filter((button) => !button.isHidden);

  const endGesture = () => {
    const move = moveRef.current;
    if (move || resizeRef.current) props.onGestureChange?.(false);
    if (move?.moved) {
      if (move.kind === "button") props.onBringButtonToFront(move.id);
      else props.onBringSectionToFront(move.id);
    }
    moveRef.current = null;
    resizeRef.current = null;
    setDragged(null);
    setPressedButton(null);
  };

  const onSurfacePointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget || event.button !== 0) return;
    props.onSelectButton(null);
    props.onSelectSection(null);
    setPopup(null);
  };

  const onSurfacePointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const resize = resizeRef.current;
    const point = pointOf(event);
    if (resize) {
      const width = resize.startWidth + (point.x - resize.startX);
      const height = resize.startHeight + (point.y - resize.startY);
      if (resize.kind === "button") props.onResizeButton(resize.id, width, height);
      else props.onResizeSection(resize.id, width, height);
      return;
    }
    const move = moveRef.current;
    if (!move) return;
    move.moved = true;
    if (move.kind === "button") props.onMoveButton(move.id, point.x - move.grabX, point.y - move.grabY);
    else props.onMoveSection(move.id, point.x - move.grabX, point.y - move.grabY);
  };

  const openCreateMenu = (event: MouseEvent, sectionId: string | null) => {
    const point = pointOf(event);
    setPopup({ type: "create", x: point.x, y: point.y, sectionId });
  };

  const onSurfaceContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    if (event.target === event.currentTarget) openCreateMenu(event, null);
  };

  const onSurfaceDoubleClick = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) openCreateMenu(event, null);
  };

  const startMove = (event: PointerEvent, kind: Kind, item: { id: string; x: number; y: number }) => {
    const point = pointOf(event);
    moveRef.current = { kind, id: item.id, grabX: point.x - item.x, grabY: point.y - item.y, moved: false };
    props.onGestureChange?.(true);
    setDragged(itemKey(kind, item.id));
    capture(event);
  };

  const startResize = (event: PointerEvent, kind: Kind, item: { id: string; width: number; height: number }) => {
    stop(event);
    if (event.button !== 0) return;
    const point = pointOf(event);
    resizeRef.current = { kind, id: item.id, startX: point.x, startY: point.y, startWidth: item.width, startHeight: item.height };
    props.onGestureChange?.(true);
    capture(event);
    if (kind === "button") props.onSelectButton(item.id);
    else props.onSelectSection(item.id);
  };

  const onSectionPointerDown = (event: PointerEvent, section: DashboardSection) => {
    stop(event);
    if (event.button !== 0 || section.isCollapsed) return;
    props.onSelectSection(section.id);
    if (!section.lockPosition) startMove(event, "section", section);
  };

  const onButtonPointerDown = (event: PointerEvent, button: DashboardButton) => {
    stop(event);
    if (event.button !== 0 || renamingButton === button.id) return;
    props.onSelectButton(button.id);
    if (button.isLocked || button.lockPosition) return;
    setPressedButton(button.id);
    startMove(event, "button", button);
  };

  // One object for every face, whose methods reach the latest handlers: a move re-draws only the
  // button that moved, not all of them.
  const latest = useRef({ onButtonPointerDown, startResize, props, setRenamingButton });
  latest.current = { onButtonPointerDown, startResize, props, setRenamingButton };
  const [faceEvents] = useState<ButtonFaceEvents>(() => ({
    pointerDown: (event, button) => latest.current.onButtonPointerDown(event, button),
    startResize: (event, button) => latest.current.startResize(event, "button", button),
    startRename: (id) => latest.current.setRenamingButton(id),
    rename: (id, name) => latest.current.props.onRenameButton(id, name),
    endRename: () => latest.current.setRenamingButton(null),
  }));

  const createButton = (type: DashboardButtonType) => {
    if (popup?.type !== "create") return;
    const created = props.onCreateButton(type, popup.x, popup.y, popup.sectionId);
    setPopup(null);
    if (created) setRenamingButton(created.id);
  };

  const selectedSection = selectedSectionId ? sections.find((section) => section.id === selectedSectionId) ?? null : null;
  const selectedButton =
    !selectedSection && selectedButtonId ? drawnButtons.find((button) => button.id === selectedButtonId) ?? null : null;
  const quickItem: { kind: Kind; item: DashboardSection | DashboardButton; locked: boolean } | null = selectedSection
    ? { kind: "section", item: selectedSection, locked: isSectionLocked(selectedSection) }
    : selectedButton
      ? { kind: "button", item: selectedButton, locked: isButtonLocked(selectedButton) }
      : null;
  const barPlace = quickItem ? quickActionsPlace(quickItem.item) : null;

  // A popup of an item that is no longer the quick-actions item closes.
  useEffect(() => {
    if (popup?.type === "clone" && (!quickItem || quickItem.item.id !== popup.id)) setPopup(null);
  }, [popup, quickItem]);

  return (
    <div className="builder-canvas-viewport">
      <div
        ref={surfaceRef}
        className="builder-canvas-surface"
        data-testid="builder-canvas-surface"
        style={{ width: Math.max(1, template.width), background: template.canvasBackgroundColor, ...gridBackground(template) }}
        onPointerDown={onSurfacePointerDown}
        onPointerMove={onSurfacePointerMove}
        onPointerUp={endGesture}
        onPointerLeave={endGesture}
        onContextMenu={onSurfaceContextMenu}
        onDoubleClick={onSurfaceDoubleClick}
      >
        {sections.map((section) => {
          const selected = section.id === selectedSectionId;
          const key = itemKey("section", section.id);
          return (
            <div
              key={section.id}
              className={selected ? "builder-section builder-section-selected" : "builder-section"}
              data-section-id={section.id}
              style={{
                left: section.x,
                top: section.y,
                width: section.width,
                height: section.height,
                opacity: section.opacity,
                borderRadius: section.borderRadius,
                zIndex: stackLevel(ranks.get(key) ?? 0, { selected, dragged: dragged === key }),
              }}
              onPointerDown={(event) => onSectionPointerDown(event, section)}
              onDoubleClick={(event) => {
                stop(event);
                openCreateMenu(event, section.id);
              }}
            >
              <div
                className="builder-section-header"
                style={{
                  height: sectionHeaderHeight,
                  background: section.color,
                  borderTopLeftRadius: section.borderRadius,
                  borderTopRightRadius: section.borderRadius,
                }}
                onDoubleClick={(event) => {
                  stop(event);
                  setRenamingSection(section.id);
                }}
              >
                {renamingSection === section.id ? (
                  <SectionNameField
                    name={section.name}
                    onCommit={(name) => {
                      setRenamingSection(null);
                      if (name !== null) props.onRenameSection(section.id, name);
                    }}
                  />
                ) : (
                  <span className="builder-section-name">{section.name}</span>
                )}
              </div>
              {!section.lockResize && (
                <div
                  className="builder-resize-handle builder-section-resize"
                  data-testid={`resize-section-${section.id}`}
                  onPointerDown={(event) => startResize(event, "section", section)}
                />
              )}
            </div>
          );
        })}
        {drawnButtons.map((button) => {
          const selected = button.id === selectedButtonId;
          const key = itemKey("button", button.id);
          return (
            <ButtonFace
              key={button.id}
              button={button}
              selected={selected}
              pressed={pressedButton === button.id}
              renaming={renamingButton === button.id}
              zIndex={stackLevel(ranks.get(key) ?? 0, { selected, dragged: dragged === key })}
              dragged={dragged === key}
              events={faceEvents}
            />
          );
        })}
        {quickItem && barPlace && (
          <CanvasQuickActions
            kind={quickItem.kind}
            name={quickItem.item.name}
            locked={quickItem.locked}
            place={barPlace}
            onDuplicate={() => setPopup({ type: "clone", kind: quickItem.kind, id: quickItem.item.id, quantity: 1 })}
            onToggleLock={() =>
              quickItem.kind === "button"
                ? props.onToggleButtonLock(quickItem.item.id)
                : props.onToggleSectionLock(quickItem.item.id)
            }
            onDelete={() => setPopup({ type: "delete", kind: quickItem.kind, id: quickItem.item.id })}
          />
        )}
        {popup?.type === "clone" && barPlace && quickItem?.item.id === popup.id && (
          <ClonePopup
            place={clonePopupPlace(barPlace)}
            quantity={popup.quantity}
            onQuantityChange={(quantity) => setPopup({ ...popup, quantity })}
            onClose={() => setPopup(null)}
            onConfirm={() => {
              if (popup.kind === "button") props.onDuplicateButton(popup.id, popup.quantity);
              else props.onDuplicateSection(popup.id, popup.quantity);
              setPopup(null);
            }}
          />
        )}
        {popup?.type === "create" && (
          <div
            className="builder-create-menu"
            role="menu"
            style={{ left: popup.x, top: popup.y, zIndex: topLayer }}
            onPointerDown={stop}
            onDoubleClick={stop}
          >
            <button type="button" role="menuitem" onClick={() => createButton("category")}>
              {t("common.category")}
            </button>
            <button type="button" role="menuitem" onClick={() => createButton("descriptor")}>
              {t("common.descriptor")}
            </button>
          </div>
        )}
      </div>
      {popup?.type === "delete" && (
        <DeleteItemsDialog
          onCancel={() => setPopup(null)}
          onConfirm={() => {
            if (popup.kind === "button") props.onDeleteButton(popup.id);
            else props.onDeleteSection(popup.id);
            setPopup(null);
          }}
        />
      )}
    </div>
  );
}

interface ButtonFaceEvents {
  pointerDown: (event: PointerEvent, button: DashboardButton) => void;
  startResize: (event: PointerEvent, button: DashboardButton) => void;
  startRename: (id: string) => void;
  rename: (id: string, name: string) => void;
  endRename: () => void;
}

interface ButtonFaceProps {
  button: DashboardButton;
  selected: boolean;
  pressed: boolean;
  renaming: boolean;
  zIndex: number;
  dragged: boolean;
  events: ButtonFaceEvents;
}

const ButtonFace = memo(function ButtonFace({ button, selected, pressed, renaming, zIndex, dragged, events }: ButtonFaceProps) {
  const image = resolveButtonImageSource(button.imagePath);
  const category = button.type === "category";
  const classes = ["builder-button", category ? "builder-button-category" : "builder-button-descriptor"];
  if (selected) classes.push("builder-button-selected");
  if (button.isInactive) classes.push("builder-button-inactive");
  return (
    <div
      className={classes.join(" ")}
      data-button-id={button.id}
      role="button"
      aria-label={button.name}
      style={{
        left: button.x,
        top: button.y,
        width: button.width,
        height: button.height,
        borderRadius: button.borderRadius,
        background: button.color,
        color: button.textColor,
        fontFamily: button.fontFamily,
        fontSize: button.fontSize,
        fontStyle: button.fontStyle,
        fontWeight: button.fontWeight === "semibold" ? 600 : button.fontWeight,
        opacity: buttonOpacity(button),
        justifyContent: textAlignPlacement(button.textAlign),
        cursor: buttonCursor(button, pressed),
        zIndex,
        // A layer of its own while dragged: moving it does not repaint the buttons below.
        willChange: dragged ? "transform" : undefined,
      }}
      onPointerDown={(event) => events.pointerDown(event, button)}
      onDoubleClick={(event) => {
        stop(event);
        events.startRename(button.id);
      }}
    >
      {image && <img className="builder-button-image" src={image} alt="" draggable={false} />}
      {!category && !button.hideDescriptorIcon && <span className="builder-descriptor-marker" aria-hidden="true" />}
      {renaming ? (
        <ButtonNameField name={button.name} onChange={(name) => events.rename(button.id, name)} onEnd={events.endRename} />
      ) : (
        <FittedCaption
          className="builder-button-caption"
          text={buttonCaption(button)}
          fontSize={button.fontSize}
          layoutKey={`${button.width} ${button.type} ${button.fontFamily} ${button.fontWeight} ${button.fontStyle} ${button.hideDescriptorIcon}`}
          style={{ textAlign: button.textAlign as CSSProperties["textAlign"] }}
        />
      )}
      {selected && !button.isLocked && !button.lockResize && (
        <div
          className="builder-resize-handle builder-button-resize"
          data-testid={`resize-button-${button.id}`}
          onPointerDown={(event) => events.startResize(event, button)}
        />
      )}
    </div>
  );
});

function useFocusedSelection() {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  return ref;
}

// Leaving the field commits the trimmed name (a blank one keeps the old); Escape discards.
function SectionNameField({ name, onCommit }: { name: string; onCommit: (name: string | null) => void }) {
  const { t } = useI18n();
  const ref = useFocusedSelection();
  const [text, setText] = useState(name);
  const discarded = useRef(false);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === "Enter") ref.current?.blur();
    if (event.key === "Escape") {
      discarded.current = true;
      onCommit(null);
    }
  };
  return (
    <input
      ref={ref}
      className="builder-rename-field builder-section-rename"
      aria-label={t("common.name")}
      value={text}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={onKeyDown}
      onPointerDown={stop}
      onDoubleClick={stop}
      onBlur={() => {
        if (discarded.current) return;
        const trimmed = text.trim();
        onCommit(trimmed === "" ? name : trimmed);
      }}
    />
  );
}

// Every keystroke renames the button as typed; ending the edit keeps what was typed.
function ButtonNameField({ name, onChange, onEnd }: { name: string; onChange: (name: string) => void; onEnd: () => void }) {
  const { t } = useI18n();
  const ref = useFocusedSelection();
  return (
    <input
      ref={ref}
      className="builder-rename-field builder-button-rename"
      aria-label={t("common.name")}
      value={name}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Enter" || event.key === "Escape") onEnd();
      }}
      onPointerDown={stop}
      onDoubleClick={stop}
      onBlur={onEnd}
    />
  );
}
