// The page's host of the game: starts the engine, hands it the painter, the sound, the saves and the device, runs its frames and carries presses to it.
(() => {
  const ART = self.MIMLET_ART || {};  // picture name -> SVG text, put in front of this file by the build

  const canvas = document.getElementById('stage');
  const loading = document.getElementById('loading');

  function fail(text) {
    loading.hidden = true;
    document.getElementById('fail-text').textContent = text;
    document.getElementById('fail').hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('Mimlet Sort needs a browser that runs WebAssembly. Please update this browser, or open the game in a current Chrome, Firefox, Safari or Edge.');
    return;
  }
  const ctx = canvas.getContext('2d', { alpha: false });
  if (!ctx) {
    fail('Mimlet Sort could not draw in this browser: its canvas is turned off.');
    return;
  }

  // `f` in a task of its own, soon: a message the page sends itself. Browsers hold a chain of
  // timers a few milliseconds apart, and a test's paused clock holds timers altogether.
  const soon = new MessageChannel(), soonQueue = [];
  soon.port1.onmessage = () => soonQueue.shift()();
  function later(f) {
    soonQueue.push(f);
    soon.port2.postMessage(0);
  }

  // The engine's two parts (engine.js); its first part compiles while the art and the font load.
  const parts = MimletEngine({
    fail(text) {
      quit = true;
      fail(text);
    },
    holding(on) { coming.hidden = !on; },
    linked() { if (game && !quit) game._mimlet_hold_saves(0); },
    later: loadLater,
  });
  const coming = document.getElementById('coming');

  // ---------------------------------------------------------------- stage layout
  const stage = MimletStage(canvas);
  const { view } = stage;

  function layout() {
    stage.measure();
    painter.relayout();
    repaint = true;
    if (access) { access.relayout(); lastDrawn = -1; }
  }

  // ---------------------------------------------------------------- a phone held sideways
  // The portrait stage on a phone held sideways is a strip whose buttons no thumb can hit, so
  // the page asks for the phone upright, and holds the game still under the request: no game
  // time passes, no press reaches it, and it is paused (and saved) as when the page is hidden,
  // until the phone is turned back. A touch screen that is tall enough for the stage's controls
  // to keep their size (568 CSS px, the smallest phone upright; a tablet), and any window with a
  // mouse, keeps the centred stage.
  const sideways = window.matchMedia
    ? window.matchMedia('(pointer: coarse) and (orientation: landscape) and (max-height: 567.98px)')
    : { matches: false };
  const turn = document.getElementById('turn');
  let held = false;     // the game is paused: the page is hidden or the phone sideways
  let repaint = true;   // the layout changed: a held game is drawn again, still

  function hold() {
    turn.hidden = !sideways.matches;
    document.getElementById('mirror').inert = sideways.matches;
    const now = document.hidden || sideways.matches;
    if (!game || quit || now === held) return;
    held = now;
    const paused = held ? 1 : 0;
    parts.whenLinked(() => { if (!quit) game._mimlet_pause(paused); });
    last = null;
  }

  // ---------------------------------------------------------------- the page's parts
  // The test hooks' file is in the test builds only (build_site.mjs); the release site has none.
  const hooks = self.MimletHooks ? self.MimletHooks({
    parts, stage, game: () => game, painter: () => painter, audio: () => sound, access: () => access,
    storageKept: () => storageKept,
  }) : null;
  const probe = self.MimletHooks ? hooks.probe : null;
  let ready = false;  // the first frame with every picture in it is up
  const painter = MimletPainter({
    ctx, stage, art: ART, idle: MimletIdle, later, probe,
    ready: () => ready,
    redraw() { if (game && !quit) game._mimlet_redraw(); },
    prepare() { if (game && !quit) game._mimlet_prepare(); },
    ring: () => (access ? access.ring() : null),
    complete() { if (!ready) firstFrame(); },
  });
  const sound = MimletAudio({ idle: MimletIdle });
  const saves = MimletSaves;

  // The page's second script (build_site.mjs): the pictures no start shows before a press and
  // the sound effects' recipe, fetched with the engine's second part and ready before any press
  // reaches the engine.
  function loadLater() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'later.js';
      script.onload = resolve;
      script.onerror = () => {
        script.remove();
        reject(new Error('later.js did not load'));
      };
      document.head.append(script);
    }).then(() => {
      painter.addArt(self.MIMLET_LATER_ART || {});
      sound.recipe(self.MimletSounds);
    });
  }

  // ---------------------------------------------------------------- the engine's host
  let storageKept = null;
  const host = {
    ...painter.drawList,

    storageRead: saves.read,
    storageWrite: saves.write,

    playClip: sound.play,
    vibrate() {
      try { if (navigator.vibrate) navigator.vibrate(200); } catch (e) { /* not on this device */ }
    },
    openAddress: (address) => input.openAddress(address),
    online() { return navigator.onLine !== false; },
    // Asked once the player has won something worth keeping; each browser answers in its own
    // way (some only for an installed app or a site often visited), and the answer is noted.
    keepStorage() {
      const s = navigator.storage;
      if (!s || !s.persist || !s.persisted) { storageKept = 'unsupported'; return; }
      s.persisted().then((already) => already || s.persist()).then((granted) => {
        storageKept = granted ? 'granted' : 'denied';
        console.info('[mimlet] persistent storage:', storageKept);
      }, () => { storageKept = 'failed'; });
    },
    reducedMotion: painter.reducedMotion,
    log(kind, text) {
      if (kind === 0) console.debug('[mimlet]', text);
      else if (kind === 1) console.warn('[mimlet]', text);
      else console.error('[mimlet]', text);
    },
  };

  // ---------------------------------------------------------------- frames and events
  let game = null;
  let access = null;
  let input = null;
  let quit = false;
  let last = null;
  let lastDrawn = -1;  // the painter's digest of the frame the mirror last read

  // After a press the mirror reads the view whatever was drawn; otherwise only when the
  // drawing changed.
  function step(press, seconds) {
    if (probe) probe.stepBegin();
    game._mimlet_frame(seconds);
    if (probe) probe.stepTicked(press);
    const drawn = painter.drawn();
    if (press || drawn !== lastDrawn) {
      if (!press) lastDrawn = drawn;
      const t2 = probe ? performance.now() : 0;
      access.update();
      if (probe) probe.mirrored(performance.now() - t2);
    }
  }

  function frame(now) {
    if (quit) return;
    requestAnimationFrame(frame);
    if (!ready) {
      // The first frame again, until it has every picture: no time passes before it shows.
      if (!painter.early()) game._mimlet_redraw();
      return;
    }
    if (sideways.matches) {
      // Still, but drawn again after a change of layout, so that what shows under the request
      // is the game as it stands.
      if (repaint) step(false, 0);
      repaint = false;
      last = null;
      return;
    }
    const dt = last === null ? 0 : (now - last) / 1000;
    last = now;
    step(false, dt);
    if (ready) painter.listAhead();
  }

  // A press is carried out inside the event that made it (a step of no time), so that what it
  // starts, a sound or the store page, is started inside the gesture. Before the engine's
  // second part is linked it is held, and carried out, in order, when it is: the sound was
  // woken in the gesture already, and the store page's question cannot show before then.
  function deliver(x, y) {
    if (!game || quit || sideways.matches) return;
    parts.whenLinked(() => {
      if (quit) return;
      game._mimlet_press(x, y);
      step(true, 0);
    });
  }

  function listen() {
    input.listen();
    window.addEventListener('resize', layout);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
    // A pause saves, which needs the second part: it waits with the presses. A page that goes
    // before the part came has had no press carried out, and has nothing new to save.
    document.addEventListener('visibilitychange', hold);
    if (sideways.addEventListener) sideways.addEventListener('change', hold);
    window.addEventListener('pagehide', () => {
      if (quit) return;
      quit = true;
      if (parts.linked) game._mimlet_quit();
    });
    // A page brought back from the browser's history cache has quit: start it afresh from the save.
    window.addEventListener('pageshow', (e) => { if (e.persisted && quit) location.reload(); });
  }

  // The first frame with every picture in it: the game is on the screen and takes taps. The
  // loading cover goes from sight and from screen readers at once, and from the page a second
  // later: a painted text taken away so soon is not counted as content by the browser's own
  // timing (the largest paint), and page-speed tools then find none, the canvas not being one.
  function firstFrame() {
    performance.mark('mimlet-first-frame');
    loading.classList.add('gone');
    loading.setAttribute('aria-hidden', 'true');
    setTimeout(() => { loading.hidden = true; }, 1000);
    ready = true;
    if (hooks) hooks.ready();
    setTimeout(sound.make, 0);
    parts.linkSecond('after the first frame');
    painter.decodeTheRest();
    // The offline worker copies every file as it installs: after the first frame, not before it.
    if ('serviceWorker' in navigator && window.isSecureContext)
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('[mimlet] offline play not set up:', String(e)));
  }

  async function loadFont() {
    if (!window.FontFace || !document.fonts) return;
    try {
      const face = new FontFace('MimletFont', 'url(font.woff2)');
      document.fonts.add(await face.load());
    } catch (e) {
      console.warn('[mimlet] font not loaded; using the system font');
    }
  }

  async function boot() {
    sound.warm();
    layout();
    hold();
    // A page the offline worker serves has the second part at hand: it is compiled beside the
    // first and linked before the start, so that no start waits on a synchronous load.
    const offlineCopy = Boolean(navigator.serviceWorker && navigator.serviceWorker.controller);
    if (offlineCopy) parts.compileSecondBeside();
    await Promise.all([parts.first, painter.loadFirstArt(), loadFont(), saves.open()]);
    // Marks for a profile of the load, in the builds with the hooks; the release site keeps only
    // the first frame's, which measure.mjs reads from it.
    if (self.MimletHooks) performance.mark('mimlet-loaded');
    game = await createMimletModule({
      host,
      instantiateWasm(imports, receive) {
        parts.instantiate(imports).then(({ instance, module }) => receive(instance, module),
          (e) => fail('Mimlet Sort could not start: ' + e));
        return {};
      },
    });
    if (self.MimletHooks) performance.mark('mimlet-instantiated');
    if (offlineCopy) await parts.linkSecond('before the first frame');
    // The start in tasks of its own, apart from the instantiation: the scene built (a dealt
    // level proven); its first tick, with the page's listeners; its first drawing; then the
    // mirror; and the first frame's pictures, a few a task (the painter's early ones). Together
    // they were the longest task of a load.
    await new Promise(later);
    if (hooks) hooks.install();
    if (game._mimlet_start(parts.linked ? 0 : 1) !== 0) {
      fail('Mimlet Sort could not start. Please reload the page.');
      return;
    }
    await new Promise(later);
    access = MimletAccess({
      view: () => game.UTF8ToString(game._mimlet_view()),
      press: (x, y) => deliver(x, y),
      gesture: sound.unlock,
      focusStep: (from, step) => game._mimlet_focus_step(from, step),
      // The focus step is in the engine's second part: an arrow before it came waits for it.
      whenEngine: (run) => parts.whenLinked(() => { if (!quit) run(); }),
      pagePoint: stage.pagePoint,
      scale: () => view.scale,
    });
    input = MimletInput({ canvas, stage, running: () => Boolean(game && !quit), gesture: sound.unlock, deliver });
    listen();
    layout();
    if (game._mimlet_first_tick() !== 0) {
      fail('Mimlet Sort could not start. Please reload the page.');
      return;
    }
    await new Promise(later);
    game._mimlet_redraw();
    await new Promise(later);
    access.update();
    hold();
    requestAnimationFrame(frame);
  }

  boot().catch((e) => {
    console.error('[mimlet] start failed:', e);
    fail('Mimlet Sort could not start. Please reload the page.');
  });
})();
