// How the text box's text is read: as the UTF-8 of what was typed, or as an old font's bytes, which
// a word processor hands over as the Windows-1252 characters they show before the font is applied.
// Under Detect the page never just refuses: it takes the likeliest reading, says which and how
// sure, and names the others so that the person can take one in a click.

import { phrase, phraseFailure } from './messages.js';

const windows1252 = new TextDecoder('windows-1252');
const BYTE_OF = new Map();
for (let byte = 0; byte < 256; ++byte) {
  BYTE_OF.set(windows1252.decode(Uint8Array.of(byte)).codePointAt(0), byte);
}

// What a paste brings that is no letter: dropped when the text is read as a font's bytes; a
// ligature that a PDF or a word processor made is its letters again.
const FORMAT_CHARACTERS = new Set([0x200b, 0x200c, 0x200d, 0x2060, 0xfeff]);
const LIGATURES = new Map([[0xfb00, 'ff'], [0xfb01, 'fi'], [0xfb02, 'fl'], [0xfb03, 'ffi'],
  [0xfb04, 'ffl'], [0xfb05, 'st'], [0xfb06, 'st']]);

// Characters of Windows-1252 that ordinary Unicode text uses (the letters of Western languages,
// their quotes and dashes), and Pali's letters that are not in it: evidence for reading as Unicode.
const WESTERN = /[\u00a0\u00c0-\u00d6\u00d8-\u00f6\u00f8-\u00ff\u2013\u2014\u2018\u2019\u201a\u201c\u201d\u201e\u2026\u2022\u00b7\u00ab\u00bb\u00b0\u20ac\u2122\u00a7\u00a9\u00ae]/u;
const PALI_OUTSIDE_1252 = /[āīūṃṁṭḍṇṅḷĀĪŪṂṀṬḌṆṄḶ\u0304\u0307\u0323]/u;

const QUESTION_MARK = 0x3f;

