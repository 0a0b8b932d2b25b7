#!/usr/bin/env node
'use strict';
// Builds Glimmo's content from the pack files (packs/*.json) and the npm artwork:
//   node build.js builtin   the packs, catalogues, icons and configuration shipped in content/
//   node build.js server    the content-server folder (default build/content-server)
//   node build.js all       both
//   node build.js pack ID [--out DIR]  one pack's archive and contact sheet (build/content-sheets)
// Options: --base-url URL   address the content server is reached at (default http://127.0.0.1:8080)
//          --server-dir DIR where the server folder is written
//          --dev PATH       the glimmo-dev program used to validate every pack written
// Art (art.py), sounds (sounds.py) and fonts (fonts.sh) have their own tools; see the README.
const fs = require('fs');
const path = require('path');
const { loadTable, LANGUAGES } = require('./lib/words');
const { renderPicture } = require('./lib/pictures');
const { run, pool } = require('./lib/run');
const packsLib = require('./lib/packs');
const { checkAll } = require('./lib/check');
const config = require('./lib/config');

const ROOT = path.resolve(__dirname, '..', '..');
const CONTENT = path.join(ROOT, 'content');
const CACHE = path.join(__dirname, 'cache');
// The packs that ship inside the game: the tutorial's and the built-in ones.
const BUILT_IN_PACKS = Object.values(packsLib.PACKS).filter((p) => p.kind === 'tutorial' || p.kind === 'builtin').map((p) => p.id);

function parseArgs(argv) {
  const args = { outDir: path.join(ROOT, 'build', 'content-sheets'), what: 'builtin', baseUrl: 'http://127.0.0.1:8080', serverDir: path.join(ROOT, 'build', 'content-server'), dev: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--base-url') args.baseUrl = argv[++i];
    else if (a === '--server-dir') args.serverDir = path.resolve(argv[++i]);
    else if (a === '--dev') args.dev = path.resolve(argv[++i]);
    else if (a === '--out') args.outDir = path.resolve(argv[++i]);
    else if (a === 'pack') { args.what = 'pack'; args.pack = argv[++i]; }
    else if (['builtin', 'server', 'all'].includes(a)) args.what = a;
    else throw new Error(`unknown argument ${a}`);
  }
  return args;
}

function writeJson(file, value, pretty = true) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, (pretty ? JSON.stringify(value, null, 2) : JSON.stringify(value)) + '\n');
}

function levelsJson(levels) {
  return { levels: levels.map((l) => ({ name_card: l.name, word: Object.fromEntries(LANGUAGES.map((g) => [g, l.words[g]])) })) };
}

// Writes one pack archive: levels.json first, then the pictures in level order.
async function writePack(id, levels, palette, outZip) {
  const [inner, outer] = palette;
  const ink = packsLib.inkOf(id);
  const pictures = await pool(levels, (l) => renderPicture({ code: l.code, ink, inner, outer, cacheDir: path.join(CACHE, 'pictures') }));
  const work = path.join(CACHE, 'packs', id);
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const levelsFile = path.join(work, 'levels.json');
  writeJson(levelsFile, levelsJson(levels));
  const entries = [`levels.json=${levelsFile}`, ...levels.map((l, i) => `${l.name}.jpg=${pictures[i]}`)];
  fs.mkdirSync(path.dirname(outZip), { recursive: true });
  await run('python3', [path.join(__dirname, 'lib', 'zipdir.py'), outZip, ...entries]);
  return outZip;
}

function findDevBinary(explicit) {
  const candidates = explicit ? [explicit] : ['content', 'release', 'debug'].map((b) => path.join(ROOT, 'build', b, 'glimmo-dev'));
  return candidates.find((c) => fs.existsSync(c)) || null;
}

// Every pack written goes through the game's own validator, with the answer rules
// (--answers: letters in the game's letter tables, enough decoys, no answer twice); without
// the program the pack rules are checked here, the answer rules were checked on packs/,
// and the build says so.
async function validate(files, devBinary) {
  let failed = 0;
  for (const f of files) {
    if (devBinary) {
      try {
        await run(devBinary, ['pack', 'validate', '--answers', f]);
      } catch (e) {
        failed++;
        console.error((e.stdout || '').trim() || e.message);
      }
    } else {
      const problems = await config.validateZipInNode(f);
      for (const p of problems) console.error(`${f}: ${p}`);
      if (problems.length) failed++;
    }
  }
  if (!devBinary) console.warn('warning: glimmo-dev not found (build it or pass --dev); packs were checked by the build tool alone');
  if (failed) throw new Error(`${failed} pack(s) failed validation`);
  console.log(`validated ${files.length} pack(s)${devBinary ? ' with ' + path.relative(ROOT, devBinary) : ''}`);
}

