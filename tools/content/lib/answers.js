'use strict';
// The answer rules every level keeps, so the letter grid stays fair and the spelling right:
// - every letter of an answer is in its language's letter table: the grid draws its decoys
//   from that table, so a letter outside it is never a decoy and its tile gives the answer away;
// - the grid leaves at least MIN_DECOYS decoys beside the answer's letters (a grid of the
//   answer's letters alone is a plain anagram);
// - no two pictures of one pack share an answer in a language;
// - no picture is in two packs (checkReuse), and no two pictures of the game are the same
//   thing told twice: answers alike in REPEAT_LANGUAGES languages or more (checkRepeats);
// - Russian answers write ё wherever Russian spelling has it (Ё is a decoy letter of the
//   Russian grid, so a player who spells ёж correctly must not get a wrong row).
// The letter tables and the tile count mirror the game's (gameplay/CharConstants.cpp,
// gameplay/LetterSet.h); `glimmo-dev pack validate --answers` checks every written pack with
// the game's own tables, so a table changed there and not here still fails the build.

const MIN_DECOYS = 3;
// Two pictures whose answers are alike in this many of the seven languages are one thing
// shown twice (a calendar in two packs, the tutorial's heart again); fewer is a homonym in a
// language or two (the animal and the computer mouse), which a player reads apart.
const REPEAT_LANGUAGES = 5;
// The letter grid's tile count for every answer length (LetterSet's built-in table).
const GRID_TILES = 19;

const ALPHABETS = {
  ru: 'ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ',
  en: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ',
  fr: 'ABCDEFGHIJKLMNOPQRSTUVWXYZÀÂÇÈÉÊËÎÏÔÙÛŒ',
  pt: 'ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÇÉÊÍÎÓÔÕÚ',
  de: 'ABCDEFGHIJKLMNOPQRSTUVWXYZÄßÖÜ',
  es: 'ABCDEFGHIJKLMNOPQRSTUVWXYZÁÉÍÑÓÚ',
  it: 'ABCDEFGHIJKLMNOPQRSTUVWYZÀÈÌÒÙ',
};

// Russian words spelled with ё, as whole words of an answer. A word of an answer that reads
// as one of these with е in place of ё is a misspelling. Common picture words are listed;
// add a word here when a new answer has ё.
const YO_WORDS = `
  ёж ёжик ёлка ёлочка ёлочный ёлочная ёрш ёршик ёмкость
  орёл мёд самолёт самолёты вертолёт звездолёт лёд лён клён костёр ковёр шатёр
  щётка щётки боксёр боксёрская боксёрские боксёрский
  цыплёнок котёнок телёнок жеребёнок ребёнок слонёнок утёнок гусёнок лисёнок поросёнок
  ягнёнок козлёнок тигрёнок львёнок осёл пёс пёрышко
  пчёлы звёзды звёздочка гнёзда вёсла вёдра колёса берёза берёзы жёлудь
  чёрный чёрная чёрное зелёный зелёная зелёное жёлтый жёлтая жёлтое тёмный тёмная тёплый тёплая
  весёлый лёгкий солёный солёные варёный варёное копчёный печёный печёная сгущёнка тушёнка
  свёкла тёрка шёлк шёлковый расчёска причёска решётка кошелёк счёты плётка актёр шофёр
  дирижёр монтёр партнёр сёмга осётр трёхколёсный
  матрёшка жонглёр сёрфинг сёрфер учёный лёгкие отвёртка плёнка шестерёнка взлёт самолётик запрещён вперёд слёзы
  конёк верёвка маслёнка котёл подъёмный чётки шитьё
`.trim().split(/\s+/);

// The game upper-cases an answer letter by letter; ß keeps its place (it has no one-letter
// capital the grid shows).
function upper(c) {
  const u = c.toUpperCase();
  return [...u].length === 1 ? u : c;
}

// The answer's letters as the grid lays them out: upper-case, blanks and hyphens left out.
function gridLetters(word) {
  return [...word].filter((c) => /\p{L}/u.test(c)).map(upper);
}

function decoys(word) {
  return Math.max(0, GRID_TILES - gridLetters(word).length);
}

const YO_BY_PLAIN = new Map(YO_WORDS.map((w) => [w.replace(/ё/g, 'е'), w]));

