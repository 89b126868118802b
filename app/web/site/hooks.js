// The hooks for tests and measuring: window.mimlet's read-only views of the game, and the log of every engine step with what it held; the release site is built without this file.
// app.js makes this before anything draws, when the build put it in, and hands it to the
// painter and its own steps as their probe. `host` gives getters for what comes later: game()
// (the engine's module), painter(), audio(), access() and storageKept(), with parts
// (engine.js) and stage (stage.js).
self.MimletHooks = function MimletHooks(host) {
  const { parts, stage } = host;
  const { view, STAGE_W, STAGE_H } = stage;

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
  let t0 = 0, workAt = 0;
  const rasterised = [];  // the last bitmaps made: name, size, ms, and the step (-1: idle time)

  const probe = {
    paintBegin() { paintFrom = performance.now(); },
    paintEnd() { paintTo = performance.now(); },
    raster(name, w, h, ms) {
      ++rasters;
      rasterMs += ms;
      rasterPixels += w * h;
      rasterised.push({ name, w, h, ms, step: inStep ? logged : -1 });
      if (rasterised.length > 1000) rasterised.shift();
    },
    stepBegin() {
      paintFrom = paintTo = 0;
      rasters = rasterMs = rasterPixels = 0;
      inStep = true;
      t0 = performance.now();
    },
    stepTicked(press) {
      const t1 = performance.now();
      inStep = false;
      const i = logged++ % LOG;
      log.at[i] = t0;
      log.total[i] = t1 - t0;
      log.paint[i] = paintTo - paintFrom;
      log.rasters[i] = rasters;
      log.rasterMs[i] = rasterMs;
      log.rasterPixels[i] = rasterPixels;
      log.missing[i] = paintFrom ? host.painter().missing() : 0;
      log.press[i] = press ? 1 : 0;
      const heap = host.game().HEAPF64;
      for (let k = 0; k < WORK; ++k) log.work[i * WORK + k] = heap[workAt + k];
      log.mirror[i] = 0;
    },
    // The screen-reader mirror's update after the step just logged.
    mirrored(ms) { log.mirror[(logged - 1) % LOG] = ms; },
  };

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

  // Once the engine is instantiated, before its start.
  function install() {
    const game = host.game();
    workAt = game._mimlet_frame_work() >> 3;
    const point = game._malloc(8);
    const pagePoint = () => stage.pagePoint(game.HEAPF32[point >> 2], game.HEAPF32[(point >> 2) + 1]);
    // Read-only views for tests and for the curious; they change nothing in the game.
    window.mimlet = {
      // These may need the engine's second part: before it came, they load it at once.
      state: () => parts.hook(() => JSON.parse(game.UTF8ToString(game._mimlet_state()))),
      assistTimings: (deals) => parts.hook(() => JSON.parse(game.UTF8ToString(game._mimlet_assist_timings(deals)))),
      boxPoint: (i) => parts.hook(() => (game._mimlet_box_point(i, point) ? pagePoint() : null)),
      buttonPoint: (name) => parts.hook(() => {
        const text = game._malloc(name.length * 3 + 1);
        game.stringToUTF8(name, text, name.length * 3 + 1);
        const found = game._mimlet_button_point(text, point);
        game._free(text);
        return found ? pagePoint() : null;
      }),
      // The log of engine steps (see the probe above), what was rasterised, and the bitmaps held.
      frameLog,
      rasterised() { return rasterised.map((r) => ({ ...r })); },
      bitmapsHeld: () => host.painter().bitmapsHeld(),
      played: () => host.audio().played(),
      // The sound's clock (audio.js).
      audio: () => host.audio().clock(),
      decorations: () => host.painter().decorations(),
      // What the accessible mirror last read of the game (app/web/web_view.hpp).
      view() { const access = host.access(); return access ? access.view() : null; },
      // What the browser answered when asked to keep the saves (null: not asked yet).
      storageKept: () => host.storageKept(),
      // Whether the engine came in two parts, and how the second came; the calls that wait for
      // it, and the stand-ins called before it came.
      engine: () => parts.state(),
      waiting: () => parts.waiting(),
      stage() { return { left: view.left, top: view.top, width: STAGE_W * view.scale, height: STAGE_H * view.scale, dpr: view.dpr }; },
      ready: false,
    };
  }

  return { probe, install, ready() { window.mimlet.ready = true; } };
};
