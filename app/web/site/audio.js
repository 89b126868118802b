// The sound: the audio context, the clips rendered from sounds.js's recipe in idle moments, and each clip played as the engine asks.
// app.js makes this. `host` gives idle(f, wait) (work for idle time). The recipe comes with the page's later script
// (recipe()): the context may be made and woken before it, and the clips are made after it.
function MimletAudio(host) {
  const { idle } = host;

  // The clips are made in the page from their recipe (sounds.js) at the context's own rate,
  // so no sound is fetched. The context is made as soon as the first frame is up (where
  // browsers hold it suspended: its first making costs tens of milliseconds, which the first
  // frame does not wait for), or by a gesture that comes earlier. The click, the sound of most
  // first taps, is rendered with it (a few milliseconds), the others a tone at a time in idle
  // moments, and a clip asked for before it is ready is finished there and then. The first
  // gesture (a tap, a key, a screen reader's click) resumes the context. A clip started in that
  // gesture, before the context runs, sounds the moment it does: the very first lift clicks.
  // Each one-shot is its own source, so several overlap freely.
  let sounds = null;
  const FIRST_CLIP = 'click';
  let ctx = null;               // the audio context, once made
  const buffers = new Map();    // clip name -> its buffer, made
  const jobs = new Map();       // clip name -> its rendering under way
  const unmade = new Set();     // clips that could not be made, left silent
  let resumed = false;          // a gesture asked the context to run
  const waiting = [];           // clips started before the context ran: { source, entry }
  // The sound's clock, for the test hooks only (the release site's build drops what keeps it).
  const clock = { firstGesture: null, runningAt: null, render: { first: null, last: null, ms: 0 } };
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
    if (ctx || !Context) return;
    try { ctx = new Context(); } catch (e) { return; }
    const running = () => {
      if (ctx.state !== 'running') return;
      if (self.MimletHooks && clock.runningAt === null) clock.runningAt = performance.now();
      const now = performance.now();
      for (const w of waiting.splice(0)) {
        if (now - w.entry.at > STALE_MS) { w.source.stop(); w.entry.dropped = true; }
      }
    };
    ctx.addEventListener('statechange', running);
    running();
    if (sounds) renderClips();
  }

  function renderClips() {
    clipBuffer(FIRST_CLIP);
    renderInIdle();
  }

  // Runs a piece of a clip's rendering, timed; a clip that cannot be made is said once and
  // left silent.
  function renderPiece(name, work) {
    const t0 = self.MimletHooks ? performance.now() : 0;
    if (self.MimletHooks && clock.render.first === null) clock.render.first = t0;
    try {
      let job = jobs.get(name);
      if (!job) jobs.set(name, job = sounds.renderer(name, ctx.sampleRate));
      work(job);
    } catch (e) {
      jobs.delete(name);
      unmade.add(name);
      console.warn('[mimlet] sound not made:', name, String(e));
    }
    if (self.MimletHooks) {
      clock.render.last = performance.now();
      clock.render.ms += clock.render.last - t0;
    }
  }

  // The clip's buffer, finished now if it is not yet; null without a context or a clip.
  function clipBuffer(name) {
    const ready = buffers.get(name);
    if (ready || !ctx || !sounds || unmade.has(name)) return ready || null;
    renderPiece(name, (job) => {
      const samples = job.samples();
      const buffer = ctx.createBuffer(1, samples.length, ctx.sampleRate);
      buffer.copyToChannel(samples, 0);
      buffers.set(name, buffer);
      jobs.delete(name);
    });
    return buffers.get(name) || null;
  }

  function renderInIdle() {
    const next = (deadline) => {
      const end = performance.now() + Math.max(SLICE_MS, deadline.timeRemaining() - 1);
      do {
        const name = sounds.names.find((n) => !buffers.has(n) && !unmade.has(n));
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
      const listing = navigator.mediaDevices && navigator.mediaDevices.enumerateDevices && navigator.mediaDevices.enumerateDevices();
      if (listing) listing.catch(() => { /* no devices to list */ });
    } catch (e) { /* not offered here */ }
  }

  // Inside every gesture: browsers let a page start sound only there.
  function unlockAudio() {
    if (self.MimletHooks && clock.firstGesture === null) clock.firstGesture = performance.now();
    makeAudio();
    if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
    resumed = true;
    ctx.resume().catch(() => {});
  }

  function playClip(name, volume) {
    const buffer = clipBuffer(name);
    const c = ctx;
    const sounding = !!(buffer && c && volume > 0 && (c.state === 'running' || (resumed && c.state !== 'closed')));
    const entry = { clip: name, volume, sounding, at: performance.now(), context: c ? c.state : 'none' };
    // Kept for the test hooks only: the release site's build drops this (self.MimletHooks is false there).
    if (self.MimletHooks) {
      played.push(entry);
      if (played.length > 200) played.shift();
    }
    if (!sounding) return;
    const source = c.createBufferSource();
    source.buffer = buffer;
    const gain = c.createGain();
    gain.gain.value = Math.min(1, volume);
    source.connect(gain).connect(c.destination);
    source.start();
    if (c.state !== 'running' && waiting.push({ source, entry }) > 32) waiting.shift().source.stop();
  }

  return {
    recipe(recipe) {
      sounds = recipe;
      if (ctx) renderClips();
    },
    make: makeAudio,
    warm: warmAudio,
    unlock: unlockAudio,
    play: playClip,
    // For the test hooks, and not in the release site: the clips asked for, and the sound's
    // clock: when the first gesture came and when the context first ran (performance.now()
    // times), the latency the context reports, and when the clips were rendered (first start,
    // last end) with the time that took.
    ...(self.MimletHooks ? {
      played() { return played.map((p) => ({ ...p })); },
      clock() {
        const c = ctx;
        return { state: c ? c.state : 'none', firstGesture: clock.firstGesture, runningAt: clock.runningAt,
          baseLatency: c && c.baseLatency, outputLatency: c && c.outputLatency, clips: buffers.size,
          render: { ...clock.render } };
      },
    } : {}),
  };
}
