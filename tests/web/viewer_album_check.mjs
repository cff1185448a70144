// Builds an album from photos made here, exports it as a viewer album with pagemoor-cli and
// opens its index.html from disk in headless Chromium, as someone handed the folder would: the
// buttons and keys turn the pages (the keys round and round, the buttons not), the zoom goes
// through its steps with the title following, the fits fit, dragging moves the page, the slide
// show turns a page a second (on a faked clock), the next page is loaded ahead, a page picture
// that is missing leaves the page before on screen and names the file, and on a touch screen a
// swipe turns the page. Saves screenshots at Fit Window and at 300 % on a desktop and on a phone.
//
//     node viewer_album_check.mjs PAGEMOOR_CLI OUTPUT_DIR
//
// PAGEMOOR_CHROMIUM names another Chromium than /usr/bin/chromium. Exits 1 with the reason on
// the first failure; the album folder is then kept for a look, and its folder printed.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { CheckFailure, fail, loadPlaywright, runCli as runCliWith, solidBmp } from './check_support.mjs';

const [cli, outputDir] = process.argv.slice(2);
const chromiumPath = process.env.PAGEMOOR_CHROMIUM || '/usr/bin/chromium';

// Four photos make six pages: the title page, a catalog page and one page per photo.
const PHOTO_COLOURS = [[220, 40, 40], [40, 170, 60], [40, 70, 200], [230, 200, 30]];
const PAGE_COUNT = PHOTO_COLOURS.length + 2;
const FIRST_PHOTO_PAGE = 2;
const ZOOM_STEPS = [5, 7, 10, 15, 20, 30, 50, 70, 100, 150, 200, 300, 500, 700, 1000, 2000,
                    3000, 5000];
const ENGLISH_TIPS = ['Slide show', 'First', 'Previous', 'Next', 'Last', 'Zoom Out', 'Zoom In',
                      '100%', 'Fit Width', 'Fit Height', 'Fit Window', 'Close'];
// The button row is 55 pixels high at full size; the page view starts one pixel below it.
const ROW_BOTTOM = 55;
// JPEG at quality 75 moves a flat colour by a few levels; a pixel against the page picture it
// is copied from differs by rounding only.
const COLOUR_TOLERANCE = 24;
const PIXEL_TOLERANCE = 6;

function runCli(args) {
  return runCliWith(cli, args);
}

function makeAlbum(work) {
  const photos = path.join(work, 'photos');
  fs.mkdirSync(photos);
  PHOTO_COLOURS.forEach((colour, k) => {
    fs.writeFileSync(path.join(photos, `photo${k + 1}.bmp`), solidBmp(64, 48, colour));
  });
  const album = path.join(work, 'album.abm');
  const folder = path.join(work, 'Trip');
  runCli(['new', album, '--from', photos, '--layout', '0', '--no-caption']);
  runCli(['export-viewer', album, folder]);
  return folder;
}


const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function pageFile(i) {
  return `image/${String(i).padStart(8, '0')}.jpg`;
}

// The viewer's rules for the zoom of a fit, computed here on their own.
function fitZoom(percent) {
  return Math.trunc(Math.min(Math.max(percent, 5), 5000));
}

class Viewer {
  constructor(page, folder) {
    this.page = page;
    this.folder = folder;
  }

  titleOf(i, zoom) {
    return `${path.join(this.folder, pageFile(i))} (${zoom}%)`;
  }

  // Waits for the title; the clock of this process is not the page's, which may be faked.
  async expectTitle(expected, how) {
    let title = '';
    for (let waited = 0; waited < 5000; waited += 20) {
      title = await this.page.title();
      if (title === expected) {
        return;
      }
      await sleep(20);
    }
    fail(`${how}: the title is "${title}", expected "${expected}"`);
  }

  // The title, still the same after a moment in which nothing should happen.
  async expectTitleStays(expected, how) {
    await sleep(150);
    await this.expectTitle(expected, how);
  }

  async click(command) {
    await this.page.click(`button[data-command="${command}"]`);
  }

  async press(key, times = 1) {
    for (let i = 0; i < times; ++i) {
      await this.page.keyboard.press(key);
    }
  }

  viewSize() {
    return this.page.evaluate(() => {
      const view = document.getElementById('view');
      return { w: view.clientWidth, h: view.clientHeight, top: view.offsetTop };
    });
  }

