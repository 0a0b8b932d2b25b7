'use strict';
// Pack definitions shared by the built-in content and the content server: colours, titles,
// catalogue entries, the event packs and the icons and promo pictures of each pack.
const fs = require('fs');
const path = require('path');
const { run } = require('./run');
const { svgFile } = require('./words');

// Background colours (centre, edge) of each pack's pictures and cards.
const PALETTES = {
  tutorialPack: ['#FFFBEA', '#FFE08A'],
  animals: ['#F1FAEE', '#A8DDB5'],
  food: ['#FFF6EC', '#FFC994'],
  transport: ['#EEF6FF', '#9CCBF5'],
  nature: ['#F4FBEA', '#C3E39A'],
  home: ['#FAF0FB', '#D9A7E0'],
  things: ['#EBFAFB', '#8CDDE6'],
  sport: ['#FFF0F1', '#F4A3A8'],
  event_wild: ['#E9F7F4', '#7FCDBE'],
  event_tasty: ['#FFF7E6', '#FFB45C'],
  event_travel: ['#EEF0FB', '#A3ADE3'],
  event: ['#FFF3E8', '#FF9F6B'],
};

// The emoji shown on a pack's card and promo picture.
const COVER_EMOJI = {
  tutorialPack: ['1f3e0', '2600', '1f408'],
  animals: ['1f981', '1f418', '1f427'],
  food: ['1f355', '1f34e', '1f369'],
  transport: ['1f697', '2708-fe0f', '1f6a2'],
  nature: ['1f33b', '1f308', '1f30b'],
  home: ['1fa91', '1f6cf-fe0f', '1f4a1'],
  things: ['1f3b8', '1f4f7', '1f451'],
  sport: ['26bd', '1f3c6', '1f3c0'],
  event_wild: ['1f993', '1f334', '1f98b'],
  event_tasty: ['1f382', '1f353', '1f9c1'],
  event_travel: ['1f680', '1f3d4-fe0f', '1f6b2'],
  event: ['1f31f', '1f3c6', '1f381'],
};

const TEXTS = {
  tutorialPack: {
    title: { ru: 'Обучение', en: 'First steps', pt: 'Primeiros passos', de: 'Erste Schritte', es: 'Primeros pasos', fr: 'Premiers pas', it: 'Primi passi' },
    description: { ru: 'Простые слова, чтобы освоиться', en: 'Easy words to get started', pt: 'Palavras fáceis para começar', de: 'Leichte Wörter zum Einstieg', es: 'Palabras fáciles para empezar', fr: 'Des mots faciles pour commencer', it: 'Parole facili per iniziare' },
  },
  animals: {
    title: { ru: 'Животные', en: 'Animals', pt: 'Animais', de: 'Tiere', es: 'Animales', fr: 'Animaux', it: 'Animali' },
    description: { ru: 'Звери, птицы, рыбы и насекомые', en: 'Beasts, birds, fish and bugs', pt: 'Bichos, aves, peixes e insetos', de: 'Tiere, Vögel, Fische und Insekten', es: 'Bestias, aves, peces e insectos', fr: 'Bêtes, oiseaux, poissons et insectes', it: 'Bestie, uccelli, pesci e insetti' },
  },
  food: {
    title: { ru: 'Еда', en: 'Food', pt: 'Comida', de: 'Essen', es: 'Comida', fr: 'Cuisine', it: 'Cibo' },
    description: { ru: 'Фрукты, овощи и вкусности', en: 'Fruit, vegetables and treats', pt: 'Frutas, legumes e guloseimas', de: 'Obst, Gemüse und Leckereien', es: 'Frutas, verduras y caprichos', fr: 'Fruits, légumes et gourmandises', it: 'Frutta, verdura e golosità' },
  },
  transport: {
    title: { ru: 'Транспорт', en: 'Transport', pt: 'Transporte', de: 'Verkehr', es: 'Transporte', fr: 'Transports', it: 'Trasporti' },
    description: { ru: 'Всё, что ездит, летает и плавает', en: 'Things that drive, fly and sail', pt: 'Tudo que anda, voa e navega', de: 'Alles, was fährt, fliegt und schwimmt', es: 'Todo lo que rueda, vuela y navega', fr: 'Tout ce qui roule, vole et navigue', it: 'Tutto ciò che corre, vola e naviga' },
  },
  nature: {
    title: { ru: 'Природа', en: 'Nature', pt: 'Natureza', de: 'Natur', es: 'Naturaleza', fr: 'Nature', it: 'Natura' },
    description: { ru: 'Цветы, погода и чудеса Земли', en: 'Flowers, weather and wonders', pt: 'Flores, tempo e maravilhas', de: 'Blumen, Wetter und Wunder', es: 'Flores, clima y maravillas', fr: 'Fleurs, météo et merveilles', it: 'Fiori, tempo e meraviglie' },
  },
  home: {
    title: { ru: 'Дом', en: 'Home', pt: 'Casa', de: 'Zuhause', es: 'Hogar', fr: 'Maison', it: 'Casa' },
    description: { ru: 'Вещи у нас дома', en: 'Things around the house', pt: 'Coisas da casa', de: 'Dinge im Haus', es: 'Cosas de la casa', fr: 'Objets de la maison', it: 'Oggetti di casa' },
  },
  things: {
    title: { ru: 'Вещи', en: 'Things', pt: 'Objetos', de: 'Dinge', es: 'Objetos', fr: 'Objets', it: 'Oggetti' },
    description: { ru: 'Гаджеты, одежда и музыка', en: 'Gadgets, clothes and music', pt: 'Aparelhos, roupas e música', de: 'Geräte, Kleidung und Musik', es: 'Aparatos, ropa y música', fr: 'Appareils, vêtements et musique', it: 'Dispositivi, vestiti e musica' },
  },
  sport: {
    title: { ru: 'Спорт и игры', en: 'Sport & games', pt: 'Esporte e jogos', de: 'Sport und Spiel', es: 'Deporte y juegos', fr: 'Sport et jeux', it: 'Sport e giochi' },
    description: { ru: 'Мячи, трофеи и развлечения', en: 'Balls, trophies and fun', pt: 'Bolas, troféus e diversão', de: 'Bälle, Pokale und Spaß', es: 'Balones, trofeos y diversión', fr: 'Ballons, trophées et amusement', it: 'Palloni, trofei e divertimento' },
  },
  event: {
    title: { ru: 'Событие недели', en: 'Weekly event', pt: 'Evento da semana', de: 'Wochen-Event', es: 'Evento semanal', fr: 'Événement de la semaine', it: 'Evento settimanale' },
    description: { ru: 'Новые картинки каждую неделю', en: 'New pictures every week', pt: 'Novas imagens toda semana', de: 'Jede Woche neue Bilder', es: 'Imágenes nuevas cada semana', fr: 'De nouvelles images chaque semaine', it: 'Nuove immagini ogni settimana' },
  },
};