// The text as a font's bytes. A character that no old font has is written as '?' when replace is
// set, else it stops the reading: { stray } says which and where.
function fontBytes(text, replace) {
  const bytes = new Uint8Array(text.length * 3);
  let length = 0;
  let line = 1;
  let column = 1;
  let replaced = 0;
  let first = null;
  for (const character of text) {
    const code = character.codePointAt(0);
    const byte = BYTE_OF.get(code);
    if (byte !== undefined) {
      bytes[length++] = byte;
    } else if (LIGATURES.has(code)) {
      for (const letter of LIGATURES.get(code)) bytes[length++] = letter.charCodeAt(0);
    } else if (!FORMAT_CHARACTERS.has(code)) {
      first ??= { character, line, column };
      if (!replace) return { stray: first };
      bytes[length++] = QUESTION_MARK;
      ++replaced;
    }
    if (character === '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return { bytes: bytes.subarray(0, length), replaced, first };
}

function strayMessage({ character, line, column }) {
  return `Line ${line}, column ${column}: “${character}” is in none of the old fonts`;
}

// What the text's characters say: how many are Windows-1252 characters that ordinary Unicode text
// seldom holds (Œ, µ, ´: an old font's letters as they show without it), how many are Pali letters
// that Windows-1252 does not have.
function evidence(text) {
  let odd = 0;
  let fontLike = 0;
  let paliOutside = 0;
  for (const character of text) {
    const code = character.codePointAt(0);
    if (code < 0x80) continue;
    if (BYTE_OF.has(code)) {
      ++fontLike;
      if (!WESTERN.test(character)) ++odd;
    } else if (PALI_OUTSIDE_1252.test(character)) {
      ++paliOutside;
    }
  }
  return { odd, fontLike, paliOutside };
}

function fail(message, extra = {}) {
  return { message, warnings: [], ...extra };
}

// The converter's messages in the page's words.
const inPageWords = (ak, messages) => messages.map((message) =>
  phrase(message, { name: 'text', schemes: ak.schemes() }).text);

function converted(ak, input, from, options, reading, warnings = []) {
  try {
    const result = ak.convertText(input, { ...options, from, name: 'text' });
    return { bytes: result.bytes, warnings: [...warnings, ...inPageWords(ak, result.warnings)], reading };
  } catch (error) {
    const { text: message } = phraseFailure(error, { name: 'text', schemes: ak.schemes(), to: options.to });
    return fail(message, { warnings: [...warnings, ...inPageWords(ak, error.warnings ?? [])], reading });
  }
}

// The other readings, the likeliest first: those the detector weighed, then the rest. A script is
// offered only where the detector weighed it: text in Roman letters never reads as one.
function othersThan(ak, chosen, first) {
  const names = ak.schemes().filter((scheme) => !scheme.script || first.includes(scheme.name))
    .map((scheme) => scheme.name);
  const order = [...first, ...names];
  return [...new Set(order)].filter((name) => name !== chosen && names.includes(name));
}

function fontReading(ak, guess) {
  const fonts = new Set(ak.schemes().filter((scheme) => scheme.font).map((scheme) => scheme.name));
  const scheme = guess.scheme ?? guess.rivals[0] ?? null;
  return fonts.has(scheme) ? scheme : null;
}

// The readings worth offering, each a list of the readings that give one result (the likeliest
// first), unlike the one taken's: on a short text, where converting each is quick, one offer per
// result; a reading that fails is no offer.
const OFFERS_TRIED_UP_TO = 20_000;
function distinctReadings(ak, text, options, taken, names) {
  if (!taken?.bytes || text.length > OFFERS_TRIED_UP_TO) return names;
  const isFont = (name) => ak.schemes().some((scheme) => scheme.name === name && scheme.font);
  const utf8 = new TextEncoder().encode(text);
  const font = fontBytes(text, Boolean(options.replaceUnknown));
  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
  const offers = []; // [{ names, bytes }]: the readings that give one result, one offer
  for (const name of names) {
    if (isFont(name) && font.stray) continue;
    try {
      const { bytes } = ak.convertText(isFont(name) ? font.bytes : utf8, { ...options, from: name });
      if (same(taken.bytes, bytes)) continue;
      const alike = offers.find((offer) => same(offer.bytes, bytes));
      if (alike) alike.names.push(name);
      else offers.push({ names: [name], bytes });
    } catch {
      // a reading that cannot convert this text
    }
  }
  return offers.map((offer) => offer.names);
}

// options: the page's choices ({ from, to, mDot, lineEnd, replaceUnknown }). The result is
// { bytes, warnings, reading } or { message, warnings, reading, offer }, where reading is
// { scheme, how: 'chosen' | 'sure' | 'likely' | 'guess', evidence, difference, others } and offer
// the readings to propose instead of a failure.
export function readText(ak, text, options) {
  const schemes = ak.schemes();
  const isFont = (name) => schemes.some((scheme) => scheme.name === name && scheme.font);
  const replace = Boolean(options.replaceUnknown);
  const utf8 = new TextEncoder().encode(text);

  if (options.from !== 'auto') {
    const reading = { scheme: options.from, how: 'chosen' };
    if (!isFont(options.from)) return converted(ak, utf8, options.from, options, reading);
    const font = fontBytes(text, replace);
    if (font.stray) {
      return fail(`${strayMessage(font.stray)}, so this is no font's text as a word processor ` +
        'pastes it. Choose Detect or Unicode in From, or tick “Replace unknown characters with ?” ' +
        'to write ? for it.',
        { reading, offer: evidence(text).paliOutside > 0 ? ['auto', 'unicode'] : ['auto'] });
    }
    const warnings = font.replaced > 0
      ? [`${font.replaced} ${font.replaced === 1 ? 'character that is' : 'characters that are'} ` +
        `in none of the old fonts ${font.replaced === 1 ? 'was' : 'were'} written as ?.`]
      : [];
    return converted(ak, font.bytes, options.from, options, reading, warnings);
  }

  // Detect. Text of ASCII alone is read as the command line reads a file.
  const asUnicode = ak.detect(utf8);
  const unicodeScheme = asUnicode.scheme ?? asUnicode.rivals[0] ?? 'unicode';
  const seen = evidence(text);
  let font = null;
  let asFont = null;
  let fontScheme = null;
  let pastedFont = false;
  if (seen.fontLike > 0) {
    font = fontBytes(text, true);
    // The converter's own reading of a paste: a font's bytes when its words read as Pali there,
    // however short (text whose every letter past ASCII is Pali's in Unicode, as pañca, stays
    // Unicode there); else the detector's on the bytes, weighed below.
    const pasted = ak.detectPasted(text);
    pastedFont = Boolean(pasted.windows1252 && pasted.scheme && isFont(pasted.scheme));
    asFont = pastedFont ? pasted : ak.detect(font.bytes);
    fontScheme = fontReading(ak, asFont);
  }
  // A font's reading wins when the detector is sure of it and few Pali letters stand outside it,
  // or when the text holds characters that ordinary Unicode text seldom has (bhagavŒ) and no more
  // Pali letters outside the font than those: one stray ﬁ or ā does not turn a font's text into
  // Unicode, while pañca, café and an en dash read as the Unicode they are.
  const sureFont = fontScheme && asFont.scheme && asFont.sure &&
    seen.paliOutside * 10 < seen.fontLike;
  const likelyFont = fontScheme && (pastedFont || (seen.odd > 0 && seen.odd >= seen.paliOutside));
  if (sureFont || likelyFont) {
    const reading = {
      scheme: fontScheme,
      how: !asFont.scheme ? 'guess' : sureFont ? 'sure' : 'likely',
      evidence: asFont.evidence,
      difference: asFont.difference,
      others: othersThan(ak, fontScheme, [...asFont.rivals, ...asFont.alike, unicodeScheme]),
      alike: asFont.alike,
    };
    const warnings = font.replaced > 0
      ? [`${strayMessage(font.first)}: it was written as ?` +
        `${font.replaced > 1 ? `, as were ${font.replaced - 1} more such` : ''}.`]
      : [];
    const result = converted(ak, font.bytes, fontScheme, options, reading, warnings);
    reading.others = distinctReadings(ak, text, options, result, reading.others);
    return result;
  }
  const reading = {
    scheme: unicodeScheme,
    how: !asUnicode.scheme ? 'guess' : asUnicode.sure && !asFont?.scheme ? 'sure' : 'likely',
    evidence: asUnicode.evidence,
    difference: asUnicode.difference,
    others: othersThan(ak, unicodeScheme, [...(fontScheme ? [fontScheme] : []),
      ...(asFont?.rivals ?? []), ...asUnicode.rivals]),
    alike: asUnicode.alike,
  };
  const result = converted(ak, utf8, unicodeScheme, options, reading);
  reading.others = distinctReadings(ak, text, options, result, reading.others);
  return result;
}