  // Colours of view pixels, in CSS pixels of the view.
  viewPixels(points) {
    return this.page.evaluate((at) => {
      const view = document.getElementById('view');
      const ratio = view.width / view.clientWidth;
      const context = view.getContext('2d');
      return at.map(([x, y]) => Array.from(
        context.getImageData(Math.floor(x * ratio), Math.floor(y * ratio), 1, 1).data
          .slice(0, 3)));
    }, points);
  }

  // Colours of pixels of a page picture, read from the file the viewer reads.
  pagePixels(i, points) {
    return this.page.evaluate(async ([src, at]) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return at.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, [pageFile(i), points]);
  }

  async note() {
    return this.page.evaluate(() => document.getElementById('note').textContent);
  }
}

function close(colour, wanted, tolerance) {
  return colour.every((c, k) => Math.abs(c - wanted[k]) <= tolerance);
}

async function expectViewColour(viewer, point, wanted, how) {
  const [colour] = await viewer.viewPixels([point]);
  if (!close(colour, wanted, COLOUR_TOLERANCE)) {
    fail(`${how}: the view shows (${colour}) at (${point}), expected (${wanted})`);
  }
}

// At a zoom of 100 % or more every page pixel is a block: view pixel (x, y) shows page pixel
// ((scroll + x) * 100 / zoom) on each axis.
async function expectViewShowsPage(viewer, i, zoom, scroll, points, how) {
  const pagePoints = points.map(([x, y]) => [Math.floor(((scroll[0] + x) * 100) / zoom),
                                             Math.floor(((scroll[1] + y) * 100) / zoom)]);
  const shown = await viewer.viewPixels(points);
  const wanted = await viewer.pagePixels(i, pagePoints);
  shown.forEach((colour, k) => {
    if (!close(colour, wanted[k], PIXEL_TOLERANCE)) {
      fail(`${how}: the view shows (${colour}) at (${points[k]}), expected page pixel ` +
           `(${pagePoints[k]}), which is (${wanted[k]})`);
    }
  });
}

async function checkButtonsAndTips(viewer, tips, how) {
  const buttons = await viewer.page.evaluate(() =>
    Array.from(document.querySelectorAll('#row button'), (button) => ({
      tip: button.title,
      pictures: Array.from(button.querySelectorAll('img'),
                           (image) => image.complete && image.naturalWidth === 32),
    })));
  const shownTips = buttons.map((button) => button.tip);
  if (shownTips.join('|') !== tips.join('|')) {
    fail(`${how}: the buttons' tips are [${shownTips}], expected [${tips}]`);
  }
  if (!buttons.every((button) => button.pictures.length === 2 && button.pictures.every(Boolean))) {
    fail(`${how}: a button picture did not load`);
  }
}

async function turnPages(viewer) {
  const last = PAGE_COUNT - 1;
  const at100 = (i) => viewer.titleOf(i, 100);
  await viewer.expectTitle(at100(0), 'opening the album');

  // The keys go round: back from the first page is the last, on from the last is the first.
  const keys = [
    ['PageUp', last], ['Space', 0], ['Enter', 1], ['Backspace', 0], ['Backspace', last],
    ['PageDown', 0], ['PageDown', 1], ['PageUp', 0],
  ];
  for (const [key, expected] of keys) {
    await viewer.press(key);
    await viewer.expectTitle(at100(expected), `${key}`);
  }

  // The buttons do not: Previous on the first page and Next on the last page stay.
  await viewer.click('previous');
  await viewer.expectTitleStays(at100(0), 'Previous on the first page');
  await viewer.click('next');
  await viewer.expectTitle(at100(1), 'Next from the first page');
  await viewer.click('last');
  await viewer.expectTitle(at100(last), 'Last');
  await viewer.click('next');
  await viewer.expectTitleStays(at100(last), 'Next on the last page');
  await viewer.click('previous');
  await viewer.expectTitle(at100(last - 1), 'Previous from the last page');
  await viewer.click('first');
  await viewer.expectTitle(at100(0), 'First');
}