// Catalogue entries: type (0 Free, 1 New, 2 Sale, 3 Popular, 4 Paid), price in coins, and
// whether the pack ships inside the game ("file/<id>") or comes from the content server.
// A pack whose levels change keeps its level order and count and gets a higher version (and
// the catalogues a new version in config.js), so players who have it fetch it again.
const CATALOGUE = [
  { id: 'animals', type: 0, price: 0, builtIn: true, version: 2 },
  { id: 'food', type: 0, price: 0, builtIn: true, version: 2 },
  { id: 'transport', type: 0, price: 0, version: 2 },
  { id: 'nature', type: 2, price: 150, version: 2 },
  { id: 'home', type: 3, price: 250, version: 2 },
  { id: 'things', type: 4, price: 300, version: 1 },
  // Listed only by the server's newer catalogue: shows how a catalogue update adds a pack.
  { id: 'sport', type: 1, price: 200, version: 2, serverOnly: true },
];

// Event packs of 101 levels each, drawn from the curated packs (pictures and words reused).
const EVENT_PACKS = [
  { id: 'event_wild', from: ['animals', 'nature'], version: 2 },
  { id: 'event_tasty', from: ['food', 'home', 'tutorialPack'], version: 2 },
  { id: 'event_travel', from: ['transport', 'sport', 'things', 'nature'], version: 2 },
];
const EVENT_LEVELS = 101;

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

// A deterministic shuffle (mulberry32), so event packs come out the same on every build.
function seededShuffle(items, seed) {
  let a = seed >>> 0;
  const rand = () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const out = items.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(rand() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

function eventLevels(ev, packs, index) {
  const seen = new Set();
  const pool = [];
  for (const source of ev.from) {
    for (const level of packs[source]) {
      if (seen.has(level.name)) continue;
      seen.add(level.name);
      pool.push(level);
    }
  }
  if (pool.length < EVENT_LEVELS) throw new Error(`${ev.id}: only ${pool.length} distinct pictures, need ${EVENT_LEVELS}`);
  return seededShuffle(pool, 0x5EED + index).slice(0, EVENT_LEVELS);
}

// A rounded card (PNG with alpha) with the pack's first emoji on its gradient.
async function renderIcon(id, out, size = 256) {
  const [inner, outer] = PALETTES[id];
  const emoji = out + '.emoji.png';
  await run('rsvg-convert', ['-w', String(Math.round(size * 0.68)), '-h', String(Math.round(size * 0.68)), '-o', emoji, svgFile(COVER_EMOJI[id][0])]);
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
    await run('rsvg-convert', ['-w', String(sizes[i]), '-h', String(sizes[i]), '-o', f, svgFile(COVER_EMOJI[id][i])]);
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
  PALETTES, TEXTS, CATALOGUE, EVENT_PACKS, EVENT_LEVELS,
  catalogueEntry, eventLevels, renderIcon, renderPromo,
};
