// The web build in Debian's headless Chromium, for the browser tests and the web benchmark: finds
// the browser and the built site, serves the site with `scripts/web serve`, opens pages with touch
// emulation and keeps every console line of a page, and reads screenshots back as pixels.
// Nothing here reaches the network: the browser runs with its background services off and
// the site comes from 127.0.0.1.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

const here = new URL('.', import.meta.url).pathname;
export const root = process.env.FOOTFALL_SOURCE_DIR || join(here, '..', '..');
export const siteDir = join(root, 'build', 'web', 'site');
// npm ci of tests/web's package.json and lock file, outside the source tree.
const nodeDir = join(root, 'build', 'web-tests');

// Why the browser tests cannot run here, or null when they can.
export function missingPrerequisite() {
  if (!chromiumPath()) return 'no Chromium (install it with scripts/setup, or set FOOTFALL_CHROMIUM)';
  if (!existsSync(join(siteDir, 'index.html'))) return `no built site in ${siteDir} (scripts/web builds it)`;
  try {
    puppeteer();
  } catch {
    return `puppeteer-core is not installed in ${nodeDir} (scripts/test runs npm ci there)`;
  }
  return null;
}

export function chromiumPath() {
  const set = process.env.FOOTFALL_CHROMIUM;
  if (set) return existsSync(set) ? set : null;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : null;
}

function puppeteer() {
  return createRequire(join(nodeDir, 'package.json'))('puppeteer-core');
}

export async function launchBrowser() {
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--mute-audio',
    // WebGL 2 on the CPU (SwiftShader): there is no GPU here, and the only content is our own site.
    '--enable-unsafe-swiftshader',
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer().launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 300_000 });
}

