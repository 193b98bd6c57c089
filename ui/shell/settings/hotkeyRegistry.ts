import type { Language } from "../../i18n";

export interface LocalizedText {
  en: string;
  ru: string;
}

export type HotkeyGroup = "playback" | "clipReview";

export interface HotkeyRegistryEntry {
  key: string;
  actionName: LocalizedText;
  group: HotkeyGroup;
  purpose: LocalizedText;
  behavior: LocalizedText[];
  examples: LocalizedText[];
  usedIn: LocalizedText[];
}

// Shown as written: the keys themselves are handled by the players and clip review.
const playbackPlaces: LocalizedText[] = [
  { en: "Video Window", ru: "Видеоокно" },
  { en: "Matrix review", ru: "Просмотр из Матрицы" },
  { en: "Clip review", ru: "Просмотр клипа" },
  { en: "Clip Editor", ru: "Редактор клипа" },
];

const clipStepPlaces: LocalizedText[] = [
  { en: "Matrix clip review", ru: "Просмотр клипов из Матрицы" },
  { en: "Presentation review", ru: "Просмотр презентации" },
  { en: "Clip Editor navigation", ru: "Навигация редактора клипа" },
];

export const hotkeyRegistry: readonly HotkeyRegistryEntry[] = [
  {
    key: "Q",
    actionName: { en: "Slow Down Playback", ru: "Замедлить воспроизведение" },
    group: "playback",
    purpose: { en: "Reduce playback speed.", ru: "Уменьшает скорость воспроизведения." },
    behavior: [
      {
        en: "Each press moves to the next slower playback speed.",
        ru: "Каждое нажатие переводит видео на следующую более медленную скорость.",
      },
      {
        en: "Speed ladder: 3x → 2x → 1.5x → 1x → 0.75x → 0.5x.",
        ru: "Лестница скоростей: 3x → 2x → 1.5x → 1x → 0.75x → 0.5x.",
      },
    ],
    examples: [
      {
        en: "If current speed is 2x and user presses Q: 2x → 1.5x.",
        ru: "Если текущая скорость 2x и пользователь нажимает Q: 2x → 1.5x.",
      },
      {
        en: "If current speed is 1x and user presses Q: 1x → 0.75x.",
        ru: "Если текущая скорость 1x и пользователь нажимает Q: 1x → 0.75x.",
      },
    ],
    usedIn: playbackPlaces,
  },
  {
    key: "W",
    actionName: { en: "Speed Up Playback", ru: "Ускорить воспроизведение" },
    group: "playback",
    purpose: { en: "Increase playback speed.", ru: "Увеличивает скорость воспроизведения." },
    behavior: [
      {
        en: "Each press moves to the next faster playback speed.",
        ru: "Каждое нажатие переводит видео на следующую более быструю скорость.",
      },
      {
        en: "Speed ladder: 0.5x → 0.75x → 1x → 1.5x → 2x → 3x.",
        ru: "Лестница скоростей: 0.5x → 0.75x → 1x → 1.5x → 2x → 3x.",
      },
    ],
    examples: [
      {
        en: "If current speed is 1x and user presses W: 1x → 1.5x.",
        ru: "Если текущая скорость 1x и пользователь нажимает W: 1x → 1.5x.",
      },
      {
        en: "If current speed is 2x and user presses W: 2x → 3x.",
        ru: "Если текущая скорость 2x и пользователь нажимает W: 2x → 3x.",
      },
    ],
    usedIn: playbackPlaces,
  },
  {
    key: "E",
    actionName: { en: "Forward +10 Seconds", ru: "Вперед на 10 секунд" },
    group: "playback",
    purpose: {
      en: "Quickly jump forward in the current video or clip playback.",
      ru: "Быстро перемещает вперед в текущем видео или клипе.",
    },
    behavior: [{ en: "Current playback position → +10 seconds.", ru: "Текущая позиция воспроизведения → +10 секунд." }],
    examples: [
      { en: "00:25 → 00:35.", ru: "00:25 → 00:35." },
      { en: "01:12 → 01:22.", ru: "01:12 → 01:22." },
    ],
    usedIn: playbackPlaces,
  },
  {
    key: "A",
    actionName: { en: "Previous Clip", ru: "Предыдущий клип" },
    group: "clipReview",
    purpose: {
      en: "Navigate to the previous clip during review.",
      ru: "Переходит к предыдущему клипу во время просмотра.",
    },
    behavior: [{ en: "Current clip → Previous clip.", ru: "Текущий клип → предыдущий клип." }],
    examples: [
      { en: "Clip 8 → Clip 7.", ru: "Клип 8 → клип 7." },
      { en: "Clip 15 → Clip 14.", ru: "Клип 15 → клип 14." },
    ],
    usedIn: clipStepPlaces,
  },
  {
    key: "S",
    actionName: { en: "Replay Current Clip", ru: "Повторить текущий клип" },
    group: "clipReview",
    purpose: { en: "Replay the current clip from its beginning.", ru: "Повторяет текущий клип с начала." },
    behavior: [{ en: "clipStart → clipEnd → auto-stop.", ru: "clipStart → clipEnd → автостоп." }],
    examples: [
      {
        en: "Current clip 00:44 → 00:56. User presses S. Playback: 00:44 → 00:56 → stop.",
        ru: "Текущий клип 00:44 → 00:56. Пользователь нажимает S. Воспроизведение: 00:44 → 00:56 → стоп.",
      },
    ],
    usedIn: [
      { en: "Matrix review", ru: "Просмотр из Матрицы" },
      { en: "Presentation review", ru: "Просмотр презентации" },
      { en: "Clip Editor", ru: "Редактор клипа" },
    ],
  },
  {
    key: "D",
    actionName: { en: "Next Clip", ru: "Следующий клип" },
    group: "clipReview",
    purpose: { en: "Navigate to the next clip during review.", ru: "Переходит к следующему клипу во время просмотра." },
    behavior: [{ en: "Current clip → Next clip.", ru: "Текущий клип → следующий клип." }],
    examples: [
      { en: "Clip 7 → Clip 8.", ru: "Клип 7 → клип 8." },
      { en: "Clip 14 → Clip 15.", ru: "Клип 14 → клип 15." },
    ],
    usedIn: clipStepPlaces,
  },
];

export const reservedHotkeys: readonly string[] = ["Q", "W", "E", "A", "S", "D"];

export const hotkeyGroupLabels: Record<HotkeyGroup, LocalizedText> = {
  playback: { en: "Playback", ru: "Воспроизведение" },
  clipReview: { en: "Clip Review", ru: "Просмотр клипов" },
};

export const hotkeyGroupOrder: readonly HotkeyGroup[] = ["playback", "clipReview"];

export function pickLocalizedText(text: LocalizedText, language: Language): string {
  return text[language] || text.en;
}

export function hotkeysOfGroup(group: HotkeyGroup): HotkeyRegistryEntry[] {
  return hotkeyRegistry.filter((entry) => entry.group === group);
}