async function zoomThroughTheSteps(viewer) {
  const i = FIRST_PHOTO_PAGE;
  await viewer.click('last');
  await viewer.press('PageUp', PAGE_COUNT - 1 - i);
  await viewer.expectTitle(viewer.titleOf(i, 100), 'turning to the first photo');
  const from100 = ZOOM_STEPS.indexOf(100);
  for (const zoom of [...ZOOM_STEPS.slice(from100 + 1), 5000]) {
    await viewer.click('zoom-in');
    await viewer.expectTitle(viewer.titleOf(i, zoom), 'Zoom In');
  }
  for (const zoom of [...ZOOM_STEPS.slice(0, -1).reverse(), 5]) {
    await viewer.click('zoom-out');
    await viewer.expectTitle(viewer.titleOf(i, zoom), 'Zoom Out');
  }
  await viewer.press('NumpadDivide');
  await viewer.expectTitle(viewer.titleOf(i, 100), 'keypad /');
  if (!(await viewer.page.isDisabled('button[data-command="actual-size"]'))) {
    fail('100% leaves its own button enabled');
  }
  await viewer.click('zoom-in');
  await viewer.expectTitle(viewer.titleOf(i, 150), 'Zoom In from 100%');
  if (await viewer.page.isDisabled('button[data-command="actual-size"]')) {
    fail('Zoom In leaves the 100% button disabled');
  }
}

async function fitAndPan(viewer, image, shots) {
  const i = FIRST_PHOTO_PAGE;
  const view = await viewer.viewSize();
  if (view.top !== ROW_BOTTOM + 1) {
    fail(`the page view starts at ${view.top}, expected ${ROW_BOTTOM + 1}`);
  }
  const fits = {
    'fit-width': fitZoom((100 * view.w) / image.w),
    'fit-height': fitZoom((100 * view.h) / image.h),
    'fit-window': fitZoom(Math.min(view.w / image.w, Math.fround(view.h / image.h)) * 100),
  };
  for (const [command, zoom] of Object.entries(fits)) {
    await viewer.click(command);
    await viewer.expectTitle(viewer.titleOf(i, zoom), command);
  }
  await viewer.click('actual-size');
  await viewer.press('NumpadMultiply');
  const fitted = fits['fit-window'];
  await viewer.expectTitle(viewer.titleOf(i, fitted), 'keypad *');
  // An upright page in a wide view: centred, black on its left and right.
  await expectViewColour(viewer, [Math.floor(view.w / 2), Math.floor(view.h / 2)],
                         PHOTO_COLOURS[i - FIRST_PHOTO_PAGE], 'Fit Window');
  await expectViewColour(viewer, [2, Math.floor(view.h / 2)], [0, 0, 0], 'Fit Window, left');
  await viewer.page.screenshot({ path: shots.fitWindow });

  // A fit is applied again when the window changes size; a zoom chosen by a step is kept.
  const size = viewer.page.viewportSize();
  await viewer.page.setViewportSize({ width: size.width, height: size.height - 200 });
  const smaller = fitZoom(Math.min(view.w / image.w, Math.fround((view.h - 200) / image.h)) * 100);
  await viewer.expectTitle(viewer.titleOf(i, smaller), 'Fit Window in a smaller window');
  await viewer.click('zoom-in');
  const stepAbove = ZOOM_STEPS.find((s) => s > smaller);
  await viewer.expectTitle(viewer.titleOf(i, stepAbove), 'Zoom In after Fit Window');
  await viewer.page.setViewportSize(size);
  await viewer.expectTitleStays(viewer.titleOf(i, stepAbove), 'a stepped zoom after a resize');

  // At 300 % the top left of the page shows, each page pixel a 3 x 3 block.
  await viewer.click('actual-size');
  await viewer.click('zoom-in');
  await viewer.click('zoom-in');
  await viewer.click('zoom-in');
  await viewer.expectTitle(viewer.titleOf(i, 300), 'Zoom In to 300%');
  const points = [[0, 0], [400, 300], [view.w - 1, view.h - 1], [700, 500]];
  await expectViewShowsPage(viewer, i, 300, [0, 0], points, '300%');
  await viewer.page.screenshot({ path: shots.at300 });

  // Dragging left and up by (300, 200) moves the page with the mouse.
  const mouse = viewer.page.mouse;
  const top = view.top;
  await mouse.move(700, top + 400);
  await mouse.down();
  await mouse.move(400, top + 200, { steps: 5 });
  await mouse.up();
  await expectViewShowsPage(viewer, i, 300, [300, 200], points, 'dragged at 300%');
  // Far past the page's end it stops at its right and bottom edges.
  for (let k = 0; k < 8; ++k) {
    await mouse.move(view.w - 5, top + view.h - 5);
    await mouse.down();
    await mouse.move(5, top + 5, { steps: 4 });
    await mouse.up();
  }
  const limit = [(image.w * 3) - view.w, (image.h * 3) - view.h];
  await expectViewShowsPage(viewer, i, 300, limit, points, 'dragged to the end at 300%');
  const [corner] = await viewer.pagePixels(i, [[image.w - 1, image.h - 1]]);
  const [shownCorner] = await viewer.viewPixels([[view.w - 1, view.h - 1]]);
  if (!close(shownCorner, corner, PIXEL_TOLERANCE)) {
    fail('dragged to the end, the view does not end on the page\'s bottom-right pixel');
  }
}

