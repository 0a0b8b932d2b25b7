'use strict';
// Prints every answer of the curated table, marking overrides with *, for a read-through.
const path = require('path');
const { LANGUAGES, loadTable } = require('./lib/words');
const { packs, problems } = loadTable(path.join(__dirname, 'words.json'));
for (const [id, levels] of Object.entries(packs)) {
  console.log(`== ${id} (${levels.length})`);
  for (const l of levels) {
    console.log(l.name.padEnd(18) + LANGUAGES.map((g) => (l.sources[g] === 'override' ? '*' : ' ') + l.words[g]).join(' |'));
  }
}
for (const p of problems) console.log('PROBLEM ' + p);
process.exitCode = problems.length ? 1 : 0;
