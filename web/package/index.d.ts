export interface Scheme {
  name: string;
  aliases: string[];
  display: string;
  font: boolean;
  script?: boolean;      // one of the sixteen scripts (Sinhala, Myanmar, Thai ...)
  description?: string;  // a script's: the line of --list-schemes
}

export interface Options {
  from?: string;          // a scheme's name, alias or font code, or 'auto'; default 'ascii'
  to?: string;            // default 'leedsbit'
  mDot?: 'below' | 'above';
  lineEnd?: 'crlf' | 'lf'; // text only
  replaceUnknown?: boolean;
  allText?: boolean;       // documents only
  unicodeFont?: string | null; // documents only; default 'Times New Roman'
  onlyFont?: string | null;    // documents only
  scriptFont?: string | null;  // documents only; default the Noto font of the script
  sinhalaZwj?: 'none' | 'common' | 'all'; // into Sinhala; default 'common'
  name?: string;           // text only: the name in messages; default 'text'
}

export interface Result {
  bytes: Uint8Array;
  warnings: string[];
}

export interface Akkharin {
  schemes(): Scheme[];
  convertText(bytes: Uint8Array, options?: Options): Result;
  convertDocument(bytes: Uint8Array, name: string, options?: Options): Result;
  zip(files: Iterable<{ name: string; bytes: Uint8Array }>): Uint8Array;
}

export function createAkkharin(settings?: {
  wasmBinary?: Uint8Array | ArrayBuffer;
  wasmUrl?: string;
}): Promise<Akkharin>;
export default createAkkharin;
