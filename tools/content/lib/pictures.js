'use strict';
// Level pictures: a Twemoji SVG (or a Game-icons silhouette in the pack's ink) rendered by rsvg-convert, given a soft drop shadow and set on
// a full square background of the pack's colours (a radial gradient), saved as JPEG.
// Rendered files are cached by their inputs, so a rebuild only renders what changed.
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { run } = require('./run');
const { svgFile, DEFAULT_INK } = require('./words');

const PICTURE_SIZE = 1024;
const EMOJI_SIZE = 720;
const JPEG_QUALITY = 80;

async function renderPicture({ code, ink = DEFAULT_INK, inner, outer, cacheDir, size = PICTURE_SIZE, emoji = EMOJI_SIZE, quality = JPEG_QUALITY, format = 'jpg' }) {
  const svg = svgFile(code, ink);
  if (!svg) throw new Error(`no picture for ${code}`);
  const key = crypto.createHash('sha1')
    .update([fs.readFileSync(svg, 'utf8'), inner, outer, size, emoji, quality, format, 'v1'].join('|'))
    .digest('hex').slice(0, 16);
  const out = path.join(cacheDir, `${code.replace(/[^0-9a-z_-]/gi, '_')}-${key}.${format}`);
  if (fs.existsSync(out)) return out;
  fs.mkdirSync(cacheDir, { recursive: true });
  const tmp = out + '.emoji.png';
  await run('rsvg-convert', ['-w', String(emoji), '-h', String(emoji), '-o', tmp, svg]);
  const shadowBlur = Math.round(emoji / 40);
  const shadowDrop = Math.round(emoji / 45);
  const args = [
    '-size', `${size}x${size}`, `radial-gradient:${inner}-${outer}`,
    '(', tmp, '(', '+clone', '-background', '#3a2a50', '-shadow', `35x${shadowBlur}+0+${shadowDrop}`, ')',
    '+swap', '-background', 'none', '-layers', 'merge', '+repage', ')',
    '-gravity', 'center', '-compose', 'over', '-composite',
    '-alpha', 'remove', '-alpha', 'off',
  ];
  if (format === 'jpg') args.push('-sampling-factor', '4:2:0', '-strip', '-interlace', 'none', '-quality', String(quality));
  else args.push('-strip', '-define', 'png:compression-level=9');
  const part = out + '.part.' + format;
  args.push(part);
  await run('convert', args);
  fs.renameSync(part, out);
  fs.unlinkSync(tmp);
  return out;
}

module.exports = { renderPicture, PICTURE_SIZE };
