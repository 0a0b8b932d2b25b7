'use strict';
// Merges the curated pack files (packs/*.json) with CLDR's short emoji names and checks that every
// answer is one the game can lay out (letters, blanks and hyphens only, short enough lines)
// and keeps the answer rules (lib/answers.js).
const fs = require('fs');
const path = require('path');
const answers = require('./answers');

const LANGUAGES = ['ru', 'en', 'pt', 'de', 'es', 'fr', 'it'];
// An answer longer than this with a blank or hyphen is split over two lines by the game.
const MAX_ONE_LINE = 14;
// Longest run of characters we accept on one line of the answer row: the game draws a word
// without a blank or hyphen on one line whatever its length, its slots made smaller to fit;
// 15 keeps them legible and lets German compounds such as "Schraubenzieher" stand.
const MAX_LINE_LETTERS = 15;

function svgDir() {
  return path.join(__dirname, '..', 'node_modules', '@twemoji', 'svg');
}

// A level's picture is a Twemoji code ("1f697") or, for the silhouette packs, "gi:" and the
// name of a Game-icons.net icon ("gi:anvil", from @iconify-json/game-icons). The icons are one
// path in one colour; each is written out as an SVG in the pack's ink colour.
const GAME_ICONS = 'gi:';
const DEFAULT_INK = '#2E3A59';
const ICON_CACHE = path.join(__dirname, '..', 'cache', 'game-icons');
let gameIconSet = null;

function isGameIcon(code) {
  return String(code).startsWith(GAME_ICONS);
}

function gameIconFile(name, ink) {
  if (!gameIconSet) gameIconSet = require('@iconify-json/game-icons/icons.json');
  const icon = Object.prototype.hasOwnProperty.call(gameIconSet.icons, name) ? gameIconSet.icons[name] : null;
  if (!icon || !/^#[0-9A-Fa-f]{6}$/.test(ink)) return null;
  const width = icon.width || gameIconSet.width || 512;
  const height = icon.height || gameIconSet.height || 512;
  const file = path.join(ICON_CACHE, `${name}-${ink.slice(1).toLowerCase()}.svg`);
  if (!fs.existsSync(file)) {
    fs.mkdirSync(ICON_CACHE, { recursive: true });
    const text = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}" color="${ink}">${icon.body}</svg>\n`;
    const part = `${file}.${process.pid}.part`;
    fs.writeFileSync(part, text);
    fs.renameSync(part, file);
  }
  return file;
}

function loadCldr() {
  const names = {};
  for (const lang of LANGUAGES) {
    const base = require(`cldr-annotations-full/annotations/${lang}/annotations.json`).annotations.annotations;
    const derived = require(`cldr-annotations-derived-full/annotationsDerived/${lang}/annotations.json`).annotationsDerived.annotations;
    names[lang] = Object.assign({}, base, derived);
  }
  return names;
}

// The Twemoji file of a code: Twemoji drops the variation selector U+FE0F from most names
// but keeps it in some sequences, so both spellings are tried.
function svgFile(code, ink = DEFAULT_INK) {
  if (isGameIcon(code)) return gameIconFile(code.slice(GAME_ICONS.length), ink);
  const plain = code.split('-').filter((c) => c !== 'fe0f').join('-');
  for (const c of [code, plain]) {
    const f = path.join(svgDir(), c + '.svg');
    if (fs.existsSync(f)) return f;
  }
  return null;
}

function codeToEmoji(code) {
  return code.split('-').map((h) => String.fromCodePoint(parseInt(h, 16))).join('');
}

function cldrName(names, lang, code) {
  if (isGameIcon(code)) return null;  // a silhouette has no CLDR name: every word is written in w
  const full = codeToEmoji(code);
  const candidates = [full, full.replace(/\uFE0F/g, ''), full + '\uFE0F'];
  for (const c of candidates) {
    const entry = names[lang][c];
    if (entry && entry.tts && entry.tts.length) return entry.tts[0];
  }
  return null;
}

