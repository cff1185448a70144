// What the browser checks share: how a check fails, the one-colour photos they build albums from,
// running pagemoor-cli, and loading playwright-core.

import { execFileSync } from 'node:child_process';

export class CheckFailure extends Error {}

export function fail(message) {
  throw new CheckFailure(message);
}

// A 24-bit bottom-up BMP of one colour.
export function solidBmp(width, height, [r, g, b]) {
  const rowBytes = Math.ceil((width * 3) / 4) * 4;
  const size = 54 + rowBytes * height;
  const bmp = Buffer.alloc(size);
  bmp.write('BM', 0, 'latin1');
  bmp.writeUInt32LE(size, 2);
  bmp.writeUInt32LE(54, 10);
  bmp.writeUInt32LE(40, 14);
  bmp.writeInt32LE(width, 18);
  bmp.writeInt32LE(height, 22);
  bmp.writeUInt16LE(1, 26);
  bmp.writeUInt16LE(24, 28);
  bmp.writeUInt32LE(rowBytes * height, 34);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = 54 + y * rowBytes + x * 3;
      bmp[at] = b;
      bmp[at + 1] = g;
      bmp[at + 2] = r;
    }
  }
  return bmp;
}

// Runs pagemoor-cli and gives its standard output; a failure names the command and what it said.
export function runCli(cli, args) {
  try {
    return execFileSync(cli, args, { stdio: ['ignore', 'pipe', 'pipe'], timeout: 60000 })
      .toString();
  } catch (error) {
    const said = error.stderr ? error.stderr.toString().trim() : error.message;
    fail(`pagemoor-cli ${args.join(' ')} failed (exit ${error.status}): ${said}`);
  }
}

export async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch (error) {
    fail(`playwright-core is not installed in tests/web (run scripts/setup): ${error.message}`);
  }
}
