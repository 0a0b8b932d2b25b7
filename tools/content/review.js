'use strict';
// Prints every answer of the curated table and of the event packs drawn from it, marking
// overrides of CLDR's names with *, for a read-through; then the breaches of the answer
// rules (lib/words.js, lib/answers.js), one PROBLEM line each. Exits 1 when there is any.
const path = require('path');
const { LANGUAGES, loadTable } = require('./lib/words');
const { checkPack } = require('./lib/answers');
const packsLib = require('./lib/packs');

const { packs, problems } = loadTable(path.join(__dirname, 'words.json'));
const all = { ...packs };
packsLib.EVENT_PACKS.forEach((ev, i) => {
  try {
    all[ev.id] = packsLib.eventLevels(ev, packs, i);
    problems.push(...checkPack(ev.id, all[ev.id], LANGUAGES));
  } catch (e) {
    problems.push(e.message);
  }
});
for (const [id, levels] of Object.entries(all)) {
  console.log(`== ${id} (${levels.length})`);
  for (const l of levels) {
    console.log(l.name.padEnd(18) + LANGUAGES.map((g) => (l.sources[g] === 'override' ? '*' : ' ') + l.words[g]).join(' |'));
  }
}
for (const p of problems) console.log('PROBLEM ' + p);
console.log(problems.length ? `${problems.length} problem(s)` : 'every answer keeps the answer rules');
process.exitCode = problems.length ? 1 : 0;
