// Builds an album from photos made here, exports it as a web site with pagemoor-cli and opens
// the site from disk in headless Chromium, as a visitor would: every picture must load, the
// thumbnails and the navigation buttons must lead to the right files, and the pages must show
// the right photos. Saves a screenshot of the first index file and of one page beside itself.
//
//     node web_export_check.mjs PAGEMOOR_CLI OUTPUT_DIR
//
// PAGEMOOR_CHROMIUM names another Chromium than /usr/bin/chromium. Exits 1 with the reason on
// the first failure; the exported site is then kept for a look, and its folder printed.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { CheckFailure, fail, loadPlaywright, runCli as runCliWith, solidBmp } from './check_support.mjs';

const [cli, outputDir] = process.argv.slice(2);
const chromiumPath = process.env.PAGEMOOR_CHROMIUM || '/usr/bin/chromium';

// Ten photos make twelve pages: the title page, one catalog page (it holds more than ten
// thumbnails) and one page per photo, so the site has two index files, the second holding
// pages 9 to 11.
const PHOTO_COLOURS = [
  [220, 40, 40], [230, 140, 20], [220, 210, 30], [90, 190, 40], [30, 160, 120],
  [30, 170, 220], [40, 70, 200], [130, 50, 200], [210, 50, 170], [120, 80, 40],
];
const PAGE_COUNT = PHOTO_COLOURS.length + 2;
const FIRST_PHOTO_PAGE = 2;
const PER_INDEX = 9;
// JPEG at quality 75 moves a flat colour by a few levels.
const COLOUR_TOLERANCE = 24;

function runCli(args) {
  return runCliWith(cli, args);
}

function makeSite(work) {
  const photos = path.join(work, 'photos');
  fs.mkdirSync(photos);
  PHOTO_COLOURS.forEach((colour, k) => {
    const name = `photo${String(k + 1).padStart(2, '0')}.bmp`;
    fs.writeFileSync(path.join(photos, name), solidBmp(64, 48, colour));
  });
  const album = path.join(work, 'album.abm');
  const site = path.join(work, 'site');
  runCli(['new', album, '--from', photos, '--layout', '0', '--no-caption']);
  runCli(['export-web', album, site]);
  return site;
}


function fileOf(page) {
  return path.basename(new URL(page.url()).pathname);
}

function expectFile(page, expected, how) {
  const actual = fileOf(page);
  if (actual !== expected) {
    fail(`${how} led to ${actual}, expected ${expected}`);
  }
}

// Every picture of the document finished loading with pixels.
async function expectImagesLoaded(page) {
  const images = await page.evaluate(() =>
    Array.from(document.images, (img) => ({
      src: img.getAttribute('src'),
      loaded: img.complete && img.naturalWidth > 0,
    })),
  );
  if (images.length === 0) {
    fail(`${fileOf(page)} shows no picture`);
  }
  const broken = images.filter((image) => !image.loaded).map((image) => image.src);
  if (broken.length > 0) {
    fail(`${fileOf(page)}: pictures that did not load: ${broken.join(', ')}`);
  }
}

async function open(page, file) {
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  await expectImagesLoaded(page);
}

// Clicks the element and waits for the new document, which must be `expected`.
async function follow(page, locator, expected, how) {
  if ((await locator.count()) !== 1) {
    fail(`${fileOf(page)}: no single link for ${how}`);
  }
  await locator.click();
  await page.waitForLoadState('load');
  expectFile(page, expected, how);
  await expectImagesLoaded(page);
}

function button(page, letter) {
  return page.locator(`a:has(> img[src$="~kvo_${letter}.gif"])`);
}

// A navigation button that must be a plain picture: present, but inside no link.
async function expectPlainButton(page, letter, name) {
  const pictures = page.locator(`img[src$="~kvo_${letter}.gif"]`);
  if ((await pictures.count()) !== 1) {
    fail(`${fileOf(page)}: the "${name}" button is missing`);
  }
  if ((await button(page, letter).count()) !== 0) {
    fail(`${fileOf(page)}: the "${name}" button is a link, but there is no page to go to`);
  }
}

function indexFileOf(pageIndex) {
  const k = Math.floor(pageIndex / PER_INDEX);
  return k === 0 ? 'index.htm' : `index${k}.htm`;
}

// The index file shows exactly the thumbnails of its pages, each linking to its page.
async function expectThumbnails(page, first, last) {
  const links = await page.evaluate(() =>
    Array.from(document.querySelectorAll('a > img[src*="tn_page"]'), (img) =>
      img.parentElement.getAttribute('href'),
    ),
  );
  const expected = [];
  for (let i = first; i <= last; ++i) {
    expected.push(`page${i}.htm`);
  }
  if (links.join(' ') !== expected.join(' ')) {
    fail(`${fileOf(page)} links its thumbnails to [${links.join(' ')}], ` +
         `expected [${expected.join(' ')}]`);
  }
}

