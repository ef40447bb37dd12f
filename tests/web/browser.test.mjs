// The web build played in headless Chromium with touch emulation, as a phone would: the menu
// shows, the bot finishes level 1, a drag turns the view and KICK kicks, coins survive a reload
// and a remote document is taken. Screenshots go to $FOOTFALL_SCREENSHOT_DIR when set.
// Exits 77 (skipped) where there is no browser, no puppeteer-core or no built site.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  colourNear, crop, launchBrowser, missingPrerequisite, openPage, root, screenshot, serveSite, shareChanged,
  shareOffCommonColour, startServer, tap, touchDrag, watchRegion, waitForLine, waitForPicture,
} from './browser.mjs';

const missing = missingPrerequisite();
if (missing) {
  console.log(`web tests skipped: ${missing}`);
  process.exit(77);
}

const report = /^\{"level": ?\d/;
const stateHash = /^state hash (\d+) ([0-9a-f]{16})$/;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where things are on a 16:9 screen, as fractions of its width and height.
const menuButtons = [[0.5, 0.46, 0x4fd18b], [0.5, 0.615, 0xffd45a], [0.5, 0.77, 0x59a5ff]];  // PLAY, SHOP, OPTIONS
const kickButton = [0.83, 0.69];
const kickFill = [0.78, 0.62, 0x6d4c32];
const coinLabel = [0.8, 0.04, 0.11, 0.09];  // x, y, width, height of the HUD's coin count

const menuShows = (image) => menuButtons.every(([x, y, rgb]) => colourNear(image, x, y, rgb));
const levelShows = (image) => colourNear(image, kickFill[0], kickFill[1], kickFill[2]);

let site;
let browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

function hashes(lines) {
  return lines.map((l) => stateHash.exec(l)).filter(Boolean).map((m) => ({ frame: +m[1], hash: m[2] }));
}

// The bot's play of a level in the page; resolves to its report and state hashes once the run is
// over and what it saved is durable (the page's storage says when every acknowledged write is).
async function botRun(page, lines, query) {
  const from = lines.length;
  await page.goto(`${site.url}?${query}`);
  const at = await waitForLine(lines, report, 420_000, from, 'with the bot\'s report');
  await page.waitForFunction(() => document.title.includes('ended'), { timeout: 30_000 });
  await page.evaluate(() => window.footfallStorage?.settled());
  return { report: JSON.parse(lines[at]), hashes: hashes(lines.slice(from, at)) };
}

// The desktop game's state hashes for the same play, or null when no desktop build is at hand.
function desktopHashes(args) {
  const exe = process.env.FOOTFALL_NATIVE;
  if (!exe) return null;
  const data = mkdtempSync(join(tmpdir(), 'footfall-web-native-'));
  try {
    const run = spawnSync(exe, ['--headless', '--data-dir', data, ...args], { encoding: 'utf8', timeout: 300_000 });
    assert.equal(run.status, 0, `the desktop game failed: ${run.stderr}`);
    return hashes(run.stdout.split('\n'));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// Says whether the web run's state hashes equal the desktop headless run's, or where they part.
function compareHashes(t, web) {
  const desktop = desktopHashes(['--level', '1', '--bot', '--seed', '1']);
  if (!desktop) {
    t.diagnostic('no desktop build (FOOTFALL_NATIVE) to compare the state hashes with');
    return;
  }
  const first = desktop.findIndex((d, i) => web[i]?.frame !== d.frame || web[i]?.hash !== d.hash);
  if (first < 0 && web.length === desktop.length) {
    t.diagnostic(`state hashes: all ${desktop.length} equal the desktop build's`);
    return;
  }
  const at = first < 0 ? desktop.length : first;
  t.diagnostic(`state hashes: the first ${at} of the desktop build's ${desktop.length} are equal; the first to ` +
    `differ is frame ${desktop[at]?.frame ?? web[at]?.frame} (desktop ${desktop[at]?.hash ?? 'none'}, web ` +
    `${web[at]?.hash ?? 'none'}); the web run printed ${web.length}`);
}

// Opens level 1 on its start screen; resolves to the start screen's picture.
async function openLevel({ page, lines }, name) {
  await page.goto(`${site.url}?level=1`);
  return waitForPicture(page, lines, name, levelShows, 90_000, 'the level with its KICK button');
}

test('the page loads and shows the menu, not one flat colour', { timeout: 120_000 }, async () => {
  const { ctx, page, lines } = await openPage(browser);
  try {
    await page.goto(site.url);
    const shot = await waitForPicture(page, lines, 'menu', menuShows, 90_000, 'the menu\'s PLAY, SHOP and OPTIONS buttons');
    const share = shareOffCommonColour(shot);
    assert.ok(share > 0.05, `the menu is nearly one flat colour (${(share * 100).toFixed(1)} % of pixels differ from the commonest)`);
    assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
  } finally {
    await ctx.close();
  }
});

test('a touch drag on the right half turns the view, and a tap on KICK kicks', { timeout: 180_000 }, async () => {
  const opened = await openPage(browser);
  const { ctx, page } = opened;
  try {
    await openLevel(opened, 'level-start');
    await tap(page, 0.5, 0.5);  // the start screen's "tap to run"

    // For the first seconds of the run the player stands in the first room, its foe far off: the
    // view hardly changes by itself, and a drag turns it (towards the wall, out of the foe's way).
    await sleep(500);
    const still = await screenshot(page, 'look-still');
    await sleep(300);
    const before = await screenshot(page, 'look-before');
    const idle = shareChanged(still, before);
    assert.ok(idle < 0.1, `without a touch ${(idle * 100).toFixed(1)} % of the pixels changed: the view is not still`);
    await touchDrag(page, [0.6, 0.4], [0.85, 0.4], 12);
    await sleep(300);
    const turned = await screenshot(page, 'look-after');
    const share = shareChanged(before, turned);
    assert.ok(share >= 0.1, `the drag changed ${(share * 100).toFixed(1)} % of the pixels, under a tenth`);

    // The floor in front stays as it is until the leg swings in, for a few frames only: too short
    // a moment for screenshots, so the frames themselves are read.
    const floor = [0.3, 0.65, 0.4, 0.35];
    let stop = await watchRegion(page, floor);
    await sleep(500);
    const rest = await stop();
    assert.ok(rest < 0.02, `before the tap ${(rest * 100).toFixed(1)} % of the floor in front changed: it is not still`);
    stop = await watchRegion(page, floor);
    await tap(page, ...kickButton);
    await sleep(1200);
    const kicked = await stop();
    assert.ok(kicked > 0.05, `after the tap on KICK at most ${(kicked * 100).toFixed(1)} % of the floor in front changed: no kick`);
    await screenshot(page, 'kick-after');
  } finally {
    await ctx.close();
  }
});

test('the bot finishes level 1 at seed 1, and the coins it earned are there after a reload', { timeout: 600_000 }, async (t) => {
  const fresh = await openPage(browser);
  const played = await openPage(browser);
  try {
    const zero = crop(await openLevel(fresh, 'coins-fresh'), ...coinLabel);
    await fresh.ctx.close();

    const run = await botRun(played.page, played.lines, 'level=1&bot=1&seed=1');
    assert.equal(run.report.result, 'finished', `report: ${JSON.stringify(run.report)}`);
    assert.equal(run.report.level, 1);
    assert.equal(run.report.seed, 1);
    assert.ok(run.report.stars > 0, 'a finish without stars earns no coins');
    assert.ok(run.hashes.length > 0, 'no state hash lines before the report');
    compareHashes(t, run.hashes);

    const kept = crop(await openLevel(played, 'coins-after-reload'), ...coinLabel);
    const share = shareChanged(zero, kept);
    assert.ok(share > 0.02, `after the reload the coin count reads as a fresh visit's (${(share * 100).toFixed(1)} % of it differs)`);
  } finally {
    await fresh.ctx.close().catch(() => {});
    await played.ctx.close();
  }
});

test('a remote configuration document served by scripts/config-server is taken', { timeout: 120_000 }, async () => {
  const dir = mkdtempSync(join(tmpdir(), 'footfall-web-config-'));
  const document = join(dir, 'values.json');
  writeFileSync(document, JSON.stringify({
    ad_mode_inter: 2, ad_mode_game_finish: true, ad_mode_player_dead: false,
    ad_mode_foot_random_counting: true, shop_foot_price_factor: 1.25, game_complete_level_prize_factor: 3,
  }));
  const server = await startServer(join(root, 'scripts', 'config-server'), ['--port', '0', document], 'scripts/config-server');
  const { ctx, page, lines } = await openPage(browser);
  try {
    await page.goto(`${site.url}?remote-config=${encodeURIComponent(server.url)}`);
    const at = await waitForLine(lines, /New settings loaded this session/, 60_000, 0, 'saying the document was taken');
    const values = lines.slice(at, at + 8).join('\n');
    assert.match(values, /ad_mode_inter - 2\b/);
    assert.match(values, /ad_mode_player_dead - False\b/);
    assert.match(values, /shop_foot_price_factor - 1\.25\b/);
    assert.match(values, /game_complete_level_prize_factor - 3\b/);
  } finally {
    await ctx.close();
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
