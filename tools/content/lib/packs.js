'use strict';
// Pack definitions shared by the built-in content and the content server: colours, titles,
// catalogue entries, the event packs and the icons and promo pictures of each pack.
const fs = require('fs');
const path = require('path');
const { run } = require('./run');
const { svgFile, DEFAULT_INK } = require('./words');

// Every pack is one file in packs/ (see packs/README.md): its kind, place, catalogue type and
// version, colours, cover emoji, titles and levels. This module reads them and gives the
// catalogue entries, the event rotation and the looks of each pack.
const PACKS_DIR = path.join(__dirname, '..', 'packs');
const KINDS = ['tutorial', 'builtin', 'server', 'event', 'template'];
const LANGS = ['ru', 'en', 'pt', 'de', 'es', 'fr', 'it'];

// Coins per level of a paid pack; a sale pack costs SALE_SHARE of that. Prices are rounded to
// RoundTo coins, so a pack's price follows its level count.
const COINS_PER_LEVEL = 5;
const SALE_SHARE = 0.6;

function roundTo(value, step) {
  return Math.max(step, Math.round(value / step) * step);
}

// type: 0 Free, 1 New, 2 Sale, 3 Popular, 4 Paid.
function priceFor(type, levelCount) {
  if (type === 0) return 0;
  const full = roundTo(levelCount * COINS_PER_LEVEL, 50);
  return type === 2 ? roundTo(full * SALE_SHARE, 10) : full;
}

