export interface Scheme {
  name: string;
  aliases: string[];
  display: string;
  font: boolean;
  script?: boolean;      // one of the sixteen scripts (Sinhala, Myanmar, Thai ...)
  description?: string;  // a script's: the line of --list-schemes
  language?: string;     // a script's BCP 47 tag, for the lang of text written in it ('si-LK')
}

// Any other name, or a value of another type, throws a TypeError naming the option.
export interface Options {
  from?: string | null;          // a scheme's name, alias or font code, or 'auto'; default 'ascii'
  to?: string | null;            // default 'leedsbit'
  mDot?: 'below' | 'above' | null;
  lineEnd?: 'crlf' | 'lf' | null; // text only
  replaceUnknown?: boolean | null;
  allText?: boolean | null;       // documents only
  unicodeFont?: string | null;    // documents only; default 'Times New Roman'
  onlyFont?: string | null;       // documents only
  name?: string | null;           // text only: the name in messages; default 'text'
  scriptFont?: string | null;     // documents only; default the Noto font of the script
  sinhalaZwj?: 'bjt' | 'none' | 'common' | 'all' | null; // into Sinhala; default 'bjt'
  devanagariZwj?: 'cst' | 'none' | null; // into Devanagari; default 'cst'
  bengaliVa?: 'cst' | 'ba' | null;       // into Bengali; default 'cst'
}

export interface Result {
  bytes: Uint8Array;
  warnings: string[];
}

export interface DocumentResult extends Result {
  converted: number; // characters converted; 0 when nothing was
}

export interface Guess {
  scheme: string | null; // null when the evidence does not decide
  sure: boolean;
  alike: string[];       // the others that would read the text the same
  rivals: string[];      // when undecided: the candidates, best first
  evidence: string;
  difference: string;
}

export interface Akkharin {
  version(): string;
  schemes(): Scheme[];
  documentExtensions(): string[];
  detect(bytes: Uint8Array): Guess;
  detectPasted(text: string): Guess & { windows1252: boolean };
  binarySignature(bytes: Uint8Array): '' | 'PDF' | 'PNG' | 'JPEG' | 'ZIP' | 'OLE' | 'gzip';
  convertText(bytes: Uint8Array, options?: Options): Result;
  convertDocument(bytes: Uint8Array, name: string, options?: Options): DocumentResult;
  // The first paragraphs of a document's text (at most most, 5 by default); [] when unreadable.
  paragraphs(bytes: Uint8Array, name: string, most?: number): string[];
  zip(files: Iterable<{ name: string; bytes: Uint8Array }>): Uint8Array;
}

export interface Settings {
  wasmBinary?: Uint8Array | ArrayBuffer;
  wasmUrl?: string;
  // What messages tell a person to do, in a front end's words; the package's own by default.
  controls?: { replaceUnknown?: string; giveFrom?: string };
}

export function createAkkharin(settings?: Settings): Promise<Akkharin>;
export default createAkkharin;