// The colour at the centre of the page picture, read back through a canvas.
async function pageCentreColour(page) {
  return page.evaluate(() => {
    const img = Array.from(document.images).find((i) => /\/page\d+\.jpg$/.test(i.src));
    if (!img) {
      return null;
    }
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    const x = Math.floor(img.naturalWidth / 2);
    const y = Math.floor(img.naturalHeight / 2);
    return Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
  });
}

// The page of a photo shows that photo: its page picture is the photo's colour at the centre.
async function expectPhotoPage(page, pageIndex) {
  const photo = pageIndex - FIRST_PHOTO_PAGE;
  const colour = await pageCentreColour(page);
  if (colour === null) {
    fail(`${fileOf(page)} has no page picture`);
  }
  const wanted = PHOTO_COLOURS[photo];
  if (colour.some((c, i) => Math.abs(c - wanted[i]) > COLOUR_TOLERANCE)) {
    fail(`${fileOf(page)} shows (${colour}) at its centre, expected photo ${photo + 1} ` +
         `(${wanted})`);
  }
}

async function walkSite(page, site, shots) {
  const last = PAGE_COUNT - 1;
  for (const name of [`page${last}.htm`, 'index1.htm']) {
    if (!fs.existsSync(path.join(site, name))) {
      fail(`the export wrote no ${name}`);
    }
  }
  if (fs.existsSync(path.join(site, `page${PAGE_COUNT}.htm`))) {
    fail(`the export wrote page${PAGE_COUNT}.htm for an album of ${PAGE_COUNT} pages`);
  }

  await open(page, path.join(site, 'index.htm'));
  await expectThumbnails(page, 0, PER_INDEX - 1);
  await page.screenshot({ path: shots.index, fullPage: true });

  await follow(page, page.locator('a[href="page3.htm"]'), 'page3.htm', 'the thumbnail of page 3');
  await expectPhotoPage(page, 3);
  await page.screenshot({ path: shots.page, fullPage: true });
  await follow(page, button(page, 't'), indexFileOf(3), '"up" from page 3');

  await follow(page, page.locator('a', { hasText: /^\s*2\s*$/ }), 'index1.htm',
               'the index row link "2"');
  await expectThumbnails(page, PER_INDEX, last);

  await follow(page, page.locator('a[href="page10.htm"]'), 'page10.htm',
               'the thumbnail of page 10');
  await expectPhotoPage(page, 10);
  await follow(page, button(page, 'n'), `page${last}.htm`, '"next" from page 10');
  await expectPlainButton(page, 'n', 'next');
  await expectPlainButton(page, 'l', 'last');
  await follow(page, button(page, 'p'), `page${last - 1}.htm`, `"previous" from page ${last}`);
  await follow(page, button(page, 'p'), `page${last - 2}.htm`,
               `"previous" from page ${last - 1}`);
  await follow(page, button(page, 't'), indexFileOf(last - 2), `"up" from page ${last - 2}`);

  await follow(page, page.locator('a[href="page9.htm"]'), 'page9.htm', 'the thumbnail of page 9');
  await follow(page, button(page, 'f'), 'page0.htm', '"first" from page 9');
  await expectPlainButton(page, 'f', 'first');
  await expectPlainButton(page, 'p', 'previous');
  await follow(page, button(page, 'n'), 'page1.htm', '"next" from page 0');
  await follow(page, button(page, 'l'), `page${last}.htm`, '"last" from page 1');
  await expectPhotoPage(page, last);
  await follow(page, button(page, 't'), indexFileOf(last), `"up" from page ${last}`);

  await follow(page, page.locator('a', { hasText: /^\s*1\s*$/ }), 'index.htm',
               'the index row link "1"');
  await follow(page, page.locator('a[href="page8.htm"]'), 'page8.htm', 'the thumbnail of page 8');
  await follow(page, button(page, 't'), indexFileOf(8), '"up" from page 8');
}

async function main() {
  if (!cli || !outputDir) {
    console.error('usage: node web_export_check.mjs PAGEMOOR_CLI OUTPUT_DIR');
    return 2;
  }
  if (!fs.existsSync(chromiumPath)) {
    console.error(`web export check: FAILED: no Chromium at ${chromiumPath} (run scripts/setup)`);
    return 1;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pagemoor-web-'));
  const shots = {
    index: path.join(outputDir, 'web_index.png'),
    page: path.join(outputDir, 'web_page3.png'),
  };
  let browser = null;
  try {
    const site = makeSite(work);
    const { chromium } = await loadPlaywright();
    // A canvas may read back pictures of file: pages only with this switch; the check reads
    // the page pictures' colours that way.
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ['--allow-file-access-from-files'],
    });
    const page = await browser.newPage();
    page.setDefaultTimeout(5000);
    await walkSite(page, site, shots);
  } catch (error) {
    const reason = error instanceof CheckFailure ? error.message : error.stack || error;
    console.error(`web export check: FAILED: ${reason}`);
    console.error(`web export check: the album and the site are kept in ${work}`);
    return 1;
  } finally {
    if (browser) {
      await browser.close();
    }
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`web export check: screenshot of index.htm: ${shots.index}`);
  console.log(`web export check: screenshot of page3.htm: ${shots.page}`);
  console.log('web export check: passed');
  return 0;
}

process.exitCode = await main();
