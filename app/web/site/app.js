// The page side of the game: starts the engine, paints its draw list, and carries taps, sound, saving and device calls.
(() => {
  'use strict';  // inside: the build puts other scripts before this one, in app.js
  const STAGE_W = 1080, STAGE_H = 1920;
  const ART = self.MIMLET_ART || {};  // picture name -> SVG text, put in front of this file by the build
  const FIGURE = 'mimlet/';
  const BURST = 'particles';
  const BURST_SPARKS = ['particles', 'particles_pink', 'particles_blue'];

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
  const parts = self.MimletEngine({
    fail(text) {
      quit = true;
      fail(text);
    },
    holding(on) { coming.hidden = !on; },
  });
  const coming = document.getElementById('coming');

  // ---------------------------------------------------------------- stage layout
  // The portrait stage is scaled to fit inside the safe area and centred; the canvas covers the
  // whole window at the device's pixel density so that nothing is blurred.
  const view = { w: 0, h: 0, dpr: 1, scale: 1, left: 0, top: 0 };
  const safe = document.getElementById('safe');

  function layout() {
    const w = window.innerWidth, h = window.innerHeight;
    const dpr = Math.min(Math.max(window.devicePixelRatio || 1, 1), 3);
    const s = getComputedStyle(safe);
    const l = parseFloat(s.paddingLeft) || 0, r = parseFloat(s.paddingRight) || 0;
    const t = parseFloat(s.paddingTop) || 0, b = parseFloat(s.paddingBottom) || 0;
    const aw = Math.max(1, w - l - r), ah = Math.max(1, h - t - b);
    const scale = Math.min(aw / STAGE_W, ah / STAGE_H);
    Object.assign(view, { w, h, dpr, scale, left: l + (aw - STAGE_W * scale) / 2, top: t + (ah - STAGE_H * scale) / 2 });
    const cw = Math.round(w * dpr), ch = Math.round(h * dpr);
    if (canvas.width !== cw || canvas.height !== ch) {
      canvas.width = cw;
      canvas.height = ch;
    }
    bitmaps.clear();
    heldPixels = 0;
    ahead.length = 0;
    early.length = 0;
    listedAt = -LIST_EVERY;
    texts.clear();
    figureSize = null;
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

  // Stage pixels (top-left origin) to device pixels of the canvas, and page points to stage
  // pixels with the engine's origin at the bottom-left.
  const devX = (x) => (view.left + x * view.scale) * view.dpr;
  const devY = (y) => (view.top + y * view.scale) * view.dpr;
  function stagePoint(clientX, clientY) {
    return { x: (clientX - view.left) / view.scale, y: STAGE_H - (clientY - view.top) / view.scale };
  }

  // ---------------------------------------------------------------- pictures
  // Each SVG is decoded once; it is then rasterised into a bitmap of exactly the size it takes
  // on the screen, so that a frame only copies bitmaps. Rasterising is what costs: a box-sized
  // glow with its blur takes milliseconds, a panel several. So what the scene could show next (a
  // panel, a box's highlight) is rasterised ahead in idle time ("making ready" below); a picture
  // whose size changes from one frame to the next (the hint's breathing ring, a picture sliding
  // across pixel edges) is copied, scaled down a little, from one bitmap made somewhat larger,
  // rather than rasterised anew at every size; and bitmaps stay while the layout does, up to a
  // budget of pixels, beyond which the ones drawn least lately are let go.
  const images = new Map();
  // Picture name -> its bitmaps (`sizes`) and how it was last drawn (pictureOf, noteSize).
  const bitmaps = new Map();

  // Decoding an SVG takes the page's own time, a millisecond or two each, so the start waits
  // only for the pictures of the board and the HUD, decoded while the engine compiles; the
  // rest are decoded in idle time after the first frame, or when first drawn (that frame then
  // leaves them out, and does not count as the first frame).
  const FIRST_ART = /^(background_|box$|hand$|mimlet\/(body_|eyes$|mouth$)|button_(rewind|replay|add_box|menu|hint)$)/;
  const decoding = new Map();
  const broken = new Set();  // never drawn, and never waited for
  let missing = 0;

  function decode(name) {
    let pending = decoding.get(name);
    if (pending) return pending;
    pending = new Promise((resolve) => {
      const img = new Image();
      img.onload = () => { images.set(name, img); resolve(); };
      img.onerror = () => { broken.add(name); console.warn('[mimlet] picture did not decode:', name); resolve(); };
      img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(ART[name]);
    });
    decoding.set(name, pending);
    return pending;
  }

  // One picture after another: making an SVG image takes the page a few milliseconds, and
  // twenty made at once would be one long task.
  async function loadFirstArt() {
    for (const name of Object.keys(ART).filter((n) => FIRST_ART.test(n))) await decode(name);
  }

  // Work kept for idle time waits for an idle period, but no longer than `wait` (IDLE_WAIT
  // unless said): where the frames leave the page hardly any (a slow phone, software painting),
  // it would otherwise not be done before it is needed. Where the browser has no idle
  // callbacks, a timer after the frame stands in, with a short deadline of its own.
  // An idle period is cut to IDLE_SLICE, whatever the browser offers (up to 50 ms): on a slow
  // phone's processor, a few times slower than this one, a longer piece of work is a long task
  // that holds back the next tap.
  const IDLE_WAIT = 200;
  const IDLE_SLICE = 8;
  const slice = (period) => {
    const end = performance.now() + IDLE_SLICE;
    return { timeRemaining: () => Math.max(0, Math.min(period ? period.timeRemaining() : IDLE_SLICE, end - performance.now())) };
  };
  const idle = window.requestIdleCallback
    ? (f, wait = IDLE_WAIT) => window.requestIdleCallback((period) => f(slice(period)), { timeout: wait })
    : (f) => setTimeout(() => f(slice(null)), 16);

  function decodeTheRest() {
    const rest = Object.keys(ART).filter((n) => !decoding.has(n));
    const next = () => {
      const name = rest.shift();
      if (name !== undefined) decode(name).then(() => idle(next));
    };
    idle(next);
  }

  // A full-window panel at three pixels per point is ten megabytes; a phone's whole scene, every
  // panel included, comes to about seven million pixels (390 × 844 points at three pixels a
  // point, the backdrops at two).
  const BUDGET_PIXELS = 16e6;
  let heldPixels = 0;
  let paintFrame = 0;
  // A picture that changes size is rasterised this much larger than asked for, and a bitmap up
  // to STAND_IN larger stands in: the ring's breath (8 % either way) fits in one.
  const HEADROOM = 1.2, STAND_IN = 1.35;

  function pictureOf(name) {
    let p = bitmaps.get(name);
    if (p === undefined) {
      p = { sizes: [], resizing: false, frame: -1, w: 0, h: 0, still: 0 };
      bitmaps.set(name, p);
    }
    return p;
  }

  function exact(p, w, h, bleed) {
    for (const e of p.sizes) if (e.w === w && e.h === h && e.bleed === bleed) return e;
    return null;
  }

  function standIn(p, w, h, bleed) {
    let best = null;
    for (const e of p.sizes) {
      if (e.bleed !== bleed || !e.bm || e.w < w || e.h < h || e.w > w * STAND_IN + 1 || e.h > h * STAND_IN + 1) continue;
      if (!best || e.w * e.h < best.w * best.h) best = e;
    }
    return best;
  }

  // `bleed` draws the picture a pixel past every edge, so that no edge pixel is partly covered.
  // Rasterising is forced here with a one-pixel read: the browser would otherwise put it off to
  // the bitmap's first copy, in whatever frame that comes. A bitmap that is read is said to be
  // one (willReadFrequently), so that it is drawn by the processor: on a canvas drawn by the
  // graphics processor each read waits for it, and where that runs in software (WebKitGTK with
  // no GPU) a picture's first read took a few hundred milliseconds.
  function rasterise(p, name, img, w, h, bleed) {
    let bm = null;
    if (img) {
      const t0 = performance.now();
      bm = document.createElement('canvas');
      bm.width = w;
      bm.height = h;
      const g = bm.getContext('2d', { willReadFrequently: true });
      if (bleed) {
        g.drawImage(img, -1, -1, w + 2, h + 2);
      } else {
        // Uniformly fitted and centred: a picture never stretches out of its drawn shape.
        const iw = img.naturalWidth || w, ih = img.naturalHeight || h;
        const k = Math.min(w / iw, h / ih);
        g.drawImage(img, (w - iw * k) / 2, (h - ih * k) / 2, iw * k, ih * k);
      }
      g.getImageData(0, 0, 1, 1);
      noteRaster(name, w, h, performance.now() - t0);
    }
    const entry = { w, h, bleed, bm, used: paintFrame, pixels: bm ? w * h : 0 };
    p.sizes.push(entry);
    heldPixels += entry.pixels;
    return entry;
  }

  // Beyond the budget the bitmaps drawn least lately go, never one drawn in this frame.
  function keepToBudget() {
    while (heldPixels > BUDGET_PIXELS) {
      let oldest = null, owner = null;
      for (const p of bitmaps.values())
        for (const e of p.sizes)
          if (e.pixels && e.used < paintFrame && (!oldest || e.used < oldest.used)) { oldest = e; owner = p; }
      if (!oldest) return;
      owner.sizes.splice(owner.sizes.indexOf(oldest), 1);
      heldPixels -= oldest.pixels;
    }
  }

  // A picture is taken to change size when the first time it is drawn in a frame it has
  // another size than the first time in the frame before. One that then keeps a size it has no
  // bitmap of for a while (a slide that ended) gets that bitmap made in idle time.
  const SETTLED_FRAMES = 30;
  function noteSize(p, w, h) {
    if (p.frame === paintFrame) return;
    const same = p.w === w && p.h === h;
    if (p.frame >= 0 && p.frame === paintFrame - 1 && !same) p.resizing = true;
    p.still = same ? p.still + 1 : 0;
    p.frame = paintFrame;
    p.w = w;
    p.h = h;
  }

  // The bitmap to draw `name` from at pw × ph device pixels (it may be larger), or null while
  // the picture decodes or when it cannot be drawn.
  function bitmap(name, pw, ph, bleed = false) {
    pw = Math.max(1, Math.ceil(pw));
    ph = Math.max(1, Math.ceil(ph));
    const p = pictureOf(name);
    noteSize(p, pw, ph);
    let entry = exact(p, pw, ph, bleed);
    if (entry === null && p.resizing) {
      entry = standIn(p, pw, ph, bleed);
      if (entry !== null && p.still > 0 && p.still % SETTLED_FRAMES === 0) makeLater(name, pw, ph, bleed);
    }
    if (entry === null) {
      const img = images.get(name);
      if (!img && ART[name] !== undefined && !broken.has(name)) {
        decode(name);
        ++missing;
        return null;
      }
      const k = p.resizing ? HEADROOM : 1;
      if (img && !window.mimlet.ready) {
        makeEarly(name, Math.ceil(pw * k), Math.ceil(ph * k), bleed);
        ++missing;
        return null;
      }
      entry = rasterise(p, name, img, Math.ceil(pw * k), Math.ceil(ph * k), bleed);
      keepToBudget();
    }
    entry.used = paintFrame;
    return entry.bm;
  }

  // Until the first frame, the pictures it needs are rasterised in tasks of their own, a few
  // milliseconds' worth a task, instead of inside the frame: together (the backdrop alone takes
  // several) they were one long task on a slow phone. The frames before it go without them,
  // under the loading cover, and the same frame is drawn again once they are made.
  const EARLY_MS = 4;
  const early = [];  // [name, width, height, bleed], to make before the first frame
  function makeEarly(name, w, h, bleed) {
    if (early.some(([n, ew, eh, eb]) => n === name && ew === w && eh === h && eb === bleed)) return;
    if (early.push([name, w, h, bleed]) === 1) later(makeNextEarly);
  }

  function makeNextEarly() {
    const t0 = performance.now();
    while (early.length && performance.now() - t0 < EARLY_MS) {
      const [name, w, h, bleed] = early[0];
      const p = pictureOf(name), img = images.get(name);
      if (img && !exact(p, w, h, bleed)) {
        const entry = rasterise(p, name, img, w, h, bleed);
        if (bleed) edgeColours(entry.bm);
        keepToBudget();
      }
      early.shift();
    }
    if (early.length) later(makeNextEarly);
    // Drawn again at once, not at the next display frame (a hidden page has none): the drawing
    // may ask for more (a figure's eyes, once its body is drawn).
    else if (game && !quit && !window.mimlet.ready) game._mimlet_redraw();
  }

  // The same bitmap made ahead, in idle time, when the budget has room for it; false when
  // there is nothing to make.
  function prepareBitmap(name, pw, ph, bleed) {
    pw = Math.max(1, Math.ceil(pw));
    ph = Math.max(1, Math.ceil(ph));
    const p = pictureOf(name);
    const img = images.get(name);
    if (!img || exact(p, pw, ph, bleed) || heldPixels + pw * ph > BUDGET_PIXELS) return false;
    const entry = rasterise(p, name, img, pw, ph, bleed);
    if (bleed) edgeColours(entry.bm);
    return true;
  }

  // Every skin is drawn ahead, in idle time, at the size the first mimlet of this layout was
  // drawn, so that a colour's first appearance costs no frame.
  let figureSize = null;
  function warmFigures() {
    if (!figureSize) return;
    const parts = Object.keys(ART).filter((name) => name.startsWith(FIGURE));
    const next = () => {
      const name = parts.pop();
      if (name === undefined || !figureSize) return;
      decode(name).then(() => {
        if (figureSize) prepareBitmap(name, figureSize[0], figureSize[1], false);
        idle(next);
      });
    };
    idle(next);
  }

  // Where a picture of the stage lands, in whole device pixels; filled in place, for a frame
  // allocates nothing.
  const at = { x0: 0, y0: 0, pw: 0, ph: 0, bw: 0, bh: 0 };
  function place(x, y, w, h) {
    at.x0 = Math.round(devX(x - w / 2));
    at.y0 = Math.round(devY(y - h / 2));
    at.pw = Math.round(devX(x + w / 2)) - at.x0;
    at.ph = Math.round(devY(y + h / 2)) - at.y0;
    // Soft backdrops and dimmings need no more than two pixels a point, even on denser screens.
    const k = Math.min(1, 2 / view.dpr);
    at.bw = Math.ceil(at.pw * k);
    at.bh = Math.ceil(at.ph * k);
    return at;
  }

  function drawPicture(name, x, y, w, h, alpha) {
    const { x0, y0, pw, ph } = place(x, y, w, h);
    const bm = bitmap(name, pw, ph);
    if (!bm) return;
    ctx.globalAlpha = alpha;
    ctx.drawImage(bm, x0, y0, pw, ph);
  }

  // A picture that spans the whole view stays where the stage puts it (its shelves line up with
  // the boxes), and is carried on to the window's edges, so that no bars show beside the stage:
  // the backdrops and dimmings are drawn for this with rows of one colour at the top and the
  // bottom, which fill the space above and below, and with plain side columns, which are
  // stretched sideways.
  function drawBackdrop(name, x, y, w, h, alpha) {
    const { x0, y0, pw, ph, bw: wanted, bh: wantedH } = place(x, y, w, h);
    const bm = bitmap(name, wanted, wantedH, true);
    if (!bm || wanted < 3 || wantedH < 3) return;
    const bw = bm.width, bh = bm.height;
    const W = canvas.width, H = canvas.height, x1 = x0 + pw, y1 = y0 + ph;
    ctx.globalAlpha = alpha;
    ctx.drawImage(bm, x0, y0, pw, ph);
    if (x0 > 0) ctx.drawImage(bm, 1, 0, 1, bh, 0, y0, x0, ph);
    if (x1 < W) ctx.drawImage(bm, bw - 2, 0, 1, bh, x1, y0, W - x1, ph);
    if (y0 > 0 || y1 < H) {
      const edge = edgeColours(bm);
      if (y0 > 0) { ctx.fillStyle = edge.top; ctx.fillRect(0, 0, W, y0); }
      if (y1 < H) { ctx.fillStyle = edge.bottom; ctx.fillRect(0, y1, W, H - y1); }
    }
  }

  // The colours of a backdrop's top and bottom rows, read once per bitmap.
  const edges = new WeakMap();
  function edgeColours(bm) {
    let e = edges.get(bm);
    if (!e) {
      const g = bm.getContext('2d');
      const at = (y) => {
        const [r, gr, b, a] = g.getImageData(bm.width >> 1, y, 1, 1).data;
        return `rgba(${r},${gr},${b},${(a / 255).toFixed(3)})`;
      };
      e = { top: at(0), bottom: at(bm.height - 1) };
      edges.set(bm, e);
    }
    return e;
  }

  // ---------------------------------------------------------------- making ready
  // Twice a second, in idle time, the engine lists every picture the scene holds where it would
  // show now, shown or not (the panels, each box's highlight); those without a bitmap are
  // rasterised in the idle periods that follow, so that the frame that first shows one only
  // copies it. Figures are made ready on their own (warmFigures), bursts only play.
  // Idle periods are short while frames run (a few milliseconds where the browser paints in
  // software) and a panel takes several: each idle period makes one bitmap, the largest first,
  // and goes on only while it has room left.
  const LIST_EVERY = 30;  // painted frames
  const IDLE_MS = 4;
  const ahead = [];       // [name, width, height, bleed] to make
  let listedAt = -LIST_EVERY, listing = false, working = false;

  function listAhead() {
    if (listing || paintFrame - listedAt < LIST_EVERY) return;
    listing = true;
    idle(() => {
      listing = false;
      listedAt = paintFrame;
      ahead.length = 0;
      if (game && !quit) game._mimlet_prepare();
      ahead.sort((a, b) => b[1] * b[2] - a[1] * a[2]);
      makeAhead();
    });
  }

  function queueAhead(id, x, y, w, h, flags) {
    const name = names[id];
    if (name.startsWith(FIGURE) || name === BURST || ART[name] === undefined) return;
    const a = place(x, y, w, h);
    if (flags & 1) ahead.push([name, a.bw, a.bh, true]);
    else ahead.push([name, a.pw, a.ph, false]);
  }

  function makeLater(name, w, h, bleed) {
    ahead.push([name, w, h, bleed]);
    makeAhead();
  }

  function makeAhead() {
    if (working || ahead.length === 0) return;
    working = true;
    idle(function more(deadline) {
      let made = false;
      while (ahead.length && (!made || deadline.timeRemaining() >= IDLE_MS)) {
        const [name, w, h, bleed] = ahead.shift();
        if (images.has(name)) made = prepareBitmap(name, w, h, bleed) || made;
        else if (!broken.has(name)) {
          const fresh = !decoding.has(name);
          decode(name).then(() => makeLater(name, w, h, bleed));
          // The decoding runs when this period's work is over, unseen by its deadline: one a period.
          if (fresh) break;
        }
      }
      if (ahead.length) idle(more); else working = false;
    });
  }

  // ---------------------------------------------------------------- figures
  // A mimlet is three layers (body, eyes, mouth) posed together around its feet. The engine says
  // which animation runs and how long it has run; the poses below are the art's keyframes.
  const PICK = 'Pick Acion_test', FALL = 'Fall', IDLE = 'Idle';
  const LIFT = 0.28;  // how high a lifted mimlet floats, in figure heights
  const smooth = (u) => u <= 0 ? 0 : u >= 1 ? 1 : u * u * (3 - 2 * u);
  const bump = (u) => u <= 0 || u >= 1 ? 0 : Math.sin(Math.PI * u);
  const backOut = (u) => { const c = 1.9; u = Math.min(Math.max(u, 0), 1) - 1; return 1 + (c + 1) * u * u * u + c * u * u; };
  const pose = { dy: 0, sx: 1, sy: 1, rot: 0, blink: false, open: false, look: 0 };

  // Where the system asks for less motion, the decorations stay still: no idle hops and no
  // sparks (the background never moves), and the engine lights the winning panel's stars at
  // once (it asks through the host's reducedMotion). Lifts and flights still show, because they
  // show the state. What was drawn is counted for the curious and for tests.
  const calm = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : { matches: false };
  const decorations = { sparks: 0, idleMoves: 0, lifts: 0, falls: 0 };

  function posed(animation, t) {
    pose.dy = 0; pose.sx = 1; pose.sy = 1; pose.rot = 0; pose.blink = false; pose.open = false; pose.look = 0;
    if (animation === IDLE && calm.matches) return pose;
    if (animation === PICK) {
      // A crouch, a springy stretch up with a wiggle, then it hovers, lifted, until it moves.
      if (t < 0.07) {
        const u = t / 0.07;
        pose.sx = 1 + 0.14 * u; pose.sy = 1 - 0.16 * u;
        return pose;
      }
      const u = (t - 0.07) / 0.2;
      const rise = backOut(u);
      pose.dy = LIFT * rise + 0.02 * Math.sin(t * 5.2) * smooth(u);
      const stretch = bump(Math.min(u, 1) * 0.999) * 0.2;
      pose.sy = 1.06 + stretch;
      pose.sx = 0.96 - stretch * 0.6;
      pose.rot = 0.22 * Math.sin((t - 0.07) * Math.PI * 2 / 0.16) * Math.max(0, 1 - (t - 0.07) / 0.55);
      pose.open = true;
      pose.look = 1;
    } else if (animation === FALL) {
      // Down from the lifted height, stretched by the speed, then a squash as it lands.
      if (t < 0.22) {
        const u = t / 0.22;
        pose.dy = LIFT * (1 - u * u);
        pose.sy = 1.1; pose.sx = 0.93;
        pose.open = true;
      } else if (t < 0.46) {
        const s = bump((t - 0.22) / 0.24);
        pose.sy = 1 - 0.26 * s; pose.sx = 1 + 0.22 * s;
        pose.blink = s > 0.5;
      }
    } else if (animation === IDLE) {
      // A landing squash, a happy hop, a small one, and a blink.
      if (t < 0.14) {
        const s = bump(t / 0.14);
        pose.sy = 1 - 0.18 * s; pose.sx = 1 + 0.14 * s;
      } else if (t < 0.5) {
        const u = (t - 0.14) / 0.36;
        pose.dy = 0.16 * bump(u);
        pose.sy = 1 + 0.08 * bump(u); pose.sx = 1 - 0.05 * bump(u);
        pose.rot = 0.06 * Math.sin(u * Math.PI * 2);
        pose.open = u > 0.2 && u < 0.8;
      } else if (t < 0.62) {
        const s = bump((t - 0.5) / 0.12);
        pose.sy = 1 - 0.12 * s; pose.sx = 1 + 0.1 * s;
      } else if (t < 0.86) {
        pose.dy = 0.06 * bump((t - 0.62) / 0.24);
      }
      pose.blink = pose.blink || (t > 0.9 && t < 1.04);
    }
    return pose;
  }

  function countDecoration(animation, p) {
    if (animation === PICK) ++decorations.lifts;
    else if (animation === FALL) ++decorations.falls;
    else if (animation === IDLE && (p.dy || p.sx !== 1 || p.sy !== 1 || p.rot || p.blink)) ++decorations.idleMoves;
  }

  function drawFigure(skin, x, y, w, h, alpha, animation, t) {
    const p = posed(animation, t);
    countDecoration(animation, p);
    const pw = Math.ceil(w * view.scale * view.dpr * 1.25), ph = Math.ceil(h * view.scale * view.dpr * 1.25);
    if (!figureSize) {
      figureSize = [pw, ph];
      warmFigures();
    }
    const body = bitmap(FIGURE + 'body_' + skin.toLowerCase(), pw, ph);
    if (!body) return;
    const eyes = bitmap(FIGURE + (p.blink ? 'eyes_closed' : 'eyes'), pw, ph);
    const mouth = bitmap(FIGURE + (p.open ? 'mouth_open' : 'mouth'), pw, ph);
    const W = w * view.scale * view.dpr, H = h * view.scale * view.dpr;
    const c = Math.cos(p.rot), s = Math.sin(p.rot);
    // The pivot is the middle of the feet; y grows downwards on the canvas.
    ctx.setTransform(p.sx * c, p.sx * s, -p.sy * s, p.sy * c, devX(x), devY(y + h / 2 - p.dy * h));
    ctx.globalAlpha = alpha;
    ctx.drawImage(body, -W / 2, -H, W, H);
    const lookUp = -0.025 * H * p.look;
    if (eyes) ctx.drawImage(eyes, -W / 2, -H + lookUp, W, H);
    if (mouth) ctx.drawImage(mouth, -W / 2, -H, W, H);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }

  // ---------------------------------------------------------------- completion burst
  // Sparks fly out from the top of a completed box and drift down as they fade.
  const SPARKS = 16;
  const spark = Array.from({ length: SPARKS }, (_, i) => {
    const r = Math.sin(i * 12.9898 + 4.1414) * 43758.5453;
    const f = r - Math.floor(r);
    return { angle: (i / SPARKS) * Math.PI * 2 + f * 0.5, speed: 0.6 + 0.5 * f, spin: (f - 0.5) * 10, size: 0.3 + 0.18 * f };
  });

  function drawBurst(x, y, w, h, alpha, t) {
    if (calm.matches) return;
    ++decorations.sparks;
    const u = Math.min(t / 0.8, 1);
    const out = 1 - (1 - u) * (1 - u);
    for (let i = 0; i < SPARKS; ++i) {
      const k = spark[i];
      const d = k.speed * w * 1.3 * out;
      const sx = x + Math.cos(k.angle) * d;
      const sy = y - Math.sin(k.angle) * d + 0.45 * h * u * u;
      const size = w * k.size * (1 - 0.45 * u);
      const pw = Math.ceil(w * 0.48 * view.scale * view.dpr);
      const bm = bitmap(BURST_SPARKS[i % BURST_SPARKS.length], pw, pw);
      if (!bm) continue;
      const c = Math.cos(k.spin * t), s = Math.sin(k.spin * t), z = size * view.scale * view.dpr;
      ctx.setTransform(c, s, -s, c, devX(sx), devY(sy));
      ctx.globalAlpha = alpha;
      ctx.drawImage(bm, -z / 2, -z / 2, z, z);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }

  // ---------------------------------------------------------------- texts
  // White letters with a dark outline read on the sky and on the cards alike. A text wider than
  // its box wraps at spaces; lines are laid out once per layout. A line's middle is that of the
  // em box, the font's ascent and descent scaled to add up to the em (as the desktop's painter
  // places it): set on the alphabetic baseline from the font's measured ascent and descent,
  // since engines disagree on the 'middle' baseline (WebKit takes the unscaled ascent and
  // descent, and sets this font 0.075 em lower than the others).
  const FONT = 'MimletFont, "Trebuchet MS", system-ui, sans-serif';
  const texts = new Map();

  // From the line's middle down to its baseline, for a font of PX pixels; null where the engine
  // does not measure the font, which then keeps its own middle. Measured once, large, since
  // engines round a font's ascent and descent to whole pixels at its size.
  let baselineShare;
  function baselineBelowMiddle(px) {
    if (baselineShare === undefined) {
      const font = ctx.font;
      ctx.font = '1000px ' + FONT;
      const m = ctx.measureText('M');
      ctx.font = font;
      const ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
      baselineShare = ascent + descent > 0 ? (ascent - descent) / (2 * (ascent + descent)) : null;
    }
    return baselineShare === null ? null : px * baselineShare;
  }

  function drawText(text, x, y, w, size, alpha) {
    const px = Math.max(1, Math.round(size * view.scale * view.dpr));
    const maxW = w * view.scale * view.dpr;
    ctx.font = px + 'px ' + FONT;
    const key = text + '|' + px + '|' + Math.round(maxW);
    let laid = texts.get(key);
    if (!laid) {
      const lines = [];
      let line = '';
      for (const word of text.split(' ')) {
        const next = line ? line + ' ' + word : word;
        if (line && ctx.measureText(next).width > maxW) { lines.push(line); line = word; } else line = next;
      }
      lines.push(line);
      texts.set(key, laid = { lines, below: baselineBelowMiddle(px) });
    }
    const { lines, below } = laid;
    ctx.globalAlpha = alpha;
    ctx.textAlign = 'center';
    ctx.textBaseline = below === null ? 'middle' : 'alphabetic';
    ctx.lineJoin = 'round';
    ctx.lineWidth = Math.max(2, px * 0.2);
    ctx.strokeStyle = '#3B2A6B';
    ctx.fillStyle = '#FFFFFF';
    const lh = px * 1.15, cx = devX(x);
    let cy = devY(y) - ((lines.length - 1) * lh) / 2 + (below || 0);
    for (const line of lines) {
      ctx.strokeText(line, cx, cy);
      ctx.fillText(line, cx, cy);
      cy += lh;
    }
  }

  // ---------------------------------------------------------------- sound
  // The clips are made in the page from their recipe (sounds.js) at the context's own rate,
  // so no sound is fetched. The context is made as soon as the first frame is up (where
  // browsers hold it suspended: its first making costs tens of milliseconds, which the first
  // frame does not wait for), or by a gesture that comes earlier. The click, the sound of most
  // first taps, is rendered with it (a few milliseconds), the others a tone at a time in idle
  // moments, and a clip asked for before it is ready is finished there and then. The first
  // gesture (a tap, a key, a screen reader's click) resumes the context. A clip started in that
  // gesture, before the context runs, sounds the moment it does: the very first lift clicks.
  // Each one-shot is its own source, so several overlap freely.
  const sounds = self.MimletSounds;
  const FIRST_CLIP = 'click';
  const audio = { ctx: null, buffers: new Map(), jobs: new Map(), unmade: new Set(), asked: false, waiting: [],
    firstGesture: null, runningAt: null, render: { first: null, last: null, ms: 0 } };
  const played = [];
  // A clip held by a context that a gesture could not wake (a key that does not count, say)
  // is dropped rather than heard late.
  const STALE_MS = 250;
  // Rendering takes what an idle moment has left, at least a few milliseconds, and waits for
  // one no longer than a few frames: a page busy drawing still has its sounds within a second.
  const SLICE_MS = 4;
  const IDLE_WAIT_MS = 50;

  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (audio.ctx || !Context) return;
    try { audio.ctx = new Context(); } catch (e) { return; }
    const running = () => {
      if (audio.ctx.state !== 'running') return;
      if (audio.runningAt === null) audio.runningAt = performance.now();
      const now = performance.now();
      for (const w of audio.waiting.splice(0)) {
        if (now - w.entry.at > STALE_MS) { w.source.stop(); w.entry.dropped = true; }
      }
    };
    audio.ctx.addEventListener('statechange', running);
    running();
    clipBuffer(FIRST_CLIP);
    renderInIdle();
  }

  // Runs a piece of a clip's rendering, timed; a clip that cannot be made is said once and
  // left silent.
  function renderPiece(name, work) {
    const t0 = performance.now();
    if (audio.render.first === null) audio.render.first = t0;
    try {
      let job = audio.jobs.get(name);
      if (!job) audio.jobs.set(name, job = sounds.renderer(name, audio.ctx.sampleRate));
      work(job);
    } catch (e) {
      audio.jobs.delete(name);
      audio.unmade.add(name);
      console.warn('[mimlet] sound not made:', name, String(e));
    }
    audio.render.last = performance.now();
    audio.render.ms += audio.render.last - t0;
  }

  // The clip's buffer, finished now if it is not yet; null without a context or a clip.
  function clipBuffer(name) {
    const ready = audio.buffers.get(name);
    if (ready || !audio.ctx || audio.unmade.has(name)) return ready || null;
    renderPiece(name, (job) => {
      const samples = job.samples();
      const buffer = audio.ctx.createBuffer(1, samples.length, audio.ctx.sampleRate);
      buffer.copyToChannel(samples, 0);
      audio.buffers.set(name, buffer);
      audio.jobs.delete(name);
    });
    return audio.buffers.get(name) || null;
  }

  function renderInIdle() {
    const next = (deadline) => {
      const end = performance.now() + Math.max(SLICE_MS, deadline.timeRemaining() - 1);
      do {
        const name = sounds.names.find((n) => !audio.buffers.has(n) && !audio.unmade.has(n));
        if (name === undefined) return;
        let more = false;
        renderPiece(name, (job) => { more = job.step(); });
        if (!more) clipBuffer(name);
      } while (performance.now() < end);
      idle(next, IDLE_WAIT_MS);
    };
    idle(next, IDLE_WAIT_MS);
  }

  // Chromium starts its audio service when a page makes its first context, and the page waits
  // for it there: a tenth of a second, the longest task of a load. Asking for the output
  // devices at the start has it started beside the load instead, and the context is then made
  // in a few milliseconds; elsewhere the question costs nothing. The answer is not needed.
  function warmAudio() {
    try {
      const asked = navigator.mediaDevices && navigator.mediaDevices.enumerateDevices && navigator.mediaDevices.enumerateDevices();
      if (asked) asked.catch(() => { /* no devices to list */ });
    } catch (e) { /* not offered here */ }
  }

  // Inside every gesture: browsers let a page start sound only there.
  function unlockAudio() {
    if (audio.firstGesture === null) audio.firstGesture = performance.now();
    makeAudio();
    if (!audio.ctx || audio.ctx.state === 'running' || audio.ctx.state === 'closed') return;
    audio.asked = true;
    audio.ctx.resume().catch(() => {});
  }

  function playClip(name, volume) {
    const buffer = clipBuffer(name);
    const c = audio.ctx;
    const sounding = !!(buffer && c && volume > 0 && (c.state === 'running' || (audio.asked && c.state !== 'closed')));
    const entry = { clip: name, volume, sounding, at: performance.now(), context: c ? c.state : 'none' };
    played.push(entry);
    if (played.length > 200) played.shift();
    if (name === 'wrong_pick' && access) access.refused();
    if (!sounding) return;
    const source = c.createBufferSource();
    source.buffer = buffer;
    const gain = c.createGain();
    gain.gain.value = Math.min(1, volume);
    source.connect(gain).connect(c.destination);
    source.start();
    if (c.state !== 'running' && audio.waiting.push({ source, entry }) > 32) audio.waiting.shift().source.stop();
  }

  // ---------------------------------------------------------------- the engine's host
  const names = [];
  // A digest of what a frame drew (pictures and texts where they stand, not how far their
  // animations are): the game's view can change only when it does.
  let drawn = 0, lastDrawn = -1;
  const textIds = new Map();
  const mix = (h, v) => Math.imul(h ^ (v | 0), 0x01000193);
  function textId(text) {
    let id = textIds.get(text);
    if (id === undefined) {
      if (textIds.size > 500) textIds.clear();
      id = textIds.size + 1;
      textIds.set(text, id);
    }
    return id;
  }

  // The store's entries live in localStorage, and a copy of each in IndexedDB: some browsers put
  // a change to localStorage on the disk only seconds later, so a browser killed meanwhile would
  // lose it, where IndexedDB writes a transaction as it commits. Each write is numbered, beside
  // the entry, so that a read takes whichever copy is the newer; a browser without IndexedDB, or
  // one that refuses it, keeps localStorage alone, as before.
  const saves = {
    db: null,
    copies: new Map(),  // entry -> { text, seq }, as IndexedDB holds it
    seq: 0,
    open() {
      return new Promise((done) => {
        let request;
        try { request = indexedDB.open('mimlet-saves', 1); } catch (e) { done(); return; }
        request.onupgradeneeded = () => request.result.createObjectStore('entries');
        request.onerror = () => done();
        request.onsuccess = () => {
          const db = request.result;
          try {
            const all = db.transaction('entries').objectStore('entries').openCursor();
            all.onsuccess = () => {
              const c = all.result;
              if (!c) { saves.db = db; done(); return; }
              if (c.value && typeof c.value.text === 'string') saves.copies.set(String(c.key), c.value);
              c.continue();
            };
            all.onerror = () => done();
          } catch (e) { done(); }
        };
      }).then(() => {
        for (const { seq } of saves.copies.values()) saves.seq = Math.max(saves.seq, seq);
      });
    },
    numberOf(entry) { return Number(window.localStorage.getItem(entry + '.seq')) || 0; },
    read(entry) {
      const copy = saves.copies.get(entry);
      const seq = saves.numberOf(entry);
      saves.seq = Math.max(saves.seq, seq);
      return copy && copy.seq > seq ? copy.text : window.localStorage.getItem(entry);
    },
    write(entry, text) {
      const seq = Math.max(saves.seq, saves.numberOf(entry)) + 1;
      window.localStorage.setItem(entry, text);
      saves.seq = seq;
      try { window.localStorage.setItem(entry + '.seq', String(seq)); } catch (e) { /* the copy says it */ }
      if (!saves.db) return;
      saves.copies.set(entry, { text, seq });
      try { saves.db.transaction('entries', 'readwrite').objectStore('entries').put({ text, seq }, entry); } catch (e) { /* localStorage has it */ }
    },
  };

  let storageKept = null;
  const host = {
    defineName(id, name) { names[id] = name; },
    prepare: queueAhead,
    frameBegin() {
      paintFrom = performance.now();
      missing = 0;
      drawn = 0x811c9dc5;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = '#9FB6F6';
      ctx.fillRect(0, 0, canvas.width, canvas.height);
    },
    picture(id, x, y, w, h, alpha, time, animation, flags) {
      if (alpha <= 0) return;
      drawn = mix(mix(mix(mix(mix(drawn, id), Math.round(x)), Math.round(y)), Math.round(w)), Math.round(h));
      const name = names[id];
      if (name.startsWith(FIGURE)) drawFigure(name.slice(FIGURE.length), x, y, w, h, alpha, animation >= 0 ? names[animation] : '', time);
      else if (name === BURST) drawBurst(x, y, w, h, alpha, time);
      else if (flags & 1) drawBackdrop(name, x, y, w, h, alpha);
      else drawPicture(name, x, y, w, h, alpha);
    },
    text(text, x, y, w, size, alpha) {
      if (!(alpha > 0 && text)) return;
      drawn = mix(mix(mix(drawn, -textId(text)), Math.round(x)), Math.round(y));
      drawText(text, x, y, w, size, alpha);
    },
    frameEnd() {
      ctx.globalAlpha = 1;
      if (access) drawRing(access.ring());
      if (missing === 0 && !window.mimlet.ready) firstFrame();
      ++paintFrame;
      paintTo = performance.now();
    },

    storageRead: saves.read,
    storageWrite: saves.write,

    playClip,
    vibrate() {
      try { if (navigator.vibrate) navigator.vibrate(200); } catch (e) { /* not on this device */ }
    },
    // Inside the press that asked for it, so that popup blockers let it through. A touch
    // counts as a gesture only when the finger lifts: there the address waits for it.
    openAddress(address) {
      const active = navigator.userActivation ? navigator.userActivation.isActive : null;
      if (touching && active !== true) { waitingAddress = address; return; }
      openNow(address);
    },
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
    reducedMotion() { return calm.matches; },
    log(kind, text) {
      if (kind === 0) console.debug('[mimlet]', text);
      else if (kind === 1) console.warn('[mimlet]', text);
      else console.error('[mimlet]', text);
    },
  };

  function openNow(address) {
    waitingAddress = null;
    const tab = window.open(address, '_blank', 'noopener,noreferrer');
    if (tab) tab.opener = null;
  }

  // The keyboard's focus, drawn round the box or button it is on: white on a dark edge reads
  // on the sky and on the panels alike.
  function drawRing(r) {
    if (!r || r.w === undefined) return;
    const pad = 14, x0 = devX(r.x - r.w / 2 - pad), y0 = devY(STAGE_H - r.y - r.h / 2 - pad);
    const w = devX(r.x + r.w / 2 + pad) - x0, h = devY(STAGE_H - r.y + r.h / 2 + pad) - y0;
    const k = view.scale * view.dpr, radius = Math.min(w, h) / 2, round = Math.min(36 * k, radius);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    if (ctx.roundRect) ctx.roundRect(x0, y0, w, h, round); else ctx.rect(x0, y0, w, h);
    ctx.lineJoin = 'round';
    ctx.strokeStyle = '#3B2A6B';
    ctx.lineWidth = Math.max(4, 18 * k);
    ctx.stroke();
    ctx.strokeStyle = '#FFFFFF';
    ctx.lineWidth = Math.max(2, 9 * k);
    ctx.stroke();
  }

  // ---------------------------------------------------------------- frames and events
  let game = null;
  let access = null;
  let touching = false;       // a finger is down on the canvas
  let waitingAddress = null;  // an address to open when it lifts
  let quit = false;
  let last = null;

  // Every engine step is logged: each display frame, and each press, which is carried out in
  // its own step inside the event. The step's time is split into the painter's (from the draw
  // list's first call to its last, the canvas calls and the bitmaps made for them) and the
  // tick's (the rest: the game's logic and the solver); beside it, what was rasterised, which
  // pictures were still being decoded, the solver's work by purpose, and the screen-reader
  // mirror's update after the step, which is not part of the step. Typed rings: logging
  // allocates nothing, so it stays on.
  const LOG = 4096;
  const WORK = 9;  // solves, states, ms for the level build, the after-move check, the hint
  const log = {
    at: new Float64Array(LOG), total: new Float32Array(LOG), paint: new Float32Array(LOG),
    rasters: new Uint16Array(LOG), rasterMs: new Float32Array(LOG), rasterPixels: new Float64Array(LOG),
    missing: new Uint16Array(LOG), mirror: new Float32Array(LOG), press: new Uint8Array(LOG),
    work: new Float32Array(LOG * WORK),
  };
  let logged = 0;
  let paintFrom = 0, paintTo = 0;
  let rasters = 0, rasterMs = 0, rasterPixels = 0, inStep = false;
  const rasterised = [];  // the last bitmaps made: name, size, ms, and the step (-1: idle time)

  function noteRaster(name, w, h, ms) {
    ++rasters;
    rasterMs += ms;
    rasterPixels += w * h;
    rasterised.push({ name, w, h, ms, step: inStep ? logged : -1 });
    if (rasterised.length > 1000) rasterised.shift();
  }

  function step(press, seconds) {
    paintFrom = paintTo = 0;
    rasters = rasterMs = rasterPixels = missing = 0;
    inStep = true;
    const t0 = performance.now();
    game._mimlet_frame(seconds);
    const t1 = performance.now();
    inStep = false;
    const i = logged++ % LOG;
    log.at[i] = t0;
    log.total[i] = t1 - t0;
    log.paint[i] = paintTo - paintFrom;
    log.rasters[i] = rasters;
    log.rasterMs[i] = rasterMs;
    log.rasterPixels[i] = rasterPixels;
    log.missing[i] = missing;
    log.press[i] = press ? 1 : 0;
    const heap = game.HEAPF64;
    for (let k = 0; k < WORK; ++k) log.work[i * WORK + k] = heap[workAt + k];
    // After a press the mirror reads the view whatever was drawn; otherwise only when the
    // drawing changed.
    let mirror = 0;
    if (press || drawn !== lastDrawn) {
      if (!press) lastDrawn = drawn;
      const t2 = performance.now();
      access.update();
      mirror = performance.now() - t2;
    }
    log.mirror[i] = mirror;
  }

  function frame(now) {
    if (quit) return;
    requestAnimationFrame(frame);
    if (!window.mimlet.ready) {
      // The first frame again, until it has every picture: no time passes before it shows.
      if (!early.length) game._mimlet_redraw();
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
    if (window.mimlet.ready) listAhead();
  }

  // A press is carried out inside the event that made it (a step of no time), so that what it
  // starts, a sound or the store page, is started inside the gesture. Before the engine's
  // second part is linked it is held, and carried out, in order, when it is: the sound was
  // woken in the gesture already, and the store page's question cannot show before then.
  function deliver(x, y, tapped = false) {
    if (!game || quit || sideways.matches) return;
    parts.whenLinked(() => {
      if (quit) return;
      if (tapped) access.tapped(x, y);
      game._mimlet_press(x, y);
      step(true, 0);
    });
  }

  // The log in order, oldest first.
  function frameLog() {
    const out = [];
    for (let n = Math.max(0, logged - LOG); n < logged; ++n) {
      const i = n % LOG, w = log.work.subarray(i * WORK, i * WORK + WORK);
      const work = (k) => ({ solves: w[3 * k], states: w[3 * k + 1], ms: w[3 * k + 2] });
      out.push({
        step: n, at: log.at[i], press: log.press[i] === 1, total: log.total[i], paint: log.paint[i],
        tick: log.total[i] - log.paint[i], rasters: log.rasters[i], rasterMs: log.rasterMs[i],
        rasterPixels: log.rasterPixels[i], missing: log.missing[i], mirror: log.mirror[i],
        build: work(0), check: work(1), hint: work(2),
      });
    }
    return out;
  }

  function press(e) {
    e.preventDefault();
    unlockAudio();
    if (!game || quit) return;
    const p = stagePoint(e.clientX, e.clientY);
    if (p.x < 0 || p.x > STAGE_W || p.y < 0 || p.y > STAGE_H) return;
    touching = e.pointerType !== 'mouse';
    deliver(p.x, p.y, true);
  }

  // The end of the touch that asked for the store page: the pointer's lift where the browser
  // says it counts, else the touch's end, the surest gesture there is.
  function lifted(e) {
    touching = false;
    if (waitingAddress === null) return;
    if (e.type === 'pointerup' && !(navigator.userActivation && navigator.userActivation.isActive)) return;
    openNow(waitingAddress);
  }

  function listen() {
    canvas.addEventListener('pointerdown', press, { passive: false });
    document.addEventListener('pointerup', lifted, true);
    document.addEventListener('pointercancel', lifted, true);
    // Keys count as gestures too; a screen reader's clicks come through the mirror's buttons.
    document.addEventListener('keydown', (e) => { if (e.key !== 'Escape') unlockAudio(); }, true);
    // No scrolling, zooming, text selection or menus on the page; the first touch also unlocks
    // sound on browsers that only count the end of a touch as a gesture.
    for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu'])
      document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
    document.addEventListener('touchend', (e) => { e.preventDefault(); unlockAudio(); lifted(e); }, { passive: false });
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

  let workAt = 0;

  function debugHook() {
    const point = game._malloc(8);
    // Read-only views for tests and for the curious; they change nothing in the game.
    window.mimlet = {
      // These may need the engine's second part: before it came, they load it at once.
      state: () => parts.hook(() => JSON.parse(game.UTF8ToString(game._mimlet_state()))),
      assistTimings: (deals) => parts.hook(() => JSON.parse(game.UTF8ToString(game._mimlet_assist_timings(deals)))),
      boxPoint: (i) => parts.hook(() => {
        if (!game._mimlet_box_point(i, point)) return null;
        const x = game.HEAPF32[point >> 2], y = game.HEAPF32[(point >> 2) + 1];
        return { x: view.left + x * view.scale, y: view.top + (STAGE_H - y) * view.scale };
      }),
      buttonPoint: (name) => parts.hook(() => {
        const text = game._malloc(name.length * 3 + 1);
        game.stringToUTF8(name, text, name.length * 3 + 1);
        const found = game._mimlet_button_point(text, point);
        game._free(text);
        if (!found) return null;
        const x = game.HEAPF32[point >> 2], y = game.HEAPF32[(point >> 2) + 1];
        return { x: view.left + x * view.scale, y: view.top + (STAGE_H - y) * view.scale };
      }),
      // The log of engine steps (see step() above), what was rasterised, and the bitmaps held.
      frameLog,
      rasterised() { return rasterised.map((r) => ({ ...r })); },
      bitmapsHeld() {
        let count = 0;
        for (const p of bitmaps.values()) count += p.sizes.filter((e) => e.bm).length;
        return { count, pixels: heldPixels };
      },
      played() { return played.map((p) => ({ ...p })); },
      // The sound's clock: when the first gesture came and when the context first ran
      // (performance.now() times), the latency the context reports, and when the clips were
      // rendered (first start, last end) with the time that took.
      audio() {
        const c = audio.ctx;
        return { state: c ? c.state : 'none', firstGesture: audio.firstGesture, runningAt: audio.runningAt,
          baseLatency: c && c.baseLatency, outputLatency: c && c.outputLatency, clips: audio.buffers.size,
          render: { ...audio.render } };
      },
      decorations() { return { ...decorations, reducedMotion: calm.matches }; },
      // What the accessible mirror last read of the game (app/web/web_view.hpp).
      view() { return access ? access.view() : null; },
      // What the browser answered when asked to keep the saves (null: not asked yet).
      storageKept() { return storageKept; },
      // Whether the engine came in two parts, and how the second came; the calls that wait for
      // it, and the stand-ins called before it came.
      engine: () => parts.state(),
      waiting: () => parts.waiting(),
      stage() { return { left: view.left, top: view.top, width: STAGE_W * view.scale, height: STAGE_H * view.scale, dpr: view.dpr }; },
      ready: false,
    };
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
    window.mimlet.ready = true;
    setTimeout(makeAudio, 0);
    parts.linkSecond('after the first frame');
    decodeTheRest();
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
    warmAudio();
    layout();
    hold();
    // A page the offline worker serves has the second part at hand: it is compiled beside the
    // first and linked before the start, so that no start waits on a synchronous load.
    const offlineCopy = Boolean(navigator.serviceWorker && navigator.serviceWorker.controller);
    if (offlineCopy) parts.compileSecondBeside();
    await Promise.all([parts.first, loadFirstArt(), loadFont(), saves.open()]);
    performance.mark('mimlet-loaded');
    game = await createMimletModule({
      host,
      instantiateWasm(imports, receive) {
        parts.instantiate(imports).then(({ instance, module }) => receive(instance, module),
          (e) => fail('Mimlet Sort could not start: ' + e));
        return {};
      },
    });
    performance.mark('mimlet-instantiated');
    if (offlineCopy) await parts.linkSecond('before the first frame');
    // The start in tasks of its own, apart from the instantiation: the scene built (a dealt
    // level proven); its first tick, with the page's listeners; its first drawing; then the
    // mirror; and the first frame's pictures, a few a task (makeEarly). Together they were
    // the longest task of a load.
    await new Promise(later);
    debugHook();
    workAt = game._mimlet_frame_work() >> 3;
    if (game._mimlet_start() !== 0) {
      fail('Mimlet Sort could not start. Please reload the page.');
      return;
    }
    await new Promise(later);
    access = self.MimletAccess({
      view: () => game.UTF8ToString(game._mimlet_view()),
      press: (x, y) => deliver(x, y),
      gesture: unlockAudio,
      focusStep: (from, step) => game._mimlet_focus_step(from, step),
      // The focus step is in the engine's second part: an arrow before it came waits for it.
      whenEngine: (run) => parts.whenLinked(() => { if (!quit) run(); }),
      pagePoint: (x, y) => ({ x: view.left + x * view.scale, y: view.top + (STAGE_H - y) * view.scale }),
      scale: () => view.scale,
    });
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