// Where the game breaks a long answer: the blank or hyphen nearest the middle.
function splitLines(word) {
  const chars = [...word];
  if (chars.length <= MAX_ONE_LINE) return [word];
  let best = -1;
  chars.forEach((c, i) => {
    if (c === ' ' || c === '-') {
      if (best < 0 || Math.abs(i - chars.length / 2) < Math.abs(best - chars.length / 2)) best = i;
    }
  });
  if (best < 0) return [word];
  const keep = chars[best] === '-' ? best + 1 : best;
  return [chars.slice(0, keep).join(''), chars.slice(best + 1).join('')];
}

// Problems of one answer, as texts; empty when the answer is fine.
function checkWord(word) {
  const problems = [];
  if (typeof word !== 'string' || !word.trim()) return ['empty answer'];
  if (word !== word.trim()) problems.push('leading or trailing blank');
  if (/\s{2,}|--/.test(word)) problems.push('doubled blank or hyphen');
  if (!/^[\p{L}]+([ -][\p{L}]+)*$/u.test(word)) problems.push('characters other than letters, single blanks and hyphens');
  for (const line of splitLines(word)) {
    if ([...line].length > MAX_LINE_LETTERS) problems.push(`line "${line}" longer than ${MAX_LINE_LETTERS}`);
  }
  return problems;
}

// The packs with final words: { packId: [{ code, name, words: {lang: word}, sources }] }.
// defs: pack id -> pack file (lib/packs.js); each level is { e: Twemoji file code, n: picture
// name, w: overrides of CLDR's short name per language where CLDR's text is not a fair answer }.
// Languages without an override take CLDR's short name (tts) unchanged.
function loadTable(defs) {
  const names = loadCldr();
  const problems = [];
  const packs = {};
  // Picture names are unique in the whole game, so a picture's name tells which picture it
  // is in every pack (the game's content test checks that no picture is in two packs by name).
  const pictureNames = new Map();
  for (const [packId, def] of Object.entries(defs)) {
    if (!Array.isArray(def.levels)) continue;
    const seen = new Set();
    packs[packId] = def.levels.map((entry, i) => {
      const where = `${packId}[${i}] ${entry.n}`;
      if (seen.has(entry.n)) problems.push(`${where}: name_card used twice in the pack`);
      else if (pictureNames.has(entry.n)) problems.push(`${where}: name_card also names a picture of ${pictureNames.get(entry.n)}`);
      seen.add(entry.n);
      if (!pictureNames.has(entry.n)) pictureNames.set(entry.n, packId);
      if (!/^[a-z0-9_]+$/.test(entry.n)) problems.push(`${where}: name_card must be lower-case letters, digits and _`);
      if (!svgFile(entry.e)) problems.push(`${where}: no picture ${entry.e} (${isGameIcon(entry.e) ? 'Game-icons name' : 'Twemoji file'})`);
      const words = {};
      const sources = {};
      for (const lang of LANGUAGES) {
        const override = entry.w && entry.w[lang];
        const cldr = cldrName(names, lang, entry.e);
        words[lang] = override || cldr;
        sources[lang] = override ? (override === cldr ? 'cldr' : 'override') : 'cldr';
        if (!words[lang]) { problems.push(`${where}: no ${lang} word`); continue; }
        for (const p of [...checkWord(words[lang]), ...answers.checkAnswer(lang, words[lang])]) problems.push(`${where}: ${lang} "${words[lang]}": ${p}`);
        // CLDR's names describe emoji ("flag: Chile", "man cook"); a phrase is an answer only
        // when someone chose it, so one taken unread from CLDR is a breach.
        if (!override && / /.test(words[lang])) problems.push(`${where}: ${lang} "${words[lang]}": a phrase taken from CLDR unreviewed; give a single word (or the phrase) in w`);
      }
      for (const lang of Object.keys(entry.w || {})) {
        if (!LANGUAGES.includes(lang)) problems.push(`${where}: unknown language ${lang}`);
      }
      return { code: entry.e, name: entry.n, words, sources };
    });
    problems.push(...answers.checkPack(packId, packs[packId], LANGUAGES));
  }
  problems.push(...answers.checkReuse(packs), ...answers.checkRepeats(packs, LANGUAGES));
  return { packs, problems };
}

module.exports = { LANGUAGES, loadTable, checkWord, splitLines, codeToEmoji, svgDir, svgFile, isGameIcon, DEFAULT_INK, MAX_ONE_LINE };
