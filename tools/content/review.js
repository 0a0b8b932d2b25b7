'use strict';
// Prints every answer of every pack file, marking overrides of CLDR's names with *, for a
// read-through; then the breaches of the pack and answer rules (lib/packs.js, lib/words.js,
// lib/answers.js), one PROBLEM line each, and a summary. Exits 1 when there is any.
//   node review.js [--quiet] [PACK ...]   (--quiet: problems and the summary only; PACK: only
//   those packs' answers and problems are printed, the whole set is still checked)
//   node review.js --table                a Markdown table of the packs, for the README
const { LANGUAGES } = require('./lib/words');
const packsLib = require('./lib/packs');
const { checkAll } = require('./lib/check');

const argv = process.argv.slice(2);
const quiet = argv.includes('--quiet');
const only = argv.filter((a) => !a.startsWith('--'));
const { packs, problems } = checkAll();
const shown = (id) => !only.length || only.includes(id);
if (argv.includes('--table')) {
  const TYPES = ['free', 'new', 'sale', 'popular', 'paid'];
  const rows = Object.values(packsLib.PACKS).filter((p) => p.levels).sort((a, b) =>
    ['tutorial', 'builtin', 'server', 'event'].indexOf(a.kind) - ['tutorial', 'builtin', 'server', 'event'].indexOf(b.kind) || (a.order || 0) - (b.order || 0));
  console.log('| pack | title | kind | levels | price |');
  console.log('|---|---|---|---|---|');
  for (const p of rows) {
    const entry = packsLib.CATALOGUE.find((c) => c.id === p.id);
    const price = entry ? (entry.price ? `${entry.price} (${TYPES[entry.type]})` : TYPES[entry.type]) : '-';
    const kind = { tutorial: 'tutorial', builtin: 'built in', server: 'content server', event: 'weekly event' }[p.kind];
    console.log(`| \`${p.id}\` | ${p.title.en} | ${kind} | ${p.levels.length} | ${price} |`);
  }
  process.exit(0);
}
if (!quiet) {
  for (const [id, levels] of Object.entries(packs)) {
    if (!shown(id)) continue;
    console.log(`== ${id} (${levels.length})`);
    for (const l of levels) {
      console.log(l.name.padEnd(18) + LANGUAGES.map((g) => (l.sources[g] === 'override' ? '*' : ' ') + l.words[g]).join(' |'));
    }
  }
}
const listed = problems.filter((p) => !only.length || only.some((id) => p.includes(id)));
for (const p of listed) console.log('PROBLEM ' + p);
const pictures = new Set(Object.values(packs).flatMap((levels) => levels.map((l) => l.code.replace(/-fe0f/g, ''))));
const phrases = Object.values(packs).flat().reduce((n, l) => n + LANGUAGES.filter((g) => / /.test(l.words[g])).length, 0);
console.log(`${Object.keys(packs).length} packs, ${pictures.size} distinct pictures, ${phrases} phrase answers (of ${pictures.size * LANGUAGES.length})`);
console.log(problems.length ? `${problems.length} problem(s)` : 'every pack keeps the pack and answer rules');
process.exitCode = problems.length ? 1 : 0;