async function slideShow(viewer) {
  const last = PAGE_COUNT - 1;
  await viewer.click('actual-size');
  await viewer.click('last');
  await viewer.press('PageUp');
  await viewer.expectTitle(viewer.titleOf(last - 1, 100), 'before the slide show');
  await viewer.click('slideshow');
  await viewer.page.clock.runFor(999);
  await viewer.expectTitleStays(viewer.titleOf(last - 1, 100), 'the slide show before a second');
  const expected = [last, 0, 1];
  for (const i of expected) {
    await viewer.page.clock.runFor(1000);
    await viewer.expectTitle(viewer.titleOf(i, 100), 'the slide show after a second');
  }
  await viewer.click('slideshow');
  await viewer.page.clock.runFor(5000);
  await viewer.expectTitleStays(viewer.titleOf(1, 100), 'the slide show stopped');
}

// A double click on the page shows it on the whole screen; Escape, another double click and
// Close leave it.
async function fullScreen(viewer) {
  const expectFullScreen = async (wanted, how) => {
    let on = null;
    for (let waited = 0; waited < 5000; waited += 20) {
      on = await viewer.page.evaluate(() => document.fullscreenElement !== null);
      if (on === wanted) {
        return;
      }
      await sleep(20);
    }
    fail(`${how}: the album is ${on ? '' : 'not '}on the whole screen`);
  };
  await viewer.page.dblclick('#view');
  await expectFullScreen(true, 'a double click');
  await viewer.press('Escape');
  await expectFullScreen(false, 'Escape');
  await viewer.page.dblclick('#view');
  await expectFullScreen(true, 'a double click');
  await viewer.page.dblclick('#view');
  await expectFullScreen(false, 'another double click');
  await viewer.page.dblclick('#view');
  await expectFullScreen(true, 'a double click');
  await viewer.click('close');
  await expectFullScreen(false, 'Close');
}

// The page after the one shown is loaded ahead: once it is, it shows even when its file is gone.
async function nextPageLoadedAhead(browser, folder, url, image) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const next = FIRST_PHOTO_PAGE + 1;
  const file = path.join(folder, pageFile(next));
  const nextUrl = pathToFileURL(file).href;
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(5000);
    // In a new browser context no page has been loaded; the page after the first photo is
    // asked for only once the first photo is shown.
    const loaded = new Set();
    page.on('requestfinished', (request) => loaded.add(request.url()));
    await page.goto(url);
    const viewer = new Viewer(page, folder);
    await viewer.expectTitle(viewer.titleOf(0, 100), 'opening the album');
    const view = await viewer.viewSize();
    const fitted = fitZoom(Math.min(view.w / image.w, Math.fround(view.h / image.h)) * 100);
    await viewer.press('NumpadMultiply');
    await viewer.press('PageDown', FIRST_PHOTO_PAGE);
    await viewer.expectTitle(viewer.titleOf(FIRST_PHOTO_PAGE, fitted), 'the first photo');
    for (let waited = 0; waited < 5000 && !loaded.has(nextUrl); waited += 20) {
      await sleep(20);
    }
    if (!loaded.has(nextUrl)) {
      fail(`${pageFile(next)} was not loaded while ${pageFile(FIRST_PHOTO_PAGE)} was shown`);
    }
    // Decoding follows the load.
    await sleep(200);
    fs.renameSync(file, `${file}.away`);
    await viewer.press('PageDown');
    await viewer.expectTitle(viewer.titleOf(next, fitted), 'turning to a page loaded ahead');
    await expectViewColour(viewer, [Math.floor(view.w / 2), Math.floor(view.h / 2)],
                           PHOTO_COLOURS[next - FIRST_PHOTO_PAGE], 'the page loaded ahead');
  } finally {
    if (fs.existsSync(`${file}.away`)) {
      fs.renameSync(`${file}.away`, file);
    }
    await context.close();
  }
}

