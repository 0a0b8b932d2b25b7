'use strict';
// The configuration texts: catalogues, event configuration and template, modes settings,
// stage rewards and the content server's remote values.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { run } = require('./run');
const packsLib = require('./packs');

// Raised with every change of a pack; the server's stays above the built-in one, so the
// server's catalogue replaces the built-in one on the first refresh.
const BUILT_IN_VERSION = '1.0.3';
const SERVER_VERSION = '1.4.0';

// Tunables of every reveal mode, for a 512 x 512 cover. "cleaner" is the vacuum robot and
// "wiper" the windscreen wiper.
const MODES_CONFIG = {
  basic: { hint_count: 5, hint_cost: 10, radius: 60, level_reward: 3 },
  limit: { max_count: 10, hint_count: 3, radius: 40, hint_cost: 10 },
  cleaner: { hint_count: 3, hint_cost: 10, radius: 30, line_length: 120, level_reward: 3 },
  cars: { hint_count: 2, hint_cost: 10, level_reward: 3 },
  net: { hint_count: 2, hint_cost: 10, max_clicks: 4, level_reward: 3 },
  wiper: { hint_count: 3, hint_cost: 10, start_scale: 50, transparency_step: 0.2, max_clicks: 4, level_reward: 3 },
  puzzle: { hint_count: 5, hint_cost: 10, level_reward: 3 },
  puck: { hint_count: 4, hint_cost: 10, radius: 30, line_length: 300, level_reward: 3 },
};

// Milestone levels (zero-based). The first four with an event reward are the event's
// milestones: levels 10, 25, 50 and 101.
const STAGE_REWARDS = [
  { level: 4, event_reward: null, common_reward: 3, ad_event_reward: null, ad_common_reward: 10 },
  { level: 9, event_reward: 10, common_reward: 5, ad_event_reward: 20, ad_common_reward: 15 },
  { level: 24, event_reward: 20, common_reward: 8, ad_event_reward: 40, ad_common_reward: 20 },
  { level: 49, event_reward: 40, common_reward: 12, ad_event_reward: 60, ad_common_reward: 30 },
  { level: 74, event_reward: null, common_reward: 15, ad_event_reward: null, ad_common_reward: 30 },
  { level: 100, event_reward: 100, common_reward: 25, ad_event_reward: 150, ad_common_reward: 50 },
];


function server(baseUrl) {
  return baseUrl.replace(/\/+$/, '');
}

function eventConfig(baseUrl) {
  return packsLib.EVENT_PACKS.map((ev) => ({ name: ev.id, url: `${server(baseUrl)}/events/${ev.id}.zip`, version: ev.version }));
}

// sums: pack id -> SHA-256 (hex) of its archive; the game checks a download against it.
function catalogue(version, entries, baseUrl, sums = {}) {
  return {
    version,
    packs: entries.map((p) => {
      const entry = packsLib.catalogueEntry(p, baseUrl);
      if (!p.builtIn && sums[p.id]) entry.sha256 = sums[p.id];
      return entry;
    }),
  };
}

function archiveSums(dir, entries) {
  const sums = {};
  for (const p of entries) {
    const file = path.join(dir, 'packs', `${p.id}.zip`);
    if (!p.builtIn && fs.existsSync(file)) sums[p.id] = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
  }
  return sums;
}

function write(file, value) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(value, null, 2) + '\n');
}

function writeBuiltInConfigs(content, baseUrl) {
  write(path.join(content, 'config'), catalogue(BUILT_IN_VERSION, packsLib.CATALOGUE.filter((p) => !p.serverOnly), baseUrl));
  write(path.join(content, 'configTutorial'), catalogue(BUILT_IN_VERSION, [{ id: 'tutorialPack', type: 0, price: 0, builtIn: true, version: 1 }], baseUrl));
  // The weekly event pack's looks; its id, archive and version come from the event configuration.
  const template = packsLib.catalogueEntry({ id: 'event', type: 1, price: 0, builtIn: true, version: 1 }, baseUrl);
  template.url_zip = '';
  write(path.join(content, 'weeklyConfigTemp.json'), { version: BUILT_IN_VERSION, packs: [template] });
  write(path.join(content, 'eventConfig.json'), eventConfig(baseUrl));
  write(path.join(content, 'modesConfig.json'), MODES_CONFIG);
  write(path.join(content, 'stageRewards.json'), STAGE_REWARDS);
}

function writeServerConfigs(dir, baseUrl) {
  // The server's catalogue carries the checksum of every archive served beside it.
  write(path.join(dir, 'config.json'), catalogue(SERVER_VERSION, packsLib.CATALOGUE, baseUrl, archiveSums(dir, packsLib.CATALOGUE)));
  write(path.join(dir, 'eventConfig.json'), eventConfig(baseUrl));
  // Remote values as the remote-configuration stand-in serves them: key -> value, JSON
  // documents carried as text like every remote text value.
  write(path.join(dir, 'remote.json'), {
    glimmo_main_config: `${server(baseUrl)}/config.json`,
    glimmo_event_config: JSON.stringify(eventConfig(baseUrl)),
    glimmo_modes_config: JSON.stringify(MODES_CONFIG),
    glimmo_stage_rewards: JSON.stringify(STAGE_REWARDS),
    glimmo_default_game_mode: 1,
    glimmo_hint_mode: 0,
    glimmo_char_mode: 1,
    glimmo_no_rewarded_stitial: true,
    glimmo_reject_consent_cooldown_days: -1,
    glimmo_beggar_interval_level: 15,
    glimmo_beggar_delay_level_hours: 1,
    glimmo_beggar_mail_rate: 5,
    glimmo_beggar_delay_hours: 4,
    glimmo_videoad_shop_reward: 10,
    glimmo_videoad_shop_max_watch_count: 5,
  });
}

async function validateZipInNode(file) {
  try {
    await run('python3', [path.join(__dirname, 'validate.py'), file]);
    return [];
  } catch (e) {
    return [e.message.split('\n').slice(1).join('\n').trim() || e.message];
  }
}

module.exports = { MODES_CONFIG, STAGE_REWARDS, writeBuiltInConfigs, writeServerConfigs, validateZipInNode, eventConfig };
