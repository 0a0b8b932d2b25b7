'use strict';
// Runs outside programs (rsvg-convert, ImageMagick, python3) with a small pool so that
// hundreds of pictures render in parallel without starting hundreds of processes at once.
const { execFile } = require('child_process');
const os = require('os');

function run(cmd, args, options = {}) {
  return new Promise((resolve, reject) => {
    execFile(cmd, args, { maxBuffer: 64 << 20, ...options }, (err, stdout, stderr) => {
      if (err) {
        err.message = `${cmd} ${args.join(' ')}\n${stderr || err.message}`;
        err.stdout = stdout; // a validator's report, for instance
        reject(err);
      } else resolve(stdout);
    });
  });
}

async function pool(items, worker, width = Math.max(2, Math.min(8, os.cpus().length))) {
  const results = new Array(items.length);
  let next = 0;
  async function lane() {
    while (next < items.length) {
      const i = next++;
      results[i] = await worker(items[i], i);
    }
  }
  await Promise.all(Array.from({ length: Math.min(width, items.length) }, lane));
  return results;
}

module.exports = { run, pool };
