// The program in headless Chromium, looked at and driven as a person would: the
// resting cube's pixels, the controls kept top-right, SET, the box for a bad text and
// the three ways to close it, the decimal separator of the page's language.
// And the frames, tick by tick with the page's clock stopped, against the Linux
// build's, drawn the plain way.
//   node page_test.js INDEX_HTML REST_SPOTS PAGE_FRAMES   (CHROMIUM names the browser)
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const { Browser } = require('./cdp.js');

const [page, restSpots, pageFrames] = process.argv.slice(2);
if (!pageFrames) {
  console.error('usage: node page_test.js INDEX_HTML REST_SPOTS PAGE_FRAMES');
  process.exit(2);
}
const url = 'file://' + path.resolve(page);
const layout = { width: 683, height: 446 };

function spots(width, height) {
  return execFileSync(restSpots, [String(width), String(height)], { encoding: 'utf8' })
      .trim().split('\n').map((line) => {
        const [name, x, y, shade] = line.split(' ');
        return { name, x: Number(x), y: Number(y), shade };
      });
}
const shades = { black: [0, 0, 0], white: [255, 255, 255], green: [0, 128, 0] };

async function open(browser, { width = layout.width, height = layout.height, ratio = 1, locale = 'en-US' } = {}) {
  const p = await browser.page();
  await p.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
  await p.send('Emulation.setLocaleOverride', { locale });
  await p.send('Page.navigate', { url });
  // The first tick draws the resting cube.
  await p.until(`(() => { const c = document.getElementById('client');
      return c && c.getContext('2d').getImageData(c.width >> 1, c.height >> 1, 1, 1).data[1] === 128; })()`,
                'the first frame');
  return p;
}

const pixel = (p, x, y) =>
  p.evaluate(`Array.from(document.getElementById('client').getContext('2d').getImageData(${x}, ${y}, 1, 1).data)`);
// A hash of the frame where the cube can lie (its corners at most 174 pixels from the
// centre), as plain_frames takes it; and whether all else is black.
const square = `const c = document.getElementById('client'); const w = c.width, h = c.height;
    const l = Math.max((w >> 1) - 180, 0), t = Math.max((h >> 1) - 180, 0);
    const r = Math.min((w >> 1) + 181, w), b = Math.min((h >> 1) + 181, h);`;
const frame = (p) => p.evaluate(`(() => { ${square}
    const d = c.getContext('2d').getImageData(l, t, r - l, b - t).data; let hash = 0;
    for (let i = 0; i < d.length; i += 4) hash = (Math.imul(hash, 31) + d[i] * 65536 + d[i + 1] * 256 + d[i + 2]) | 0;
    return hash; })()`);
const blackOutside = (p) => p.evaluate(`(() => { ${square}
    const d = c.getContext('2d').getImageData(0, 0, w, h).data;
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x)
        if ((x < l || x >= r || y < t || y >= b) && (d[4 * (y * w + x)] | d[4 * (y * w + x) + 1] | d[4 * (y * w + x) + 2]))
          return false;
    return true; })()`);
const rect = (p, id) => p.evaluate(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom]; })()`);
const boxes = (p) => p.evaluate(`Array.from(document.querySelectorAll('dialog[open]'),
    (d) => [d.querySelector('h1').textContent, d.querySelector('p').textContent])`);

async function expectRest(p, width, height) {
  for (const s of spots(width, height)) {
    const [r, g, b] = await pixel(p, s.x, s.y);
    const want = shades[s.shade];
    if (r !== want[0] || g !== want[1] || b !== want[2])
      throw new Error(`${s.name} at (${s.x}, ${s.y}) of ${width} x ${height} is ${[r, g, b]}, not ${s.shade}`);
  }
}

async function clickOn(p, id) {
  const [l, t, r, b] = await rect(p, id);
  await p.click((l + r) / 2, (t + b) / 2);
}

async function type(p, id, text) {
  await clickOn(p, id);
  await p.key('a', 'KeyA', 65, { modifiers: 2, commands: ['selectAll'] });
  await p.send('Input.insertText', { text });
}

async function setSpeeds(p, x, y, z) {
  await type(p, 'Edit1', x);
  await type(p, 'Edit2', y);
  await type(p, 'Edit3', z);
  await clickOn(p, 'Button1');
}

// The frame changes, tick after tick.
async function expectTurning(p, what) {
  const first = await frame(p);
  const deadline = Date.now() + 20000;
  while ((await frame(p)) === first) {
    if (Date.now() > deadline)
      throw new Error(`the cube does not turn: ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

