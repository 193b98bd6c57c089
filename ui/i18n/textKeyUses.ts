// Finds the text keys that a source file reads, for the table check. It sees:
//  - a literal first argument of t(…) or translate(…), and the second of translateIn(…);
//  - a literal assigned to a name ending in "Key" (labelKey: "nav.home"), when it is shaped like a
//    text key of a known area (storage keys such as "korvi.theme" are not);
//  - a template literal key with ${…}: its fixed prefix, which must be one of the key families.

export interface TextKeyUses {
  literalKeys: string[];
  dynamicPrefixes: string[];
}

const stringLiteral = String.raw`"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'|` + "`(?:[^`\\\\]|\\\\.)*`";
const lookupCall = new RegExp(String.raw`(?<![\w$])(?:t|translate)\(\s*(${stringLiteral})`, "g");
const lookupInCall = new RegExp(
  String.raw`(?<![\w$])translateIn\(\s*[^,()]+,\s*(${stringLiteral})`,
  "g",
);
const keyAssignment = new RegExp(String.raw`\w*Key\s*[:=]\s*(${stringLiteral})`, "g");
const keyShape = /^[A-Za-z][A-Za-z0-9]*(\.[A-Za-z0-9]+){1,2}$/;

function literalBody(literal: string): string {
  return literal.slice(1, -1);
}

export function findTextKeyUses(source: string, knownAreas: ReadonlySet<string>): TextKeyUses {
  const literalKeys: string[] = [];
  const dynamicPrefixes: string[] = [];
  const take = (literal: string) => {
    const body = literalBody(literal);
    const interpolation = literal.startsWith("`") ? body.indexOf("${") : -1;
    if (interpolation >= 0) {
      dynamicPrefixes.push(body.slice(0, interpolation));
    } else {
      literalKeys.push(body);
    }
  };
  for (const pattern of [lookupCall, lookupInCall]) {
    for (const match of source.matchAll(pattern)) {
      take(match[1]);
    }
  }
  for (const match of source.matchAll(keyAssignment)) {
    const literal = match[1];
    const body = literalBody(literal);
    if (literal.startsWith("`") && body.includes("${")) {
      continue;
    }
    if (keyShape.test(body) && knownAreas.has(body.split(".")[0])) {
      literalKeys.push(body);
    }
  }
  return { literalKeys, dynamicPrefixes };
}
