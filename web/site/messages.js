// What the page says of a conversion, in its own words: each of the converter's messages is read
// as what it tells (its kind, the line and column or the part, the character, the schemes) and
// said again as a person reading the page needs it: the page's names for the schemes and its
// controls, the character itself, and what to do.
//
// phrase(message, { name, schemes, file }) -> { kind, text } for a warning: name is what the
// converter called the input ("text" for the Text box, a file's name), schemes the package's list,
// file whether it is a file (its place is said as "Line 2, column 4" either way). A failure is
// said by phraseFailure(error, ...), from the converter's structured error. The converter's
// warnings are text: each is read by the pattern of its kind below.

const windows1252 = new TextDecoder('windows-1252');

// A part of a document as a person knows it.
function partName(part) {
  if (/glossary\//i.test(part)) return 'the building blocks';
  const file = part.replace(/^.*\//, '').replace(/\.xml$/i, '').toLowerCase();
  if (/^(document|content)$/.test(file)) return 'the main text';
  if (/^footnotes$/.test(file)) return 'the footnotes';
  if (/^endnotes$/.test(file)) return 'the endnotes';
  if (/^comments/.test(file)) return 'the comments';
  if (/^header/.test(file)) return 'a header';
  if (/^footer/.test(file)) return 'a footer';
  if (/^styles/.test(file)) return 'the styles';
  if (/^item/.test(file)) return 'the data of its content controls';
  return 'one of its parts';
}

function ordinal(count, one, many) {
  return `${count.toLocaleString('en')} ${count === 1 ? one : many}`;
}

// "U+015B" as the character; "byte 0xA9 (U+00A9)" as the character the byte shows.
function characterOf(what) {
  const code = /U\+([0-9A-F]{4,6})/.exec(what);
  if (code) {
    const character = String.fromCodePoint(parseInt(code[1], 16));
    if (/^\p{M}$/u.test(character)) return `the mark ◌${character}`;
    if (/^[\p{Cc}\p{Cf}\p{Zs}]$/u.test(character) || character === '\ufffd') {
      return `an invisible or broken character (code ${code[1]})`.replace(/ \(code FFFD\)/, '');
    }
    return `“${character}”`;
  }
  const byte = /0x([0-9A-F]{2})/.exec(what);
  return byte ? `“${windows1252.decode(Uint8Array.of(parseInt(byte[1], 16)))}”` : what;
}

// A font's letter as a warning names it, "Ā (byte 0xEE)": the letter; else as characterOf.
function letterOf(what) {
  const letter = /^(\S+) \(byte 0x[0-9A-F]{2}\)$/u.exec(what);
  return letter ? `“${letter[1]}”` : characterOf(what);
}

// Each message the converter says, as a pattern over what follows its place, and how the page
// says it. A pattern's groups are the message's fields.
const KINDS = [
  {
    kind: 'cannot-write',
    pattern: /^(?<what>.*) cannot be written in (?<target>.*?) \(.* writes '\?'\)$/s,
    say: ({ what, target }) => {
      if (/not UTF-8/.test(what)) {
        return `a byte that is not UTF-8 (${characterOf(what.replace(/^byte 0x[0-9A-F]+ /, ''))} ` +
          `in Windows-1252) cannot be written in ${target}. Tick “Replace unknown characters with ?” ` +
          'to write ? for it, or choose another To.';
      }
      if (/surrogate|UTF-16/.test(what)) {
        return `a damaged UTF-16 character cannot be written in ${target}. Tick “Replace unknown ` +
          'characters with ?” to write ? for it.';
      }
      return `${characterOf(what)} cannot be written in ${target}: no letter of it stands for ` +
        'that. Tick “Replace unknown characters with ?” to write ? for it, or choose another To.';
    },
  },
  {
    kind: 'not-pali',
    pattern: /^does not look like Pali in any of the schemes: .*$/s,
    say: (_, { file }) => `${file ? 'This file' : 'This'} does not look like Pali in any of the ` +
      'ways the page reads it: choose in From what it is written in.',
  },
  {
    kind: 'undecided',
    pattern: /^cannot tell (?<rivals>.*?) in .*?(?: \((?<difference>[^()]*)\))?: [^:]*$/s,
    say: ({ rivals, difference }, { display }) => {
      const names = rivals.split(/, | from | or /).map(display);
      const list = names.length === 2 ? `${names[0]} or ${names[1]}`
        : `${names.slice(0, -1).join(', ')} or ${names.at(-1)}`;
      const why = difference ? ` (${readDifference(difference, display)})` : '';
      return `It could be in ${list}, which read it differently${why}: choose in From which ` +
        'it is in.';
    },
  },
  {
    kind: 'read-as-alike',
    pattern: /^read as (?<scheme>[\w-]+); (?<alike>.*) would read it the same$/s,
    say: ({ scheme, alike }, { display }) => `Read as ${display(scheme)}; ${alike === 'every scheme'
      ? 'every other choice of From' : alike.split(', ').map(display).join(', ')} would give the same.`,
  },
  {
    kind: 'read-as-likely',
    pattern: /^read as (?<scheme>[\w-]+), which is likely \((?<evidence>.*)\) but not sure$/s,
    say: ({ scheme }, { display }) => `Read as ${display(scheme)}, which is likely but not ` +
      'sure: if the result is wrong, choose From yourself.',
  },
  {
    kind: 'stopped',
    pattern: /^reading stopped at a Ctrl-Z .*?: (?<after>.*) not converted$/s,
    say: ({ after }) => {
      const count = /the (\d+) bytes/.exec(after)?.[1];
      return 'Reading stopped at a Ctrl-Z character, the mark that ends old DOS text files: ' +
        `${count ? `the ${Number(count).toLocaleString('en')} bytes` : 'the byte'} after it ` +
        `${count ? 'were' : 'was'} not converted. Remove it to convert what follows.`;
    },
  },
  {
    kind: 'not-utf8',
    pattern: /^(?<count>\d+) lines? holds? bytes that are not UTF-8; .*$/s,
    say: ({ count }) => `${ordinal(Number(count), 'line holds', 'lines hold')} characters that ` +
      'are not UTF-8; they were read as Windows-1252 (Western European) text.',
  },
  {
    kind: 'damaged-utf16',
    pattern: /^(?<count>\d+) lines? holds? damaged UTF-16.*$/s,
    say: ({ count }) => `${ordinal(Number(count), 'line holds', 'lines hold')} damaged UTF-16 ` +
      'characters; each was read as the replacement character �.',
  },
  {
    kind: 'replaced',
    pattern: /^replaced (?<count>\d+) characters? that (?<target>.*) cannot show with '\?'$/s,
    say: ({ count, target }) => `${ordinal(Number(count), 'character', 'characters')} that ` +
      `${target} cannot show ${Number(count) === 1 ? 'was' : 'were'} written as ?.`,
  },
  {
    kind: 'more-ambiguous',
    pattern: /^(?<count>\d+) more places written ambiguously$/s,
    say: ({ count }) => `${ordinal(Number(count), 'more place reads', 'more places read')} back ` +
      'differently, as above.',
  },
  {
    kind: 'ambiguous',
    pattern: /^(?<what>.*) is written as typed text that reads back differently$/s,
    say: ({ what }) => `${letterOf(what)} is written as typed letters that read back as ` +
      'something else.',
  },
  {
    kind: 'unheld',
    pattern: /^(?<letter>.*) \((?<code>U\+[0-9A-F]+)\) is no character of (?<font>.*); it is kept .*$/s,
    say: ({ code, font }) => `${characterOf(code)} is not a character of ${font}: it is kept as ` +
      'it is, and takes the new font with its word.',
  },
  {
    kind: 'more-unheld',
    pattern: /^(?<count>\d+) more characters that are no characters of their fonts$/s,
    say: ({ count }) => `${ordinal(Number(count), 'more character is', 'more characters are')} ` +
      'not characters of their fonts, and kept as they are.',
  },
  {
    kind: 'left',
    pattern: /^left as it was, not converted: (?<what>.*)$/s,
    say: ({ what }) => {
      const things = what.split('; ').map((thing) => thing
        .replace(/^and (\d+) more$/, '$1 more')
        .replace(/^\S+\.\w+, (an? .*?) (?:inserted whole into|embedded in) .*$/, (_, kind) => `${kind} inside it`)
        .replace(/^the data in \S+ that .*$/, 'the data that a content control shows')
        .replace(/^the fonts of the table style (.*) in .*$/, 'the fonts of the table style $1'));
      return `Left as it was, not converted (it may hold text in an old font): ${things.join('; ')}.`;
    },
  },
  {
    kind: 'read-as-typed',
    pattern: /^no text is in one of the fonts; read as (?<scheme>ascii), which its text is(?<likely> likely)? in.*$/s,
    say: ({ likely }) => 'No text in it is in one of the old fonts, and its text reads as typed ' +
      `Pali${likely ? ' (likely, not sure)' : ''}: it was converted from Typed Pali.`,
  },
  {
    kind: 'read-as-unicode',
    pattern: /^no text is in one of the fonts; read as unicode.*$/s,
    say: () => 'No text in it is in one of the old fonts, and its text is Pali in Unicode: it ' +
      'was converted from Unicode.',
  },
  {
    kind: 'converted',
    pattern: /^converted (?<counts>\d+ characters? from .*)$/s,
    say: ({ counts }) => `Converted ${counts.replace(/(\d+)/g, (n) => Number(n).toLocaleString('en'))
      .replace(/ASCII transliteration/g, 'Typed Pali')}.`,
  },
  {
    kind: 'nothing-converted',
    pattern: /^nothing converted: .*$/s,
    say: () => 'Nothing in it was converted: no text in it is in one of the old fonts.',
  },
  // A document that cannot be converted: said by what is wrong, never by its parts' names.
  {
    kind: 'not-zip',
    pattern: /^is not a ZIP archive.*$/s,
    say: () => 'This is not a Word or LibreOffice document: such a document is a ZIP archive ' +
      'inside, and this one is not. If it opens in a word processor, save it from there as .docx.',
  },
  {
    kind: 'protected',
    pattern: /^is password-protected or an old \.doc.*$/s,
    say: () => 'This document is protected by a password, or is an old .doc file renamed: open ' +
      'it in Word or LibreOffice and save it as .docx or .odt, without a password.',
  },
  {
    kind: 'not-this-format',
    pattern: /^is not (?:an? )?(?<kind>Word document|OpenDocument text|[\w ]+?)(?::.*)?$/s,
    say: ({ kind }) => `This is not ${/^[AEIOU]/.test(kind) ? 'an' : 'a'} ${kind} that the page ` +
      'can read: it lacks the part that holds the text. Open it in Word or LibreOffice and save ' +
      'it again.',
  },
  {
    kind: 'damaged',
    pattern: /^(?:is cut short or damaged|cannot be read)(?:: (?<part>[^\s,:]+\.(?:xml|rels)))?.*$/s,
    say: ({ part }) => `This document is cut short or damaged${part ? ` (in ${partName(part)})` : ''}: ` +
      'open it in Word or LibreOffice and save it again.',
  },
  {
    kind: 'refused',
    pattern: /^is refused: .*$/s,
    say: () => 'This document is refused: it is not built as word processors build their ' +
      'documents (its parts would unpack to far more than the file, or are named twice or ' +
      'encrypted). Open it in Word or LibreOffice and save it again.',
  },
  {
    kind: 'out-of-memory',
    pattern: /^out of memory while .*$/s,
    say: () => 'The browser ran out of memory for this: close other tabs and try again.',
  },
];

// "0xF1 is ṭ in csx, ñ in skt-times": the byte as the character a text shows it as.
function readDifference(difference, display) {
  return difference
    .replace(/0x([0-9A-F]{2})/g, (_, hex) => `“${windows1252.decode(Uint8Array.of(parseInt(hex, 16)))}”`)
    .replace(/ in ([\w-]+)/g, (_, scheme) => ` in ${display(scheme)}`);
}

// The place a message begins with, after the input's name: "2:4: " (a text's line and column),
// "2: " (a line), ": word/document.xml, paragraph 3: " (a document's paragraph).
function placeOf(rest) {
  let match = /^:(\d+):(\d+): (.*)$/s.exec(rest);
  if (match) return { line: Number(match[1]), column: Number(match[2]), body: match[3] };
  match = /^:(\d+): (.*)$/s.exec(rest);
  if (match) return { line: Number(match[1]), body: match[2] };
  match = /^: ([^,]+), paragraph (\d+): (.*)$/s.exec(rest);
  if (match) return { part: match[1], paragraph: Number(match[2]), body: match[3] };
  match = /^: (.*)$/s.exec(rest);
  if (match) return { body: match[1] };
  match = /^ (.*)$/s.exec(rest);
  return { body: match ? match[1] : rest };
}

function placeText({ line, column, part, paragraph }) {
  if (paragraph !== undefined) return `In ${partName(part)}, paragraph ${paragraph}: `;
  if (column !== undefined) return `Line ${line}, column ${column}: `;
  if (line !== undefined) return `Line ${line}: `;
  return '';
}

const capital = (text) => text.charAt(0).toUpperCase() + text.slice(1);

export function phrase(message, { name = 'text', schemes = [], file = false } = {}) {
  const byName = new Map(schemes.flatMap((scheme) => [[scheme.name, scheme], ...(scheme.aliases ?? [])
    .map((alias) => [alias, scheme])]));
  const display = (scheme) => (scheme === 'ascii' ? 'Typed Pali'
    : byName.get(scheme)?.display ?? scheme);
  const context = { display, file };
  // What follows the input's name; a message that begins with none ("cannot tell ...") as it is.
  const rest = message.startsWith(name) ? message.slice(name.length) : null;
  const place = rest === null ? { body: message } : placeOf(rest);
  for (const { kind, pattern, say } of KINDS) {
    const match = pattern.exec(place.body);
    if (match) {
      const text = say(match.groups ?? {}, context);
      return { kind, text: capital(placeText(place) === '' ? text : `${placeText(place)}${text}`) };
    }
  }
  return { kind: 'other', text: capital(place.body) };
}

// A character as a failure's place gives it (its code point, or null).
function shownCharacter(code) {
  return code === null || code === undefined ? 'a character' : characterOf(
    `U+${code.toString(16).toUpperCase().padStart(4, '0')}`);
}

// The names of the page's choices, as the converter's options are named.
const CHOICES = { from: 'From', to: 'To', mDot: 'Niggahita', lineEnd: 'Line end',
  scriptFont: 'Document font', unicodeFont: 'Document font' };

// What a failure says, from its kind and its place (error.kind, line, column, part, paragraph,
// character, option: the converter's structured error) and, for what those do not hold (the
// schemes that Detect could not tell apart), its message.
export function phraseFailure(error, { name = 'text', schemes = [], file = false, to = '' } = {}) {
  const context = { name, schemes, file };
  const target = schemes.find((scheme) => scheme.name === to)?.display ?? 'the chosen To';
  const place = placeText({
    line: error.line ?? undefined,
    column: error.column ?? undefined,
    part: error.part ?? undefined,
    paragraph: error.paragraph ?? undefined,
  });
  const said = (kind, text) => ({ kind, text: capital(`${place}${text}`) });
  switch (error.kind) {
    case 'unknown-character':
      return said('cannot-write', `${shownCharacter(error.character)} cannot be written in ` +
        `${target}: no letter of it stands for that. Tick “Replace unknown characters with ?” to ` +
        'write ? for it, or choose another To.');
    case 'not-pali':
    case 'undecided-scheme':
      return phrase(error.message, context);
    case 'damaged-document':
      return { kind: 'damaged', text: `This document is cut short or damaged${error.part
        ? ` (in ${partName(error.part)})` : ''}: open it in Word or LibreOffice and save it again.` };
    case 'bad-option': {
      const choice = CHOICES[error.option] ?? 'One of the choices';
      return { kind: 'bad-option', text: `${choice} cannot be used as it stands for this ` +
        `${file ? 'file' : 'text'}: ${choice === 'Document font'
          ? 'give a font\'s name as your word processor lists it, or leave it empty'
          : 'choose another'}.` };
    }
    case 'out-of-memory':
      return { kind: 'out-of-memory', text: 'The browser ran out of memory for this: close ' +
        'other tabs and try again.' };
    default:
      return phrase(error.message ?? String(error), context);
  }
}

// Every kind of message the page phrases, for the page's test of its words.
export const KNOWN_KINDS = [...KINDS.map(({ kind }) => kind), 'bad-option'];
