'use strict';
// The whole set of pack rules in one place, for review.js and the build: the pack files'
// own checks (lib/packs.js), every answer (lib/words.js, lib/answers.js), the level counts,
// and what the committed server folder already publishes (lib/published.js).
const { loadTable } = require('./words');
const packsLib = require('./packs');
const { readPublished, checkPublished } = require('./published');

// { packs: loaded levels by pack id, problems: one text a breach }.
function checkAll() {
  const { packs, problems } = loadTable(packsLib.PACKS);
  return {
    packs,
    problems: [...packsLib.PACK_PROBLEMS, ...packsLib.countProblems(packs),
      ...checkPublished(packsLib.PACKS, packs, readPublished()), ...problems],
  };
}

module.exports = { checkAll };
