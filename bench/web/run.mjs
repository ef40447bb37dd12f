// The web build beside the desktop build, in one run on this machine (scripts/bench web):
//
//   step:   the bot's steady play of level 20 at seed 1, frame time p50 and p99 as the game prints
//           them, desktop headless against the page with ?headless=1 (the same null presentation);
//           wasm ÷ native; and the page drawing with WebGL 2 (its first 1500 frames, at the pace of
//           the animation frame) for what a player's frame costs;
//   allocations: heap allocations per frame after the warm-up in each, as the game counts them;
//   menu:   milliseconds from navigation to the first frame of the menu in headless Chromium,
//           a first visit each time (fresh storage, no offline copy);
//   size:   the site's files, raw and gzip -9: a first visit fetches them all (the page what it
//           runs, the service worker the rest for offline play).
//
// The desktop game is build/release/app/footfall/footfall, the site build/web/site.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  launchBrowser, missingPrerequisite, openPage, root, serveSite, siteDir, waitForLine,
} from '../../tests/web/browser.mjs';

const level = Number(process.env.FOOTFALL_BENCH_LEVEL || 20);
const seed = 1;
const menuVisits = 3;
const native = join(root, 'build', 'release', 'app', 'footfall', 'footfall');

const missing = missingPrerequisite();
if (missing) {
  console.error(`bench web: ${missing}`);
  process.exit(2);
}

// "frame time p50 0.08 ms, p99 0.24 ms, ...; 0 heap allocations per frame over frames 61-3589 (...)"
function frames(line) {
  const m = /frame time p50 ([\d.]+) ms, p99 ([\d.]+) ms/.exec(line);
  if (!m) throw new Error(`no frame times in: ${line}`);
  const allocations = /; ([\d.e+-]+) heap allocations per frame over frames (\d+-\d+)/.exec(line);
  return {
    p50: +m[1], p99: +m[2],
    allocations: allocations ? `${allocations[1]} per frame over frames ${allocations[2]}` : line.replace(/^.*?; /, ''),
  };
}

function desktopRun() {
  const data = mkdtempSync(join(tmpdir(), 'footfall-bench-web-'));
  try {
    const run = spawnSync(native, ['--headless', '--level', String(level), '--bot', '--seed', String(seed), '--data-dir', data],
      { encoding: 'utf8', timeout: 600_000 });
    if (run.status !== 0) throw new Error(`the desktop game failed (${run.status}): ${run.stderr}`);
    const report = JSON.parse(run.stdout.trim().split('\n').pop());
    return { report, ...frames(run.stderr.split('\n').find((l) => l.includes('Frames: frame time'))) };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

async function webRun(browser, site, query) {
  const { ctx, page, lines } = await openPage(browser);
  try {
    await page.goto(`${site.url}?${query}`);
    const stats = await waitForLine(lines, /Frames: frame time/, 900_000, 0, 'with the frame times');
    const at = lines.findIndex((l) => /^\{"level": ?\d/.test(l));
    return { report: at >= 0 ? JSON.parse(lines[at]) : { result: 'none (frames ran out)', time: '-' }, ...frames(lines[stats]) };
  } finally {
    await ctx.close();
  }
}

// Marks the end of every animation frame of the page, and the first one whose picture is the
// menu: its background colour in the lower left corner, read back from the game's own context.
function watchForMenu() {
  const raf = window.requestAnimationFrame.bind(window);
  window.footfallMenuAt = null;
  window.requestAnimationFrame = (callback) => raf((time) => {
    callback(time);
    const gl = window.Module && window.Module.ctx;
    if (window.footfallMenuAt !== null || !gl) return;
    const read = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
    const pixel = new Uint8Array(4);
    gl.readPixels(Math.floor(gl.drawingBufferWidth * 0.05), Math.floor(gl.drawingBufferHeight * 0.05), 1, 1,
      gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, read);
    const menu = [0x33, 0x4c, 0x6e];
    if (menu.every((v, i) => Math.abs(pixel[i] - v) <= 24)) window.footfallMenuAt = performance.now();
  });
}

async function menuVisit(browser, site) {
  const { ctx, page } = await openPage(browser);
  try {
    await page.evaluateOnNewDocument(watchForMenu);
    await page.goto(site.url);
    await page.waitForFunction(() => window.footfallMenuAt !== null, { timeout: 120_000, polling: 100 });
    return page.evaluate(() => window.footfallMenuAt);
  } finally {
    await ctx.close();
  }
}

function siteSize() {
  const files = readdirSync(siteDir, { recursive: true, withFileTypes: true }).filter((e) => e.isFile())
    .map((e) => {
      const bytes = readFileSync(join(e.parentPath ?? e.path, e.name));
      return { name: join(e.parentPath ?? e.path, e.name).slice(siteDir.length + 1), raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
    })
    .sort((a, b) => b.raw - a.raw);
  return { files, raw: files.reduce((s, f) => s + f.raw, 0), gzip: files.reduce((s, f) => s + f.gzip, 0) };
}

const ms = (v) => `${v.toFixed(2)} ms`;
const mb = (v) => `${(v / 1e6).toFixed(2)} MB`;

const desktop = desktopRun();
const site = await serveSite();
const browser = await launchBrowser();
try {
  const bare = await webRun(browser, site, `level=${level}&bot=1&seed=${seed}&headless=1`);
  const drawn = await webRun(browser, site, `level=${level}&bot=1&seed=${seed}&frames=1500`);
  const visits = [];
  for (let i = 0; i < menuVisits; ++i) visits.push(await menuVisit(browser, site));
  const size = siteSize();
  const menu = visits.sort((a, b) => a - b);

  console.log(`level ${level}, seed ${seed}, bot; frame time p50 / p99 (the game's 10 µs buckets)`);
  console.log(`  desktop headless    ${ms(desktop.p50)} / ${ms(desktop.p99)}   ${desktop.report.result}, ${desktop.report.time} s`);
  console.log(`  wasm, ?headless=1   ${ms(bare.p50)} / ${ms(bare.p99)}   ${bare.report.result}, ${bare.report.time} s`);
  console.log(`  wasm, WebGL 2       ${ms(drawn.p50)} / ${ms(drawn.p99)}   first 1500 frames`);
  console.log(`  wasm ÷ native       ${(bare.p50 / desktop.p50).toFixed(2)} (p50), ${(bare.p99 / desktop.p99).toFixed(2)} (p99)   goal ≤ 1.5`);
  console.log('heap allocations in steady play (main thread)');
  console.log(`  desktop             ${desktop.allocations}`);
  console.log(`  wasm, ?headless=1   ${bare.allocations}`);
  console.log(`  wasm, WebGL 2       ${drawn.allocations}`);
  console.log(`navigation to the first menu frame, first visits: ${menu.map((v) => v.toFixed(0)).join(', ')} ms ` +
    `(median ${menu[Math.floor(menu.length / 2)].toFixed(0)} ms)   goal ≤ 2000 ms`);
  console.log(`the site, ${size.files.length} files: ${mb(size.raw)} raw, ${mb(size.gzip)} gzip -9   goal ≤ 8 MB`);
  console.log(`  ${size.files.slice(0, 4).map((f) => `${f.name} ${mb(f.raw)} (${mb(f.gzip)})`).join(', ')}, ...`);
} finally {
  await browser.close();
  await site.stop();
}