// A page picture that cannot be loaded leaves the page before on screen and in the title,
// names the file, and the next turn counts from the page that failed.
async function missingPage(browser, folder, url, image) {
  const missing = FIRST_PHOTO_PAGE + 2;
  const before = missing - 1;
  const file = path.join(folder, pageFile(missing));
  fs.renameSync(file, `${file}.away`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(5000);
    await page.goto(url);
    const viewer = new Viewer(page, folder);
    await viewer.expectTitle(viewer.titleOf(0, 100), 'opening the album');
    const view = await viewer.viewSize();
    const fitted = fitZoom(Math.min(view.w / image.w, Math.fround(view.h / image.h)) * 100);
    await viewer.press('NumpadMultiply');
    await viewer.press('PageDown', before);
    await viewer.expectTitle(viewer.titleOf(before, fitted), 'before the missing page');
    await viewer.press('PageDown');
    await viewer.expectTitleStays(viewer.titleOf(before, fitted), 'turning to a missing page');
    const centre = [Math.floor(view.w / 2), Math.floor(view.h / 2)];
    await expectViewColour(viewer, centre, PHOTO_COLOURS[before - FIRST_PHOTO_PAGE],
                           'a missing page');
    const note = await viewer.note();
    if (!note.includes(pageFile(missing))) {
      fail(`a missing page is not named: the note says "${note}"`);
    }
    await viewer.press('PageDown');
    await viewer.expectTitle(viewer.titleOf(missing + 1, fitted), 'turning on from a missing page');
    if ((await viewer.note()) !== '') {
      fail('the note about the missing page stays after a page is shown');
    }
    // Back from the page after it: the missing page again, and the one before it.
    await viewer.press('PageUp');
    await viewer.expectTitleStays(viewer.titleOf(missing + 1, fitted), 'back to a missing page');
    await viewer.press('PageUp');
    await viewer.expectTitle(viewer.titleOf(before, fitted), 'back past a missing page');
  } finally {
    await context.close();
    fs.renameSync(`${file}.away`, file);
  }
}

// A swipe on a touch screen, through the browser's own touch input.
async function swipe(page, from, to) {
  const session = await page.context().newCDPSession(page);
  const steps = 6;
  await session.send('Input.dispatchTouchEvent',
                     { type: 'touchStart', touchPoints: [{ x: from[0], y: from[1] }] });
  for (let k = 1; k <= steps; ++k) {
    const x = from[0] + ((to[0] - from[0]) * k) / steps;
    const y = from[1] + ((to[1] - from[1]) * k) / steps;
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// The tips of a language file, in the order of the buttons.
function tipsOf(languageFile) {
  const texts = new Map();
  for (const line of fs.readFileSync(languageFile, 'utf8').split(/\r?\n/)) {
    const at = line.indexOf('=');
    if (at > 0 && !line.startsWith(';')) {
      texts.set(line.slice(0, at).trim(), line.slice(at + 1).trim());
    }
  }
  return ENGLISH_TIPS.map((tip) => texts.get(tip) || tip);
}

async function onAPhone(browser, folder, url, image, shots) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'zh-TW',
  });
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(5000);
    await page.goto(url);
    const viewer = new Viewer(page, folder);
    await viewer.expectTitle(viewer.titleOf(0, 100), 'opening the album on a phone');
    await checkButtonsAndTips(viewer, tipsOf(path.join(folder, 'lang/folivo.tch')),
                              'Traditional Chinese');
    const view = await viewer.viewSize();
    if (view.w !== 390) {
      fail(`on a phone the page view is ${view.w} pixels wide, expected 390`);
    }

    // At 100 % the page is wider than the phone: a finger drags it rather than turning it.
    await swipe(page, [300, view.top + 300], [100, view.top + 300]);
    await viewer.expectTitleStays(viewer.titleOf(0, 100), 'a swipe over a page wider than the view');
    await expectViewShowsPage(viewer, 0, 100, [200, 0], [[0, 0], [189, 400]], 'a finger drag');

    // Where the whole width shows, a swipe left turns on, a swipe right back (round and round,
    // as the keys do).
    await page.tap('button[data-command="fit-window"]');
    const fitted = fitZoom(Math.min(view.w / image.w, Math.fround(view.h / image.h)) * 100);
    await viewer.expectTitle(viewer.titleOf(0, fitted), 'Fit Window on a phone');
    await page.screenshot({ path: shots.phoneFitWindow });
    for (const [from, to, expected] of [[300, 60, 1], [60, 300, 0], [60, 300, PAGE_COUNT - 1],
                                        [300, 60, 0]]) {
      await swipe(page, [from, view.top + 400], [to, view.top + 420]);
      await viewer.expectTitle(viewer.titleOf(expected, fitted), `a swipe from ${from} to ${to}`);
    }
    // A short or mostly upright stroke is no swipe.
    await swipe(page, [200, view.top + 400], [170, view.top + 400]);
    await swipe(page, [200, view.top + 200], [130, view.top + 500]);
    await viewer.expectTitleStays(viewer.titleOf(0, fitted), 'strokes that are no swipe');

    await page.tap('button[data-command="actual-size"]');
    for (let k = 0; k < 3; ++k) {
      await page.tap('button[data-command="zoom-in"]');
    }
    await viewer.expectTitle(viewer.titleOf(0, 300), '300% on a phone');
    // With the finger lifted no button shows its pressed picture, 100% included, whose press
    // disabled it until Zoom In enabled it again.
    const pressed = await page.evaluate(() =>
      Array.from(document.querySelectorAll('#row button .hot'))
        .filter((image) => getComputedStyle(image).display !== 'none')
        .map((image) => image.parentElement.dataset.command));
    if (pressed.length > 0) {
      fail(`with the finger lifted, buttons show their pressed picture: ${pressed}`);
    }
    await page.screenshot({ path: shots.phone300 });
  } finally {
    await context.close();
  }
}

