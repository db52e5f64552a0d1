// The page around the game: the command line from the address, the browser's storage mounted
// before the game starts, audio started on the first touch, pausing when hidden, full screen on
// request, the service worker for offline starts, and (for the page's test) reports to the
// server that served it.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  // ?report: the test's server takes what the page reports at /report/<what>.
  const reporting = params.has('report');
  const canvas = document.getElementById('canvas');
  const started = performance.now();
  const problems = [];
  let lastPicture = {};

  function report(what, body) {
    if (!reporting) return Promise.resolve();
    return fetch('report/' + what, { method: 'POST', body: JSON.stringify(body) });
  }
  if (reporting) {
    const error = console.error.bind(console);
    console.error = (...parts) => { problems.push(parts.join(' ')); report('problem', { text: parts.join(' ') }); error(...parts); };
  }
  window.addEventListener('error', (e) => { problems.push(String(e.message)); report('problem', { text: String(e.message) }); });
  window.addEventListener('unhandledrejection', (e) => { problems.push(String(e.reason)); report('problem', { text: String(e.reason) }); });

  // The program's command line from the address: ?script=LINES for a script (the same lines as
  // a --script file), and any other option as ?name=value, or ?name alone for a switch:
  // ?seed=7&scene=ClassicMode&autoplay=3&until-over
  const args = [];
  let script = null;
  for (const [name, value] of params) {
    // The test's, not the game's.
    if (['report', 'dump-store', 'touch-hold', 'hide-at', 'offline'].includes(name)) continue;
    if (name === 'script') { script = value; args.push('--script', '/script.txt'); continue; }
    args.push('--' + name);
    if (value !== '') args.push(value);
  }

  // One copy of the files to the browser's storage at a time; a write during one asks for another.
  let syncing = false, again = false;
  function syncStore() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('tessilo: the store could not be saved: ' + error);
      if (again) { again = false; syncStore(); }
      else if (reporting) report('synced', {});
    });
  }

  // Browsers start sound only after a touch, a click or a key.
  function startAudio() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  for (const kind of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(kind, startAudio, { capture: true });
  }

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden' || !Module.calledRun) return;
    Module._tessilo_page_hidden();
    syncStore();
  });

  const fullscreen = document.getElementById('fullscreen');
  if (!document.documentElement.requestFullscreen) fullscreen.style.display = 'none';
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById('game').requestFullscreen().catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreen.style.display = document.fullscreenElement ? 'none' : '';
  });

  function notice(html) {
    const box = document.getElementById('notice');
    box.innerHTML = html;
    box.style.display = 'flex';
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      if (script !== null) FS.writeFile('/script.txt', script);
      FS.mkdir('/store');
      FS.mount(IDBFS, {}, '/store');
      addRunDependency('store');
      FS.syncfs(true, (error) => {
        if (error) console.warn('tessilo: the store could not be read: ' + error);
        // The test reads the store as it came back from the browser's storage.
        if (reporting && params.has('dump-store')) {
          let bytes = '';
          try {
            const data = FS.readFile('/store/prefs.sqlite');
            for (let i = 0; i < data.length; i += 8192) bytes += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
          } catch (e) { /* no store yet */ }
          report('store', { bytes: btoa(bytes) });
        }
        removeRunDependency('store');
      });
    }],
    syncStore: syncStore,
    onFirstFrame: () => {
      const ms = performance.now() - started;
      const sinceNavigation = performance.now();
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      report('first-frame', { ms: ms, sinceNavigationMs: sinceNavigation, picture: canvas.toDataURL('image/png'),
                              width: canvas.width, height: canvas.height, audio: audio ? audio.state : 'none' });
    },
    onLastFrame: () => {
      if (reporting) lastPicture = { picture: canvas.toDataURL('image/png'), width: canvas.width, height: canvas.height };
    },
    onGameEnded: (status, out, cost) => {
      // For a test that drives the page itself, where nobody takes reports.
      window.tessiloEnd = { status: status, out: out };
      report('end', Object.assign({ status: status, out: out, cost: cost, problems: problems }, lastPicture)).then(() => {
        if (!reporting) notice('Tessilo has ended. <a href="">Play again</a>');
      });
    },
  };
  // The page's own functions for the test: what the frames cost so far.
  window.tessiloFrameCost = () => ({
    frames: Module._tessilo_frame_cost(0), medianMs: Module._tessilo_frame_cost(1),
    p99Ms: Module._tessilo_frame_cost(2),
  });

  // The test's touch: from frame N on, a finger taps the first hold slot where it is shown.
  if (reporting && params.has('touch-hold')) {
    const frame = Number(params.get('touch-hold'));
    const slot = '/MainBoard/PlayerBoard/Side/HoldArea/HoldButton1';
    const touch = (kind, list, x, y) => {
      const rect = canvas.getBoundingClientRect();
      const point = { identifier: 7, target: canvas,
        clientX: rect.left + x * rect.width / canvas.width, clientY: rect.top + y * rect.height / canvas.height };
      point.pageX = point.clientX; point.pageY = point.clientY;
      point.screenX = point.clientX; point.screenY = point.clientY;
      const finger = new Touch(point);
      canvas.dispatchEvent(new TouchEvent(kind, { touches: list ? [finger] : [], targetTouches: list ? [finger] : [],
        changedTouches: [finger], bubbles: true, cancelable: true }));
    };
    const wait = () => {
      if (!Module.calledRun || Module._tessilo_frame_cost(0) < frame) { requestAnimationFrame(wait); return; }
      const at = (axis) => Module.ccall('tessilo_screen_point', 'number', ['string', 'string', 'number'], ['/Main Camera', slot, axis]);
      const x = at(0), y = at(1);
      report('touch', { x: x, y: y, frame: Module._tessilo_frame_cost(0) });
      touch('touchstart', true, x, y);
      // The finger lifts a few frames on, counted in the game's frames: a scripted run races
      // through its frames, and a lift timed in milliseconds could come after the game's end.
      const lift = () => {
        if (Module._tessilo_frame_cost(0) < frame + 6) { requestAnimationFrame(lift); return; }
        touch('touchend', false, x, y);
      };
      requestAnimationFrame(lift);
    };
    requestAnimationFrame(wait);
  }

  // The test's hidden page: from frame N on the page reads as hidden, as when the player turns
  // to another tab or the home screen.
  if (reporting && params.has('hide-at')) {
    const frame = Number(params.get('hide-at'));
    const wait = () => {
      if (!Module.calledRun || Module._tessilo_frame_cost(0) < frame) { requestAnimationFrame(wait); return; }
      Object.defineProperty(document, 'visibilityState', { get: () => 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      report('hidden', { frame: Module._tessilo_frame_cost(0) });
    };
    requestAnimationFrame(wait);
  }

  // The test's own loads go without it, but for the one that checks the offline start.
  if ('serviceWorker' in navigator && (!reporting || params.has('offline'))) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('tessilo: no offline start: ' + e));
    if (reporting) {
      navigator.serviceWorker.ready.then(() => caches.keys()).then((names) =>
        report('offline-ready', { caches: names, controlled: !!navigator.serviceWorker.controller }));
    }
  }
  const game = document.createElement('script');
  game.src = 'tessilo.js';
  game.async = true;
  document.body.appendChild(game);
  canvas.focus();
})();
