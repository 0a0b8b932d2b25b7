'use strict';
// What players already have: the levels and versions of the packs in the committed
// content-server folder (server/). A published pack keeps its level order and count, so a
// player mid-pack, a saved cover and a mixed week's plan stay valid: levels are changed in
// place or added at the end, and a pack whose levels changed carries a higher version, so
// players who have it fetch it again.
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const SERVER = path.join(__dirname, '..', '..', '..', 'server');

// { id: { version, names: [name_card...] } } of every archive the server folder serves.
function readPublished(serverDir = SERVER) {
  const published = {};
  const config = path.join(serverDir, 'config.json');
  const events = path.join(serverDir, 'eventConfig.json');
  if (!fs.existsSync(config)) return published;
  const versions = {};
  for (const p of JSON.parse(fs.readFileSync(config, 'utf8')).packs || []) versions[p.id] = p.version;
  if (fs.existsSync(events)) for (const e of JSON.parse(fs.readFileSync(events, 'utf8'))) versions[e.name] = e.version;
  const archives = [];
  for (const folder of ['packs', 'events']) {
    const dir = path.join(serverDir, folder);
    if (!fs.existsSync(dir)) continue;
    for (const f of fs.readdirSync(dir).filter((n) => n.endsWith('.zip'))) archives.push(path.join(dir, f));
  }
  if (!archives.length) return published;
  // One python3 run reads every archive's levels.json (node has no ZIP reader of its own).
  const script = 'import json,sys,zipfile\nout={}\nfor f in sys.argv[1:]:\n'
    + '  out[f]=[l["name_card"] for l in json.loads(zipfile.ZipFile(f).read("levels.json"))["levels"]]\n'
    + 'print(json.dumps(out))';
  const names = JSON.parse(execFileSync('python3', ['-c', script, ...archives], { maxBuffer: 64 << 20 }).toString());
  for (const [file, list] of Object.entries(names)) {
    const id = path.basename(file, '.zip');
    if (versions[id] !== undefined) published[id] = { version: versions[id], names: list };
  }
  return published;
}

// Problems of the pack files against what is published: fewer levels, or changed levels
// without a higher version. defs: pack id -> pack file; levels: pack id -> loaded levels.
function checkPublished(defs, levels, published) {
  const problems = [];
  for (const [id, old] of Object.entries(published)) {
    const def = defs[id];
    if (!def) continue; // a pack taken off the server (an event pack leaving the rotation)
    const now = (levels[id] || []).map((l) => l.name);
    if (now.length < old.names.length) problems.push(`${id}: ${now.length} levels, published with ${old.names.length}: a published pack keeps its count`);
    const changed = old.names.some((n, i) => now[i] !== n) || now.length !== old.names.length;
    if (changed && !(def.version > old.version)) problems.push(`${id}: levels changed since version ${old.version} was published: raise its version`);
  }
  return problems;
}

module.exports = { readPublished, checkPublished };
