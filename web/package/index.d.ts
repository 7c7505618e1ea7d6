// The types of the package akkharin: every scheme's name and alias as a literal, so that a
// misspelt one does not compile; the text's options apart from the document's; string or
// Uint8Array out as the input and the target make it.

/** Typed ASCII, Unicode and the sixteen scripts: their text is a string. */
export type TextScheme =
  | 'ascii'
  | 'unicode' | 'utf8' | 'utf-8' | 'iast'
  | 'devanagari' | 'bengali' | 'gurmukhi' | 'gujarati' | 'telugu' | 'kannada' | 'malayalam'
  | 'sinhala' | 'sinhalese' | 'myanmar' | 'burmese' | 'thai' | 'lao' | 'khmer'
  | 'tai-tham' | 'lanna' | 'tham' | 'tibetan' | 'brahmi' | 'cyrillic';
/** The five legacy 8-bit Pali fonts, by name or code: their text is bytes. */
export type FontScheme =
  | 'csx' | '1' | 'leedsbit' | '2' | 'times-norman' | '3' | 'vriromanpali' | '4' | 'skt-times' | '5';
export type SchemeName = TextScheme | FontScheme;
/** 'auto': the scheme decided from the text's first MiB, as --from auto decides it. */
export type SourceScheme = SchemeName | 'auto';

export type ErrorKind =
  | 'bad-option' | 'unknown-character' | 'undecided-scheme' | 'not-pali' | 'not-a-document'
  | 'damaged-document' | 'refused-document' | 'protected-document' | 'cannot-pack'
  | 'out-of-memory' | 'other';

/** What text and documents share. A name that is none of the options throws a TypeError. */
export interface CommonOptions {
  mDot?: 'below' | 'above' | null;
  replaceUnknown?: boolean | null;
  /** Into Sinhala: the clusters joined with a ZWJ; default 'bjt' (as the Buddha Jayanti text). */
  sinhalaZwj?: 'bjt' | 'none' | 'common' | 'all' | null;
  /** Into Devanagari: the Sixth Council's ZWJs ('cst', the default) or none. */
  devanagariZwj?: 'cst' | 'none' | null;
  /** Into Bengali: va as the Sixth Council writes it ('cst', the default) or as ba. */
  bengaliVa?: 'cst' | 'ba' | null;
}

export interface TextOptions<From extends SourceScheme = SourceScheme,
  To extends SchemeName = SchemeName> extends CommonOptions {
  /** Default 'ascii'. */
  from?: From | null;
  /** Default 'unicode'. */
  to?: To | null;
  /** Each line end as read unless this converts them. */
  lineEnd?: 'crlf' | 'lf' | null;
  /** The text's name in messages; default 'text'. */
  name?: string | null;
}

interface DocumentCommon extends CommonOptions {
  /** Default 'unicode'. */
  to?: SchemeName | null;
  /** The font of text written in Unicode; default 'Times New Roman'. */
  unicodeFont?: string | null;
  /** Only the text in this font is converted. */
  onlyFont?: string | null;
  /** The font of text written in a script; default the Noto font of the script. */
  scriptFont?: string | null;
}

/** A document's options: allText (all text read in the font from names) needs from a font. */
export type DocumentOptions =
  | (DocumentCommon & { from?: SourceScheme | null; allText?: false | null })
  | (DocumentCommon & { from: FontScheme; allText: true });

export interface Scheme {
  name: string;
  aliases: string[];
  display: string;
  font: boolean;
  script?: boolean;      // one of the sixteen scripts (Sinhala, Myanmar, Thai ...)
  description?: string;  // a script's: the line of --list-schemes
  language?: string;     // a script's BCP 47 tag, for the lang of text written in it ('si-LK')
}

export interface TextResult {
  text: string;
  warnings: string[];
}

export interface BytesResult {
  bytes: Uint8Array;
  warnings: string[];
}

