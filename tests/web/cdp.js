// Headless Chromium driven over the DevTools protocol on a pipe: JSON messages, each
// ended by a NUL, written to the browser's fd 3 and read from its fd 4. No package, no
// socket.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  constructor(executable) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cubewhirl-chromium-'));
    const args = ['--headless=new', '--remote-debugging-pipe', `--user-data-dir=${this.profile}`, '--no-first-run',
      '--no-default-browser-check', '--disable-gpu', '--disable-extensions', '--mute-audio', '--disable-dev-shm-usage',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--force-color-profile=srgb',
      // Nothing of its own besides the page: on a busy machine its background work
      // (updates, networking, a GPU process) would take the page's time.
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-breakpad',
      '--disable-default-apps', '--no-service-autorun', '--in-process-gpu',
      '--disable-features=Translate,MediaRouter,OptimizationHints,AutofillServerCommunication', 'about:blank'];
    // Chromium's sandbox refuses to start for root.
    if (process.getuid && process.getuid() === 0)
      args.unshift('--no-sandbox');
    // Its home is the profile's folder, so that nothing it keeps lands in the user's.
    const env = { ...process.env, HOME: this.profile, XDG_CONFIG_HOME: this.profile, XDG_CACHE_HOME: this.profile };
    this.process = spawn(executable, args, { env, stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.errors = '';
    this.process.stderr.on('data', (d) => { this.errors = (this.errors + d).slice(-4000); });
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.pages = new Set();
    let pending = Buffer.alloc(0);
    this.process.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end; (end = pending.indexOf(0)) >= 0; pending = pending.subarray(end + 1))
        this.receive(JSON.parse(pending.subarray(0, end).toString('utf8')));
    });
    this.ended = new Promise((resolve) => this.process.on('exit', resolve));
  }

  receive(message) {
    if (message.id === undefined) {
      const i = this.listeners.findIndex((l) => l.method === message.method && l.sessionId === message.sessionId);
      if (i >= 0)
        this.listeners.splice(i, 1)[0].resolve(message.params);
      return;
    }
    const waiter = this.waiting.get(message.id);
    this.waiting.delete(message.id);
    if (message.error)
      waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
    else
      waiter.resolve(message.result);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId)
      message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.process.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event of that name, in that session.
  event(method, sessionId) {
    return new Promise((resolve) => this.listeners.push({ method, sessionId, resolve }));
  }

  // A new page of its own, with a session to drive it.
  async page() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    this.pages.add(page);
    return page;
  }

  // Every page still open: a page left open goes on ticking, throttled in nothing.
  async closePages() {
    for (const page of [...this.pages])
      await page.close();
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 5000))]);
    } catch (e) {
      // Gone already.
    }
    const killer = setTimeout(() => this.process.kill('SIGKILL'), 5000);
    await this.ended;
    clearTimeout(killer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The value of a JavaScript expression in the page, awaited where it is a promise.
  async evaluate(expression) {
    const { result, exceptionDetails } =
        await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception ? exceptionDetails.exception.description
                                                                    : exceptionDetails.text}`);
    return result.value;
  }

  // Waits until the expression is true, asking again every 20 ms, for at most Seconds.
  async until(expression, what, seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      if (await this.evaluate(expression))
        return;
      if (Date.now() > deadline)
        throw new Error(`not within ${seconds} s: ${what}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  // The page's clock stopped: its timers fire only as far as advance takes it.
  async pauseTime() {
    await this.send('Emulation.setVirtualTimePolicy', { policy: 'pause' });
  }

  async advance(milliseconds) {
    const expired = this.browser.event('Emulation.virtualTimeBudgetExpired', this.sessionId);
    await this.send('Emulation.setVirtualTimePolicy', { policy: 'advance', budget: milliseconds });
    await expired;
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // A key pressed and let go; Text is what it types (Enter's is "\r").
  async key(key, code, keyCode, { modifiers = 0, commands = [], text = undefined } = {}) {
    const down = { type: text ? 'keyDown' : 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode, modifiers, commands };
    if (text)
      down.text = text;
    await this.send('Input.dispatchKeyEvent', down);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers });
  }

  async close() {
    if (this.browser.pages.delete(this))
      await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

module.exports = { Browser };