// The spelling with ё of a Russian answer, or null when it already has every ё it needs.
function yoSpelling(word) {
  let changed = false;
  const fixed = word.split(/([ -])/).map((part) => {
    const lower = part.toLowerCase();
    const yo = YO_BY_PLAIN.get(lower.replace(/ё/g, 'е'));
    if (!yo || yo === lower) return part;
    changed = true;
    return part[0] === part[0].toUpperCase() && part[0] !== part[0].toLowerCase() ? yo[0].toUpperCase() + yo.slice(1) : yo;
  });
  return changed ? fixed.join('') : null;
}

// Problems of one answer in one language, as texts; empty when it keeps every rule.
function checkAnswer(lang, word) {
  const problems = [];
  const alphabet = ALPHABETS[lang];
  if (!alphabet) return [`no letter table for language ${lang}`];
  const outside = [...new Set(gridLetters(word).filter((c) => !alphabet.includes(c)))];
  if (outside.length) problems.push(`letter(s) ${outside.join(' ')} not in the ${lang} letter table: never a decoy, so the tile gives the answer away`);
  const d = decoys(word);
  if (d < MIN_DECOYS) problems.push(`${gridLetters(word).length} letters leave ${d} decoy(s) in a grid of ${GRID_TILES}, fewer than ${MIN_DECOYS}`);
  if (lang === 'ru') {
    const yo = yoSpelling(word);
    if (yo) problems.push(`written without ё: "${yo}"`);
  }
  return problems;
}

// Problems of a whole pack: the answers two of its pictures share, per language.
// levels: [{ name, words: { lang: word } }].
function checkPack(id, levels, languages) {
  const problems = [];
  for (const lang of languages) {
    const seen = new Map();
    for (const l of levels) {
      const key = [...(l.words[lang] || '')].map(upper).join('');
      if (seen.has(key)) problems.push(`${id}: ${lang} "${l.words[lang]}" answers both ${seen.get(key)} and ${l.name}`);
      else seen.set(key, l.name);
    }
  }
  return problems;
}

// The pictures two packs share: every picture is in one pack only (the tutorial's included),
// so no pack gives away or repeats another's levels. Codes are compared without the variation
// selector FE0F, which Twemoji's file names drop.
function checkReuse(packs) {
  const problems = [];
  const owner = new Map();
  for (const [id, levels] of Object.entries(packs)) {
    for (const l of levels) {
      const code = l.code.split('-').filter((c) => c !== 'fe0f').join('-');
      if (owner.has(code)) problems.push(`${id}: picture ${l.name} (${l.code}) is also level ${owner.get(code).name} of ${owner.get(code).pack}`);
      else owner.set(code, { pack: id, name: l.name });
    }
  }
  return problems;
}

// Pictures of different packs that are the same thing: their answers are alike (letter case
// aside) in REPEAT_LANGUAGES languages or more, so a player would spell the same word twice.
function checkRepeats(packs, languages) {
  const problems = [];
  const all = Object.entries(packs).flatMap(([pack, levels]) => levels.map((l) => ({ pack, l })));
  const key = (word) => [...(word || '')].map(upper).join('');
  // Pictures by each language's answer, so only pictures sharing an answer are compared;
  // alike counts, per pair of pictures, the languages in which they share it.
  const byAnswer = new Map();
  const alike = new Map();
  all.forEach((a, i) => {
    for (const lang of languages) {
      const k = lang + '|' + key(a.l.words[lang]);
      for (const j of byAnswer.get(k) || []) {
        if (all[j].pack !== a.pack) alike.set(`${j}|${i}`, (alike.get(`${j}|${i}`) || 0) + 1);
      }
      byAnswer.set(k, [...(byAnswer.get(k) || []), i]);
    }
  });
  for (const [pair, count] of alike) {
    if (count < REPEAT_LANGUAGES) continue;
    const [a, b] = pair.split('|').map((n) => all[Number(n)]);
    problems.push(`${b.pack}: picture ${b.l.name} repeats ${a.l.name} of ${a.pack} (alike in ${count} languages: en "${b.l.words.en}")`);
  }
  return problems;
}

module.exports = { REPEAT_LANGUAGES, checkRepeats, MIN_DECOYS, GRID_TILES, ALPHABETS, YO_WORDS, gridLetters, decoys, yoSpelling, checkAnswer, checkPack, checkReuse };