function readPacks(dir = PACKS_DIR) {
  const problems = [];
  const packs = {};
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.json')).sort()) {
    let p;
    try {
      p = JSON.parse(fs.readFileSync(path.join(dir, file), 'utf8'));
    } catch (e) {
      problems.push(`packs/${file}: ${e.message}`);
      continue;
    }
    const where = `packs/${file}`;
    if (p.id + '.json' !== file) problems.push(`${where}: id "${p.id}" differs from the file name`);
    if (!KINDS.includes(p.kind)) problems.push(`${where}: kind must be one of ${KINDS.join(', ')}`);
    if (!Number.isInteger(p.version) || p.version < 1) problems.push(`${where}: version must be a whole number from 1`);
    if (['builtin', 'server', 'event'].includes(p.kind) && !Number.isInteger(p.order)) problems.push(`${where}: order must be a whole number`);
    if (['builtin', 'server'].includes(p.kind) && ![0, 1, 2, 3, 4].includes(p.type)) problems.push(`${where}: type must be 0..4`);
    if (!Array.isArray(p.palette) || p.palette.length !== 2 || !p.palette.every((c) => /^#[0-9A-Fa-f]{6}$/.test(c))) problems.push(`${where}: palette must be two #RRGGBB colours`);
    if (p.ink !== undefined && !(typeof p.ink === 'string' && /^#[0-9A-Fa-f]{6}$/.test(p.ink))) problems.push(`${where}: ink must be a #RRGGBB colour`);
    if (!Array.isArray(p.cover) || p.cover.length !== 3) problems.push(`${where}: cover must name three pictures`);
    else for (const c of p.cover) if (!svgFile(c)) problems.push(`${where}: no picture ${c} for the cover`);
    for (const key of ['title', 'description']) {
      for (const lang of LANGS) if (!p[key] || typeof p[key][lang] !== 'string' || !p[key][lang].trim()) problems.push(`${where}: no ${lang} ${key}`);
    }
    if (p.kind !== 'template' && (!Array.isArray(p.levels) || !p.levels.length)) problems.push(`${where}: no levels`);
    if (p.kind === 'template' && p.levels) problems.push(`${where}: a template has no levels`);
    // The card and promo picture show the pack's own pictures, never one it does not hold.
    const plain = (c) => String(c).split('-').filter((x) => x !== 'fe0f').join('-');
    if (Array.isArray(p.levels) && Array.isArray(p.cover)) {
      const own = new Set(p.levels.map((l) => plain(l.e)));
      for (const c of p.cover) if (!own.has(plain(c))) problems.push(`${where}: cover picture ${c} is not one of the pack's levels`);
    }
    packs[p.id] = p;
  }
  return { packs, problems };
}

const { packs: PACKS, problems: PACK_PROBLEMS } = readPacks();
const PALETTES = Object.fromEntries(Object.values(PACKS).map((p) => [p.id, p.palette]));
const COVER_EMOJI = Object.fromEntries(Object.values(PACKS).map((p) => [p.id, p.cover]));
const TEXTS = Object.fromEntries(Object.values(PACKS).map((p) => [p.id, { title: p.title, description: p.description }]));
// The colour a pack's silhouettes (Game-icons pictures) are drawn in.
const inkOf = (id) => (PACKS[id] && PACKS[id].ink) || DEFAULT_INK;
const byOrder = (a, b) => a.order - b.order || a.id.localeCompare(b.id);

// Catalogue entries in catalogue order: built-in packs ship inside the game ("file/<id>"),
// the others come from the content server; serverOnly packs are listed only by the server's
// newer catalogue. A pack whose levels change keeps its level order and count (new levels go
// at its end) and gets a higher version (and the catalogues a new version in config.js), so
// players who have it fetch it again.
const CATALOGUE = Object.values(PACKS).filter((p) => p.kind === 'builtin' || p.kind === 'server').sort(byOrder)
  .map((p) => ({ id: p.id, type: p.type, price: priceFor(p.type, p.levels.length), builtIn: p.kind === 'builtin', version: p.version, serverOnly: !!p.serverOnly }));

// The weekly event's packs in rotation order, 101 levels each, with pictures of their own.
const EVENT_PACKS = Object.values(PACKS).filter((p) => p.kind === 'event').sort(byOrder).map((p) => ({ id: p.id, version: p.version }));
const EVENT_LEVELS = 101;

// Level counts: a server pack holds SERVER_LEVELS levels (a third of a pack left the stage
// milestones at levels 49, 74 and 100 out of reach), an event pack exactly 101 (a mixed week
// takes levels 0 to 100 of each), and no pack more than 101.
const SERVER_LEVELS = [60, 101];
function countProblems(levels) {
  const problems = [];
  for (const p of Object.values(PACKS)) {
    const n = (levels[p.id] || []).length;
    if (p.kind === 'event' && n !== EVENT_LEVELS) problems.push(`${p.id}: ${n} levels, an event pack needs ${EVENT_LEVELS}`);
    if (p.kind === 'server' && (n < SERVER_LEVELS[0] || n > SERVER_LEVELS[1])) problems.push(`${p.id}: ${n} levels, a server pack holds ${SERVER_LEVELS[0]} to ${SERVER_LEVELS[1]}`);
    if (n > EVENT_LEVELS) problems.push(`${p.id}: ${n} levels, more than ${EVENT_LEVELS}`);
  }
  if (!EVENT_PACKS.length) problems.push('no event pack: the weekly event needs at least one');
  return problems;
}

function catalogueEntry(p, baseUrl) {
  const server = `${baseUrl.replace(/\/+$/, '')}`;
  return {
    id: p.id,
    version: p.version,
    url_zip: p.builtIn ? `file/${p.id}` : `${server}/packs/${p.id}.zip`,
    url_icon: p.builtIn ? p.id : `${server}/icons/${p.id}.png`,
    url_promo: p.builtIn ? `promo_${p.id}` : `${server}/promo/${p.id}.jpg`,
    price: p.price,
    type: p.type,
    title: TEXTS[p.id].title,
    description: TEXTS[p.id].description,
    hidden: false,
  };
}

// A rounded card (PNG with alpha) with the pack's first emoji on its gradient.
async function renderIcon(id, out, size = 256) {
  const [inner, outer] = PALETTES[id];
  const emoji = out + '.emoji.png';
  await run('rsvg-convert', ['-w', String(Math.round(size * 0.68)), '-h', String(Math.round(size * 0.68)), '-o', emoji, svgFile(COVER_EMOJI[id][0], inkOf(id))]);
  const r = Math.round(size * 0.18);
  await run('convert', [
    '-size', `${size}x${size}`, `radial-gradient:${inner}-${outer}`,
    emoji, '-gravity', 'center', '-composite', '-alpha', 'set',
    '(', '-size', `${size}x${size}`, 'xc:none', '-fill', 'white', '-draw', `roundrectangle 0,0 ${size - 1},${size - 1} ${r},${r}`, ')',
    // The corners outside the rounded square stay transparent (8-bit RGBA).
    '-compose', 'DstIn', '-composite', '-strip', '-depth', '8', '-define', 'png:compression-level=9', `PNG32:${out}`,
  ]);
  fs.unlinkSync(emoji);
}

// A landscape promo picture: three of the pack's emoji on its gradient.
async function renderPromo(id, out, width = 720, height = 400) {
  const [inner, outer] = PALETTES[id];
  const parts = [];
  const sizes = [210, 280, 210];
  for (let i = 0; i < 3; i++) {
    const f = `${out}.${i}.png`;
    await run('rsvg-convert', ['-w', String(sizes[i]), '-h', String(sizes[i]), '-o', f, svgFile(COVER_EMOJI[id][i], inkOf(id))]);
    parts.push(f);
  }
  const args = ['-size', `${width}x${height}`, `radial-gradient:${inner}-${outer}`];
  const offsets = [[-225, 30], [0, -10], [225, 30]];
  for (let i = 0; i < 3; i++) {
    const [dx, dy] = offsets[i];
    args.push('(', parts[i], '(', '+clone', '-background', '#3a2a50', '-shadow', '35x6+0+6', ')', '+swap',
      '-background', 'none', '-layers', 'merge', '+repage', ')',
      '-gravity', 'center', '-geometry', `${dx >= 0 ? '+' : '-'}${Math.abs(dx)}${dy >= 0 ? '+' : '-'}${Math.abs(dy)}`, '-composite');
  }
  args.push('-alpha', 'remove', '-alpha', 'off', '-strip', '-depth', '8');
  if (out.endsWith('.jpg')) args.push('-quality', '82', out);
  // 8 bits per channel, RGB: a fifth of the size of 16 bits, and as quick to decode as the cards.
  else args.push('-define', 'png:compression-level=9', `PNG24:${out}`);
  await run('convert', args);
  for (const f of parts) fs.unlinkSync(f);
}

module.exports = {
  PACKS_DIR, PACKS, PACK_PROBLEMS, PALETTES, inkOf, TEXTS, COVER_EMOJI, CATALOGUE, EVENT_PACKS, EVENT_LEVELS,
  readPacks, priceFor, countProblems, catalogueEntry, renderIcon, renderPromo,
};