// Starts a server script that prints its URL as its first line; resolves to { url, stop }.
export async function startServer(command, args, what) {
  const child = spawn(command, args, { cwd: root, stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => { err = (err + d).slice(-4000); });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`${what} printed no URL in 60 s; stderr: ${err}`)), 60_000);
    child.stdout.on('data', (d) => {
      out += d;
      const nl = out.indexOf('\n');
      if (nl >= 0) {
        clearTimeout(timer);
        resolve(out.slice(0, nl).trim());
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code} before printing its URL; stderr: ${err}`));
    });
  });
  if (!/^https?:\/\/[^/]+\//.test(url)) {
    child.kill();
    throw new Error(`${what}'s first line is not a URL: ${JSON.stringify(url)}`);
  }
  // Not left behind when the tests end early.
  const orphan = () => child.kill('SIGTERM');
  process.once('exit', orphan);
  const stop = () => new Promise((resolve) => {
    process.off('exit', orphan);
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
  return { url, stop };
}

export async function serveSite() {
  return startServer(join(root, 'scripts', 'web'), ['serve', '--port', '0'], 'scripts/web serve');
}

// A phone held sideways, touch on: touches reach the page as touch events, as on a phone.
export const viewport = { width: 960, height: 540, deviceScaleFactor: 1, hasTouch: true, isMobile: true };

// A page in its own browser context (its own storage) whose console lines are kept in `lines`.
export async function openPage(browser, context = null) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  await page.setViewport(viewport);
  const lines = [];
  Object.defineProperty(lines, 'page', { value: page });  // so that a wait can see the run end
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  return { ctx, page, lines };
}

// Throws when the page's script failed (the module aborts with an uncaught error) since line `from`.
function throwOnPageError(lines, from, waitingFor) {
  const failed = lines.findIndex((l, i) => i >= from && l.startsWith('pageerror: '));
  if (failed >= 0) {
    throw new Error(`the page failed while waiting for ${waitingFor}: ${lines[failed]}; the lines before:\n  ` +
      lines.slice(Math.max(from, failed - 25), failed).join('\n  '));
  }
}

// The page's exit code once the game's run is over (the page puts it in its title), else null.
async function exitCode(page) {
  try {
    const m = /\(ended: (-?\d+)\)/.exec(await page.title());
    return m ? Number(m[1]) : null;
  } catch {
    return null;  // between two documents
  }
}

// Waits until a console line matches `pattern` (searching from line `from`); returns its index.
// Fails early when the page fails or the run ends without such a line.
export async function waitForLine(lines, pattern, timeoutMs, from = 0, what = String(pattern)) {
  const until = Date.now() + timeoutMs;
  for (let polls = 0; ; ++polls) {
    for (let i = from; i < lines.length; ++i) if (pattern.test(lines[i])) return i;
    throwOnPageError(lines, from, `a console line ${what}`);
    const code = polls % 10 === 9 && lines.page ? await exitCode(lines.page) : null;
    if (code !== null) {
      await new Promise((r) => setTimeout(r, 500));  // the last lines still on their way
      for (let i = from; i < lines.length; ++i) if (pattern.test(lines[i])) return i;
      throw new Error(`the run ended (exit code ${code}) without a console line ${what}; the last lines were:\n  ` +
        lines.slice(-25).join('\n  '));
    }
    if (Date.now() > until) {
      throw new Error(`no console line ${what} within ${timeoutMs / 1000} s; the last lines were:\n  ` +
        lines.slice(-25).join('\n  '));
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Touches in fractions of the viewport, as a finger gives them: a tap rests on the glass for a
// tenth of a second, several frames.
export async function tap(page, x, y) {
  await page.touchscreen.touchStart(x * viewport.width, y * viewport.height);
  await new Promise((r) => setTimeout(r, 100));
  await page.touchscreen.touchEnd();
}

export async function touchDrag(page, [x0, y0], [x1, y1], steps) {
  await page.touchscreen.touchStart(x0 * viewport.width, y0 * viewport.height);
  for (let i = 1; i <= steps; ++i) {
    const f = i / steps;
    await page.touchscreen.touchMove((x0 + (x1 - x0) * f) * viewport.width, (y0 + (y1 - y0) * f) * viewport.height);
    await new Promise((r) => setTimeout(r, 16));
  }
  await page.touchscreen.touchEnd();
}

// Takes screenshots until one satisfies `shows` (the last one is kept as web-<name>.png).
export async function waitForPicture(page, lines, name, shows, timeoutMs, what) {
  const from = lines.length;
  const until = Date.now() + timeoutMs;
  for (;;) {
    const shot = await screenshot(page, name);
    if (shows(shot)) return shot;
    throwOnPageError(lines, from, what);
    if (Date.now() > until) throw new Error(`the page did not show ${what} within ${timeoutMs / 1000} s (see web-${name}.png)`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// Watches a part of the canvas frame by frame, where screenshots are too slow to catch a moment:
// after each animation frame of the game the region (fractions of the canvas, from its top left)
// is read back from the game's own WebGL context and set against the first frame read. Resolves
// to a function that stops the watch and resolves to the largest share of the region's pixels
// that differed (by more than `tolerance` in a channel) in any one frame.
export async function watchRegion(page, [x, y, w, h], tolerance = 12) {
  await page.evaluate((x, y, w, h, tolerance) => {
    const gl = window.Module && window.Module.ctx;
    if (!gl) throw new Error('the game has no WebGL context (Module.ctx)');
    const left = Math.floor(x * gl.drawingBufferWidth), width = Math.max(1, Math.floor(w * gl.drawingBufferWidth));
    const height = Math.max(1, Math.floor(h * gl.drawingBufferHeight));
    const bottom = gl.drawingBufferHeight - Math.floor(y * gl.drawingBufferHeight) - height;
    const watch = { first: null, pixels: new Uint8Array(width * height * 4), most: 0, on: true };
    window.footfallWatch = watch;
    const raf = window.requestAnimationFrame;
    const after = () => {
      if (!watch.on) return;
      const read = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
      gl.readPixels(left, bottom, width, height, gl.RGBA, gl.UNSIGNED_BYTE, watch.pixels);
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, read);
      if (!watch.first) {
        watch.first = watch.pixels.slice();
        return;
      }
      let changed = 0;
      for (let i = 0; i < watch.pixels.length; i += 4) {
        if (Math.abs(watch.pixels[i] - watch.first[i]) > tolerance || Math.abs(watch.pixels[i + 1] - watch.first[i + 1]) > tolerance ||
            Math.abs(watch.pixels[i + 2] - watch.first[i + 2]) > tolerance) ++changed;
      }
      watch.most = Math.max(watch.most, changed / (width * height));
    };
    window.requestAnimationFrame = (callback) => raf.call(window, (time) => {
      callback(time);
      after();
    });
    watch.stop = () => {
      watch.on = false;
      window.requestAnimationFrame = raf;
      return watch.most;
    };
  }, x, y, w, h, tolerance);
  return () => page.evaluate(() => window.footfallWatch.stop());
}

// Whether the pixel at (x, y), in fractions of the picture, is within `tolerance` of 0xRRGGBB.
export function colourNear(image, x, y, rgb, tolerance = 40) {
  const i = (Math.min(image.height - 1, Math.floor(y * image.height)) * image.width +
             Math.min(image.width - 1, Math.floor(x * image.width))) * 4;
  return [16, 8, 0].every((shift, c) => Math.abs(image.rgba[i + c] - ((rgb >> shift) & 0xff)) <= tolerance);
}

// The part of a picture at (x, y) of size (w, h), in fractions of it.
export function crop(image, x, y, w, h) {
  const left = Math.floor(x * image.width), top = Math.floor(y * image.height);
  const width = Math.max(1, Math.floor(w * image.width)), height = Math.max(1, Math.floor(h * image.height));
  const rgba = Buffer.alloc(width * height * 4);
  for (let row = 0; row < height; ++row) {
    image.rgba.copy(rgba, row * width * 4, ((top + row) * image.width + left) * 4, ((top + row) * image.width + left + width) * 4);
  }
  return { width, height, rgba };
}

// A screenshot of the page as { width, height, rgba, png }, also written to
// $FOOTFALL_SCREENSHOT_DIR/web-<name>.png when that is set.
export async function screenshot(page, name) {
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  const dir = process.env.FOOTFALL_SCREENSHOT_DIR;
  if (dir) {
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, `web-${name}.png`), png);
  }
  return { ...decodePng(png), png };
}

// The share of pixels that are not the picture's most common colour.
export function shareOffCommonColour(image) {
  const counts = new Map();
  const n = image.width * image.height;
  for (let i = 0; i < n; ++i) {
    const key = image.rgba.readUInt32LE(i * 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return 1 - Math.max(...counts.values()) / n;
}

// The share of pixels of which some channel differs by more than `tolerance` (0-255).
export function shareChanged(a, b, tolerance = 12) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let changed = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (Math.abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]) > tolerance) {
        ++changed;
        break;
      }
    }
  }
  return changed / n;
}

// Decodes the 8-bit, non-interlaced RGB or RGBA PNG that Chromium writes into RGBA bytes.
export function decodePng(png) {
  let at = 8;
  let width = 0, height = 0, colourType = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      colourType = data[9];
      if (data[8] !== 8 || (colourType !== 2 && colourType !== 6) || data[12] !== 0) {
        throw new Error(`unexpected PNG format (bit depth ${data[8]}, colour type ${colourType}, interlace ${data[12]})`);
      }
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const bpp = colourType === 6 ? 4 : 3;
  const stride = width * bpp;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= bpp ? pixels[y * stride + x - bpp] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= bpp && y > 0 ? pixels[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += left;
      else if (filter === 2) v += up;
      else if (filter === 3) v += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        v += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = v & 0xff;
    }
  }
  if (bpp === 4) return { width, height, rgba: pixels };
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    pixels.copy(rgba, i * 4, i * 3, i * 3 + 3);
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba };
}