async function simplifiedChinese(browser, folder, url) {
  const context = await browser.newContext({ locale: 'zh-CN' });
  try {
    const page = await context.newPage();
    await page.goto(url);
    const viewer = new Viewer(page, folder);
    await viewer.expectTitle(viewer.titleOf(0, 100), 'opening the album in Simplified Chinese');
    await checkButtonsAndTips(viewer, tipsOf(path.join(folder, 'lang/folivo.sch')),
                              'Simplified Chinese');
  } finally {
    await context.close();
  }
}

function pageSize(folder) {
  const [w, h] = runCli(['info', path.join(folder, pageFile(0))]).trim().split(' ').map(Number);
  return { w, h };
}

async function main() {
  if (!cli || !outputDir) {
    console.error('usage: node viewer_album_check.mjs PAGEMOOR_CLI OUTPUT_DIR');
    return 2;
  }
  if (!fs.existsSync(chromiumPath)) {
    console.error(`viewer album check: FAILED: no Chromium at ${chromiumPath} (run scripts/setup)`);
    return 1;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pagemoor-viewer-'));
  const shots = {
    fitWindow: path.join(outputDir, 'viewer_fit_window.png'),
    at300: path.join(outputDir, 'viewer_300.png'),
    phoneFitWindow: path.join(outputDir, 'viewer_phone_fit_window.png'),
    phone300: path.join(outputDir, 'viewer_phone_300.png'),
  };
  let browser = null;
  let size = 0;
  try {
    const folder = makeAlbum(work);
    const index = path.join(folder, 'index.html');
    if (!fs.existsSync(index)) {
      fail('the export wrote no index.html');
    }
    size = fs.statSync(index).size;
    const url = pathToFileURL(index).href;
    const image = pageSize(folder);
    const { chromium } = await loadPlaywright();
    // A canvas may read back pictures of file: pages only with this switch; the check reads
    // the view's pixels and the page pictures' that way.
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ['--allow-file-access-from-files'],
    });
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    page.setDefaultTimeout(5000);
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.clock.install();
    await page.goto(url);
    const viewer = new Viewer(page, folder);
    await viewer.expectTitle(viewer.titleOf(0, 100), 'opening the album');
    await checkButtonsAndTips(viewer, ENGLISH_TIPS, 'English');
    await turnPages(viewer);
    await zoomThroughTheSteps(viewer);
    await fitAndPan(viewer, image, shots);
    await slideShow(viewer);
    await fullScreen(viewer);
    if (errors.length > 0) {
      fail(`the page's script failed: ${errors.join('; ')}`);
    }
    await context.close();
    await nextPageLoadedAhead(browser, folder, url, image);
    await missingPage(browser, folder, url, image);
    await onAPhone(browser, folder, url, image, shots);
    await simplifiedChinese(browser, folder, url);
  } catch (error) {
    const reason = error instanceof CheckFailure ? error.message : error.stack || error;
    console.error(`viewer album check: FAILED: ${reason}`);
    console.error(`viewer album check: the album is kept in ${work}`);
    return 1;
  } finally {
    if (browser) {
      await browser.close();
    }
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`viewer album check: index.html is ${size} bytes`);
  for (const shot of Object.values(shots)) {
    console.log(`viewer album check: screenshot: ${shot}`);
  }
  console.log('viewer album check: passed');
  return 0;
}

process.exitCode = await main();