export interface DocumentResult extends BytesResult {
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

/** A text converted as it comes, in chunks cut anywhere; together the whole text's output.
 * Strings give strings, bytes give bytes, as the first chunk is. */
export interface Converter {
  convert(chunk: string): string;
  convert(chunk: Bytes): Uint8Array;
  finish(): string | Uint8Array;
  /** What was said so far, as the command line says it. */
  readonly warnings: string[];
}

/** Into a font, whose text is bytes, whatever the chunks are. */
export interface FontConverter {
  convert(chunk: string | Bytes): Uint8Array;
  finish(): Uint8Array;
  readonly warnings: string[];
}

type TextFrom = TextScheme | 'auto';
type Bytes = Uint8Array | ArrayBuffer | ArrayBufferView;

export interface Akkharin {
  /** The engine's version, as akkharin-convert --version gives it. */
  version(): string;
  schemes(): Scheme[];
  documentExtensions(): string[];
  detect(bytes: Bytes): Guess;
  /** How a pasted text reads: as Unicode or typed, or as a font's bytes shown as Windows-1252. */
  detectPasted(text: string): Guess & { windows1252: boolean };
  binarySignature(bytes: Bytes): '' | 'PDF' | 'PNG' | 'JPEG' | 'ZIP' | 'OLE' | 'gzip';

  /** A string gives a string, but into a font, whose text is bytes; bytes give bytes. */
  convert(text: string, options?: TextOptions<TextFrom, TextScheme>): string;
  convert(text: string, options: TextOptions<TextFrom, FontScheme> & { to: FontScheme }): Uint8Array;
  convert(text: Bytes, options?: TextOptions): Uint8Array;
  /** The same with the whole report. */
  convertText(text: string, options?: TextOptions<TextFrom, TextScheme>): TextResult;
  convertText(text: string, options: TextOptions<TextFrom, FontScheme> & { to: FontScheme }): BytesResult;
  convertText(text: Bytes, options?: TextOptions): BytesResult;
  convertDocument(bytes: Bytes, name: string, options?: DocumentOptions): DocumentResult;

  createConverter(options?: TextOptions<SourceScheme, TextScheme>): Converter;
  createConverter(options: TextOptions<SourceScheme, FontScheme> & { to: FontScheme }): FontConverter;
  /** A TransformStream of strings (or Uint8Arrays, as the first chunk is). */
  converterStream(options?: TextOptions): TransformStream<string | Uint8Array, string | Uint8Array>;

  /** In Node only: the file src converted into the file dst, as akkharin-convert src dst does (a
   * text a MiB at a time, a document whole). dst is written in full or not at all. */
  convertFile?(src: string | URL, dst: string | URL, options?: TextOptions | DocumentOptions):
    Promise<{ warnings: string[] }>;

  /** The first paragraphs of a document's text (at most most, 5 by default); [] when unreadable. */
  paragraphs(bytes: Bytes, name: string, most?: number): string[];
  zip(files: Iterable<{ name: string; bytes: Bytes }>): Uint8Array;
}

export interface Settings {
  /** The .wasm's bytes, when the program has them. */
  wasmBinary?: Uint8Array | ArrayBuffer;
  /** Where to fetch (read, in Node) the .wasm from instead. */
  wasmUrl?: string | URL;
  /** What messages tell a person to do, in a front end's words; the package's own by default. */
  controls?: { replaceUnknown?: string; giveFrom?: string };
}

export class AkkharinError extends Error {
  readonly name: 'AkkharinError';
  /** 'ERR_AKKHARIN_' and the kind: 'ERR_AKKHARIN_UNKNOWN_CHARACTER'. */
  readonly code: string;
  readonly kind: ErrorKind;
  readonly line: number | null;
  readonly column: number | null;
  readonly part: string | null;
  readonly paragraph: number | null;
  readonly character: number | null;
  readonly option: string | null;
  /** What was said before the failure. */
  readonly warnings: string[];
}

export function createAkkharin(settings?: Settings): Promise<Akkharin>;
export default createAkkharin;
