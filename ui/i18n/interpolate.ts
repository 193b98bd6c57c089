export type TranslationValue = string | number | boolean | null | undefined;
export type TranslationValues = Readonly<Record<string, TranslationValue>>;

const placeholderPattern = /\{([A-Za-z0-9_]+)\}/g;

// One left-to-right pass: a value that itself looks like "{name}" is inserted as it stands.
export function interpolate(text: string, values?: TranslationValues): string {
  if (values === undefined) {
    return text;
  }
  return text.replace(placeholderPattern, (placeholder: string, name: string) => {
    if (!Object.prototype.hasOwnProperty.call(values, name)) {
      return placeholder;
    }
    const value = values[name];
    return value === undefined ? placeholder : String(value);
  });
}