function expectEqual(actual, expected, what) {
  if (JSON.stringify(actual) !== JSON.stringify(expected))
    throw new Error(`${what}: ${JSON.stringify(actual)}, not ${JSON.stringify(expected)}`);
}

const tests = {
  async TheRestingCubeAndTheTitle(browser) {
    const p = await open(browser);
    await expectRest(p, layout.width, layout.height);
    expectEqual(await p.evaluate('document.title'), 'Cubewhirl', 'the title');
    expectEqual(await p.evaluate(`document.getElementById('Edit1').getAttribute('aria-label')`),
                'Rotation speed about X', 'the first field\'s name');
    expectEqual(await p.evaluate('document.activeElement.id'), 'Edit1', 'the field with the focus');
  },

  async AtTwoDevicePixelsAPixelTheCubeKeepsItsPixelSize(browser) {
    const p = await open(browser, { ratio: 2 });
    expectEqual(await p.evaluate(`[document.getElementById('client').width, document.getElementById('client').height]`),
                [2 * layout.width, 2 * layout.height], 'the canvas in device pixels');
    await expectRest(p, 2 * layout.width, 2 * layout.height);
    const one = await open(browser);
    expectEqual(await rect(p, 'Button1'), await rect(one, 'Button1'), 'the button in CSS pixels');
  },

  async AResizedViewportKeepsTheControlsTopRightAndTheCubeCentred(browser) {
    const p = await open(browser);
    const before = {};
    for (const id of ['Edit1', 'Edit2', 'Edit3', 'Button1'])
      before[id] = await rect(p, id);
    await p.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 700, deviceScaleFactor: 1, mobile: false });
    await p.until(`document.getElementById('client').width === 1000`, 'the canvas at the new size');
    for (const id of Object.keys(before)) {
      const [l, t, r, b] = before[id];
      expectEqual(await rect(p, id), [l + 317, t, r + 317, b], `${id} after the resize`);
    }
    await p.until(`document.getElementById('client').getContext('2d').getImageData(500, 350, 1, 1).data[1] === 128`,
                  'the cube at the new centre');
    await expectRest(p, 1000, 700);
  },

  async SetWithTheDefaultsUnderACommaLocaleTurnsTheCube(browser) {
    const p = await open(browser, { locale: 'de-DE' });
    await clickOn(p, 'Button1');
    await expectTurning(p, 'after SET with 0,01');
    expectEqual(await boxes(p), [], 'the boxes');
  },

  async ABadTextOpensOneBoxWhileTheCubeTurnsAndEachWayClosesIt(browser) {
    const p = await open(browser);
    await setSpeeds(p, '0.05', '0', '0');
    await expectTurning(p, 'after SET with 0.05');
    await type(p, 'Edit2', 'fast');
    const closers = {
      Enter: () => p.key('Enter', 'Enter', 13, { text: '\r' }),
      Escape: () => p.key('Escape', 'Escape', 27),
      OK: () => p.evaluate(`(() => { const r = document.querySelector('dialog[open] button').getBoundingClientRect();
          return [(r.left + r.right) / 2, (r.top + r.bottom) / 2]; })()`).then(([x, y]) => p.click(x, y)),
    };
    for (const [how, close] of Object.entries(closers)) {
      await clickOn(p, 'Button1');
      await p.until(`document.querySelectorAll('dialog[open]').length > 0`, 'the box');
      // The caption is the program's title, from its name, as on the desktop.
      expectEqual(await boxes(p), [['cubewhirl', 'Enter a valid number.']], `the boxes before ${how}`);
      await expectTurning(p, `behind the box before ${how}`);
      await close();
      await p.until(`document.querySelectorAll('dialog').length === 0`, `the box closed by ${how}`);
    }
  },

  async EachTicksFrameIsTheLinuxFrameDrawnThePlainWay(browser) {
    // Every angle turning, at another size than the layout's; and two angles at 0, the
    // faces edge-on. The points of long sweeps are the numbers table's.
    for (const [width, height, x, y, z] of [[900, 600, '0.3', '-0.07', '0.011'], [683, 446, '0', '0', '0.01']]) {
      const expected = execFileSync(pageFrames, [width, height, x, y, z, 2000].map(String),
                                    { encoding: 'utf8', maxBuffer: 1 << 26 })
          .trim().split('\n').map((line) => line.split(' '));
      const p = await open(browser, { width, height });
      await setSpeeds(p, x, y, z);
      await expectTurning(p, `after SET with ${x} ${y} ${z}`);
      // From here on the page's timers fire only as its clock is moved on. A tick the
      // busy machine had already let through may still come with the first move.
      await p.pauseTime();
      await p.advance(10);
      // The frame it shows now is one of Linux's (where the cube comes back to a frame
      // it showed before, each tick it may be at), and each move of 10 ms shows the one
      // after it, or on a busy machine one a tick or two further.
      const now = String(await frame(p));
      let at = expected.flatMap(([, hash], i) => (hash === now ? [i] : []));
      if (at.length === 0)
        throw new Error(`speeds ${x} ${y} ${z} at ${width} x ${height}: the frame is none of Linux's first 2000`);
      for (let step = 0; step < 25; ++step) {
        await p.advance(10);
        const shown = String(await frame(p));
        const next = at.flatMap((i) => [i + 1, i + 2, i + 3]).filter((i) => i < expected.length && expected[i][1] === shown);
        if (next.length === 0) {
          const [tick, , ...points] = expected[Math.min(at[0] + 1, expected.length - 1)];
          throw new Error(`speeds ${x} ${y} ${z} at ${width} x ${height}, tick ${tick}: the frame is not Linux's` +
                          ` (faces there:${points.join(' ')})`);
        }
        at = [...new Set(next)];
      }
      if (!(await blackOutside(p)))
        throw new Error(`speeds ${x} ${y} ${z} at ${width} x ${height}: the frame is not black around the cube`);
      await p.close();
    }
  },

  async TheDecimalSeparatorIsThePageLanguages(browser) {
    for (const [locale, good, bad] of [['de-DE', '0,5', '0.5'], ['en-US', '0.5', '0,5'], ['fr-FR', '0,5', '0.5']]) {
      const p = await open(browser, { locale });
      await setSpeeds(p, good, '0', '0');
      expectEqual(await boxes(p), [], `${good} in ${locale}`);
      await type(p, 'Edit1', bad);
      await clickOn(p, 'Button1');
      await p.until(`document.querySelectorAll('dialog[open]').length > 0`, `the box for ${bad} in ${locale}`);
      await p.close();
    }
  },
};

(async () => {
  const browser = new Browser(process.env.CHROMIUM || 'chromium');
  // However it goes, the run ends: one line and a status.
  const limit = setTimeout(() => {
    console.error('page tests: no end within 240 s');
    browser.process.kill('SIGKILL');
    process.exit(1);
  }, 240000);
  let failed = 0;
  for (const [name, run] of Object.entries(tests)) {
    try {
      await run(browser);
      await browser.closePages();
      console.log(`[  PASSED  ] ${name}`);
    } catch (e) {
      ++failed;
      console.log(`[  FAILED  ] ${name}: ${e.message}`);
      await browser.closePages().catch(() => {});
    }
  }
  await browser.close();
  clearTimeout(limit);
  if (failed)
    console.log(`${failed} of ${Object.keys(tests).length} failed; the browser said:\n${browser.errors.slice(-1500)}`);
  process.exit(failed ? 1 : 0);
})();