async function buildBuiltIn(packs, args) {
  const written = [];
  for (const id of BUILT_IN_PACKS) {
    written.push(await writePack(id, packs[id], packsLib.PALETTES[id], path.join(CONTENT, id)));
    console.log(`content/${id}: ${packs[id].length} levels`);
  }
  // Built-in icons: the cards and promo pictures of the packs that ship with the game.
  const icons = path.join(CONTENT, 'Icons');
  fs.mkdirSync(icons, { recursive: true });
  for (const id of [...BUILT_IN_PACKS, 'event']) {
    await packsLib.renderIcon(id, path.join(icons, `${id}.png`));
    await packsLib.renderPromo(id, path.join(icons, `promo_${id}.png`));
  }
  // Pre-cached pictures of the server packs the built-in catalogue lists, under the cache
  // names the image cache gives their addresses (second-to-last and last path pieces).
  const local = path.join(CACHE, 'LocalCache');
  fs.rmSync(local, { recursive: true, force: true });
  fs.mkdirSync(local, { recursive: true });
  const cached = [];
  for (const p of packsLib.CATALOGUE.filter((c) => !c.builtIn)) {
    const icon = path.join(local, `icons${p.id}.png`);
    const promo = path.join(local, `promo${p.id}.jpg`);
    await packsLib.renderIcon(p.id, icon);
    await packsLib.renderPromo(p.id, promo);
    cached.push(`icons${p.id}.png=${icon}`, `promo${p.id}.jpg=${promo}`);
  }
  await run('python3', [path.join(__dirname, 'lib', 'zipdir.py'), path.join(CONTENT, 'LocalCache'), ...cached]);

  config.writeBuiltInConfigs(CONTENT, args.baseUrl);
  console.log('content/: config, configTutorial, weeklyConfigTemp.json, eventConfig.json, modesConfig.json, stageRewards.json, Icons/, LocalCache');
  await validate(written, findDevBinary(args.dev));
}

async function buildServer(packs, args) {
  const dir = args.serverDir;
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const written = [];
  for (const p of packsLib.CATALOGUE) {
    if (p.builtIn) {
      fs.mkdirSync(path.join(dir, 'packs'), { recursive: true });
      fs.copyFileSync(path.join(CONTENT, p.id), path.join(dir, 'packs', `${p.id}.zip`));
    } else {
      written.push(await writePack(p.id, packs[p.id], packsLib.PALETTES[p.id], path.join(dir, 'packs', `${p.id}.zip`)));
    }
    fs.mkdirSync(path.join(dir, 'icons'), { recursive: true });
    fs.mkdirSync(path.join(dir, 'promo'), { recursive: true });
    await packsLib.renderIcon(p.id, path.join(dir, 'icons', `${p.id}.png`));
    await packsLib.renderPromo(p.id, path.join(dir, 'promo', `${p.id}.jpg`));
    console.log(`server pack ${p.id}`);
  }
  for (const ev of packsLib.EVENT_PACKS) {
    written.push(await writePack(ev.id, packs[ev.id], packsLib.PALETTES[ev.id], path.join(dir, 'events', `${ev.id}.zip`)));
    console.log(`server event pack ${ev.id}: ${packs[ev.id].length} levels`);
  }
  config.writeServerConfigs(dir, args.baseUrl);
  await validate(written, findDevBinary(args.dev));
  console.log(`content server folder: ${path.relative(ROOT, dir) || dir}`);
  console.log(`serve it with: python3 -m http.server -d ${path.relative(ROOT, dir)} ${new URL(args.baseUrl).port || 80}`);
}

// One pack's archive and contact sheet, for a look at a pack in the making; the rules of the
// whole set are not applied (review.js lists them).
async function buildOne(packs, args) {
  const id = args.pack;
  if (!packs[id]) throw new Error(`no pack ${id} in packs/`);
  const out = path.join(args.outDir, `${id}.zip`);
  await writePack(id, packs[id], packsLib.PALETTES[id], out);
  await run('python3', [path.join(__dirname, 'contact-sheet.py'), out, path.join(args.outDir, `${id}.png`)]);
  console.log(`${out}: ${packs[id].length} levels; contact sheet ${id}.png beside it`);
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  if (args.what === 'pack') return buildOne(loadTable(packsLib.PACKS).packs, args);
  // The published server folder is read before this build replaces it.
  const { packs, problems } = checkAll();
  if (problems.length) {
    for (const p of problems) console.error(p);
    throw new Error(`${problems.length} problem(s) in packs/ (node review.js lists them)`);
  }
  if (args.what === 'builtin' || args.what === 'all') await buildBuiltIn(packs, args);
  if (args.what === 'server' || args.what === 'all') await buildServer(packs, args);
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
