// The painter: the engine's draw list on the canvas, from the SVGs rasterised at the size each is drawn, with the figures' and sparks' layers, the texts' lines, their measures for the engine and the keyboard's ring.
// app.js makes this and hands its draw list (`drawList`) to the engine as the host's drawing
// side. `host` gives: ctx (the canvas's 2D context), stage (stage.js), art (picture name -> SVG
// text), idle(f, wait) (work for idle time), later(f) (f in a task of its own, soon), ready()
// (the first frame is up), redraw() (the last draw list drawn again, no time passing), prepare() (asks
// the engine to list what it could show next, through drawList.prepare), ring() (the keyboard
// focus's stage rectangle, or null), complete() (a frame came out with every picture in it) and
// probe (the test hooks' step log, or null where the build has none).
function MimletPainter(host) {
  const { ctx, stage, idle } = host;
  // Where the build leaves the hooks out, it drops what would feed them.
  const probe = self.MimletHooks ? host.probe : null;
  const canvas = ctx.canvas;
  const { view, devX, devY, STAGE_H } = stage;
  const ART = host.art;
  const names = [];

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
  // The pictures no start shows before a press come with the page's later script (addArt);
  // until then one of them is left out of the frames that draw it, as no picture at all.
  let allArt = false;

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
      const t0 = probe ? performance.now() : 0;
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
      if (probe) probe.raster(name, w, h, performance.now() - t0);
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
      if (!img && ART[name] === undefined && !allArt) return null;
      if (!img && ART[name] !== undefined && !broken.has(name)) {
        decode(name);
        ++missing;
        return null;
      }
      const k = p.resizing ? HEADROOM : 1;
      if (img && !host.ready()) {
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
    if (early.push([name, w, h, bleed]) === 1) host.later(makeNextEarly);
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
    if (early.length) host.later(makeNextEarly);
    // Drawn again at once, not at the next display frame (a hidden page has none): the drawing
    // may ask for more (a figure's eyes, once its body is drawn).
    else if (!host.ready()) host.redraw();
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
  // drawn, so that a colour's first appearance costs no frame: every picture of the folder its
  // first layer came from.
  let figureSize = null;
  function warmFigures(first) {
    if (!figureSize) return;
    const folder = first.slice(0, first.lastIndexOf('/') + 1);
    const parts = Object.keys(ART).filter((name) => name.startsWith(folder));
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
      host.prepare();
      ahead.sort((a, b) => b[1] * b[2] - a[1] * a[2]);
      makeAhead();
    });
  }

  function queueAhead(id, x, y, w, h, flags) {
    const name = names[id];
    if (ART[name] === undefined) return;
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

  // ---------------------------------------------------------------- figures and bursts
  // The engine poses them: each comes as its layers, pictures with a transform of their own.
  // Where the system asks for less motion, it leaves the decorations out: no idle hops and no
  // sparks (the background never moves), and it lights the winning panel's stars at once (it
  // asks through the host's reducedMotion). Lifts and flights still show, because they show the
  // state. What was drawn is counted for the tests' hooks, by the motion the engine says each
  // shows (platform::Motion).
  const calm = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : { matches: false };
  const decorations = { sparks: 0, idleMoves: 0, lifts: 0, falls: 0 };
  const MOTIONS = [null, 'lifts', 'falls', 'idleMoves', 'sparks'], SPARKS = 4;
  let motion = 0;  // of the figure or burst whose layers come

  // A layer: the picture's rectangle (stage pixels) carried by the linear part (a, b, c, d), then
  // moved to the origin (ox, oy), as platform::ScreenLayer says; 0 when it cannot be drawn yet.
  function drawLayer(id, a, b, c, d, ox, oy, x, y, w, h, rasterW, rasterH, alpha) {
    const name = names[id], k = view.scale * view.dpr, pw = Math.ceil(rasterW * k), ph = Math.ceil(rasterH * k);
    if (!figureSize && motion !== SPARKS) {
      figureSize = [pw, ph];
      warmFigures(name);
    }
    const bm = bitmap(name, pw, ph);
    if (!bm) return 0;
    ctx.setTransform(a, b, c, d, devX(ox), devY(oy));
    ctx.globalAlpha = alpha;
    ctx.drawImage(bm, x * k, y * k, w * k, h * k);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    return 1;
  }

  // ---------------------------------------------------------------- texts
  // The engine lays the texts out (platform::LayOutText) from what this side measures in the
  // font they are drawn in, at the canvas's pixels; each line comes with its place from the
  // text's point in device pixels, its baseline (or its middle, where the engine cannot measure
  // the font's extent).
  const FONT = 'MimletFont, "Trebuchet MS", system-ui, sans-serif';
  const widths = new Map();
  function textWidth(text, px) {
    const key = px + '|' + text;
    let w = widths.get(key);
    if (w === undefined) {
      if (widths.size > 1000) widths.clear();
      ctx.font = px + 'px ' + FONT;
      widths.set(key, w = ctx.measureText(text).width);
    }
    return w;
  }

  // The font's ascent (0) and descent (1) as shares of its size, 0 where the engine does not
  // measure them. Measured once, large, since engines round them to whole pixels at a size.
  let extent;
  function fontExtent(below) {
    if (!extent) {
      const font = ctx.font;
      ctx.font = '1000px ' + FONT;
      const m = ctx.measureText('M');
      ctx.font = font;
      extent = [m.fontBoundingBoxAscent / 1000 || 0, m.fontBoundingBoxDescent / 1000 || 0];
    }
    return extent[below];
  }

  const colour = (rgb) => '#' + (0x1000000 + rgb).toString(16).slice(1);
  let textX = 0, textY = 0;
  function drawText(x, y, alpha, px, outline, fill, stroke, middles) {
    ctx.font = px + 'px ' + FONT;
    ctx.globalAlpha = alpha;
    ctx.textAlign = 'center';
    ctx.textBaseline = middles ? 'middle' : 'alphabetic';
    ctx.lineJoin = 'round';
    ctx.lineWidth = outline;
    ctx.strokeStyle = colour(stroke);
    ctx.fillStyle = colour(fill);
    textX = devX(x);
    textY = devY(y);
  }

  function drawLine(line, x, y) {
    ctx.strokeText(line, textX + x, textY + y);
    ctx.fillText(line, textX + x, textY + y);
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

  // ---------------------------------------------------------------- the draw list
  // A digest of what a frame drew (pictures and texts where they stand, not how far their
  // animations are): the game's view can change only when it does.
  let drawn = 0;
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

  const drawList = {
    defineName(id, name) { names[id] = name; },
    prepare: queueAhead,
    frameBegin() {
      if (probe) probe.paintBegin();
      missing = 0;
      drawn = 0x811c9dc5;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = '#9FB6F6';
      ctx.fillRect(0, 0, canvas.width, canvas.height);
    },
    picture(id, x, y, w, h, alpha, flags) {
      if (alpha <= 0) return;
      drawn = mix(mix(mix(mix(mix(drawn, id), Math.round(x)), Math.round(y)), Math.round(w)), Math.round(h));
      const name = names[id];
      if (flags & 1) drawBackdrop(name, x, y, w, h, alpha);
      else drawPicture(name, x, y, w, h, alpha);
    },
    look(id, x, y, w, h, moving) {
      drawn = mix(mix(mix(mix(mix(drawn, id), Math.round(x)), Math.round(y)), Math.round(w)), Math.round(h));
      motion = moving;
      if (self.MimletHooks && moving) ++decorations[MOTIONS[moving]];
    },
    layer: drawLayer,
    text(x, y, alpha, px, outline, fill, stroke, middles) {
      drawn = mix(mix(drawn, Math.round(x)), Math.round(y));
      drawText(x, y, alpha, px, outline, fill, stroke, middles);
    },
    line(line, x, y) {
      drawn = mix(drawn, -textId(line));
      drawLine(line, x, y);
    },
    pixelScale: () => view.scale * view.dpr,
    textWidth,
    fontExtent,
    frameEnd() {
      ctx.globalAlpha = 1;
      drawRing(host.ring());
      if (missing === 0) host.complete();
      ++paintFrame;
      if (probe) probe.paintEnd();
    },
  };

  return {
    drawList,
    loadFirstArt,
    decodeTheRest,
    // The rest of the pictures, from the page's later script: decoded in idle time.
    addArt(more) {
      Object.assign(ART, more);
      allArt = true;
      decodeTheRest();
    },
    listAhead,
    // The layout changed: every bitmap is made again at the new size.
    relayout() {
      bitmaps.clear();
      heldPixels = 0;
      ahead.length = 0;
      early.length = 0;
      listedAt = -LIST_EVERY;
      figureSize = null;
    },
    drawn: () => drawn,
    missing: () => missing,
    // The first frame's pictures still to be made in tasks of their own.
    early: () => early.length,
    reducedMotion: () => calm.matches,
    // For the test hooks, and not in the release site: what was drawn of the decorations, and
    // the bitmaps held.
    ...(self.MimletHooks ? {
      decorations: () => ({ ...decorations, reducedMotion: calm.matches }),
      bitmapsHeld() {
        let count = 0;
        for (const p of bitmaps.values()) count += p.sizes.filter((e) => e.bm).length;
        return { count, pixels: heldPixels };
      },
    } : {}),
  };
}
