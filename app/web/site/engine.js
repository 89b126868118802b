// The engine's WebAssembly in its two parts: the first compiled at once, the second fetched and linked when it comes with the page's later script, and the calls that need them held until then.
// app.js makes this before anything else. `fail(text)` stops the game with a message,
// `holding(on)` shows or hides the sign that a held press waits for the second part,
// `linked()` says that the engine's second part has come, and `later()` loads the page's own
// second script and makes it ready (a promise).
function MimletEngine(host) {
  const { fail, holding, linked } = host;
  const FIRST = 'mimlet.wasm', SECOND = 'mimlet.deferred.wasm';
  const FAILED = 'Mimlet Sort could not load all of itself. Please check the connection and reload the page.';

  // A module compiled from its address: streamed where the server sends the right type, else
  // from its bytes. Neither waits on the main thread.
  async function compile(url, signal) {
    if (WebAssembly.compileStreaming) {
      try { return await WebAssembly.compileStreaming(fetch(url, { signal })); } catch (e) {
        if (signal && signal.aborted) throw e;
        /* served with another type: compile the bytes */
      }
    }
    const response = await fetch(url, { signal });
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }

  // Started at once, so that the first part compiles while the art and the font load.
  const first = compile(FIRST);

  // ---------------------------------------------------------------- the second part
  // The build splits the engine: the first frame needs only the first part, and the second (the
  // functions that no start runs by itself, without a press: app/web/deferred_functions.txt) is
  // fetched once the first frame is on the screen, or at once from the offline copy. Until it is
  // linked, each of its functions is a stand-in in the first part's table. A stand-in cannot
  // wait for the network without freezing the page, so the page never lets its own calls reach
  // one: a press (or a pause) before the part came is held, in order, and carried out when it is
  // linked; the frames, which by themselves run only first-part code, go on meanwhile. The page
  // has a second script that travels the same way (later.js: what only a press or the time after
  // the first frame needs), fetched beside the part and ready before anything held is released.
  const second = {
    split: false,      // the engine has a second part
    build: '',         // the build both parts must come from
    primary: null,     // the first part's exports, which the second imports
    table: null,
    compiled: null,    // the promise of the compiled second part, while it is being fetched
    module: null,      // ...and the module, once compiled
    abort: null,       // stops the fetch that is under way
    linked: null,      // how it came: 'before the first frame', 'after the first frame', 'while a press waited', 'when first called'
    early: [],         // stand-ins called before it was linked (a test hook, or a split list out of date), for the hooks
    page: null,        // the promise of the page's later script, while it is being fetched
    pageReady: false,  // ...and whether it is ready
    asking: null,      // the link under way
  };
  const held = [];     // calls waiting for the part, oldest first
  let hooked = 0;      // inside a test hook: a stand-in reached there is expected

  const buildOf = (module) => {
    const [id] = WebAssembly.Module.customSections(module, 'mimlet.build');
    return id ? new TextDecoder().decode(id) : '';
  };
  const isSplit = (module) => WebAssembly.Module.imports(module).some((i) => i.module === 'placeholder');

  // The first part's imports, with a stand-in for each function of the second.
  function withStandIns(imports, module) {
    second.split = isSplit(module);
    second.build = buildOf(module);
    if (second.split) {
      imports.placeholder = new Proxy({}, {
        get: (_, slot) => (...args) => {
          if (!second.linked) linkAtOnce(slot);
          return second.table.get(Number(slot))(...args);
        },
      });
    }
    return imports;
  }

  function keepPrimary(instance) {
    second.primary = instance.exports;
    second.table = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Table);
  }

  // Linking puts the second part's functions in the table, over their stand-ins. Parts of two
  // builds (a deployment between the two fetches) would call the wrong functions: never linked.
  function link(module, how) {
    if (second.linked) return;
    if (buildOf(module) !== second.build) throw new Error('the engine\'s two parts come from different builds');
    new WebAssembly.Instance(module, { primary: second.primary });
    second.linked = how;
    linked();
  }

  function fetchPage() {
    if (!second.page) {
      second.page = Promise.resolve().then(host.later).then(() => { second.pageReady = true; }, (e) => {
        second.page = null;  // the next need asks again
        throw e;
      });
    }
    return second.page;
  }

  // Both the engine's second part and the page's later script are at hand.
  const complete = () => (!second.split || second.linked !== null) && second.pageReady;

  function fetchSecond() {
    if (!second.compiled) {
      const abort = window.AbortController ? new AbortController() : null;
      second.abort = abort;
      second.compiled = compile(SECOND, abort && abort.signal).then((module) => {
        second.module = module;
        return module;
      }, (e) => {
        second.compiled = null;  // the next need asks again
        throw e;
      });
    }
    return second.compiled;
  }

  // Fetches and links the second part, with the page's later script, then carries out what
  // waited for them. A failure while a press waits ends the game with a message; with none
  // waiting, the next press asks again.
  async function linkBoth(how) {
    const page = fetchPage();
    page.catch(() => { /* said below */ });
    let pending = null;
    try {
      if (second.split && !second.linked) {
        pending = fetchSecond();
        let module = null;
        // A fetch stopped because a stand-in linked the part at once is no failure.
        try { module = await pending; } catch (e) { if (!second.linked) throw e; }
        if (module) link(module, held.length ? 'while a press waited' : how);
      }
      await page;
    } catch (e) {
      if (pending && second.compiled === pending && !second.linked) second.compiled = second.module = null;
      if (held.length) {
        stop(e);
        return;
      }
      console.warn('[mimlet] the rest of the game is asked for again at the first press:', String(e));
      return;
    }
    release();
  }

  // One link under way at a time: a second ask waits for the first.
  function linkSecond(how) {
    if (complete()) return Promise.resolve();
    if (!second.asking) second.asking = linkBoth(how).finally(() => { second.asking = null; });
    return second.asking;
  }

  // Calls held before the link, then any made meanwhile, in the order they came: one a task,
  // so that the link and the presses it freed do not make one long task between two frames.
  function release() {
    if (!held.length || !complete()) return;
    try { held[0](); } catch (e) { console.error('[mimlet] a held press failed:', e); }
    held.shift();
    if (held.length) setTimeout(release, 0);
    else holding(false);
  }

  function stop(e) {
    held.length = 0;
    holding(false);
    console.error('[mimlet] the rest of the engine did not load:', String(e));
    fail(FAILED);
  }

  // A stand-in called before the part was linked. Compiled, it is linked there and then;
  // otherwise only the network can answer, and the page waits for it as a last resort: the
  // page's own steps never come here unless the split list is out of date (split_profile.mjs
  // writes it again), which is said on the console. Chromium makes a synchronous request wait
  // for a fetch of the same address under way, so that fetch is stopped first.
  function linkAtOnce(slot) {
    if (self.MimletHooks) second.early.push(Number(slot));
    if (!hooked) console.error(`[mimlet] the engine reached its second part before it came (stand-in ${slot}): the split list is out of date`);
    try {
      let module = second.module;
      if (!module) {
        if (second.abort) second.abort.abort();
        const request = new XMLHttpRequest();
        request.open('GET', SECOND, false);
        request.overrideMimeType('text/plain; charset=x-user-defined');  // the bytes, one a character
        request.send();
        if (request.status !== 200) throw new Error(`${SECOND}: ${request.status}`);
        const text = request.responseText;
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        module = new WebAssembly.Module(bytes);
      }
      link(module, 'when first called');
    } catch (e) {
      stop(e);
      throw e;
    }
    // What was held goes once this call is over (never from inside the engine), and once the
    // page's later script is ready too: the link under way for it releases it otherwise.
    if (held.length) setTimeout(release, 0);
  }

  return {
    first,
    // The first part, instantiated with its stand-ins.
    instantiate(imports) {
      return first.then((module) => WebAssembly.instantiate(module, withStandIns(imports, module)).then((instance) => {
        keepPrimary(instance);
        return { instance, module };
      }));
    },
    // The offline copy has the second part at hand: compiled beside the first, and linked
    // before the start, so that no press at a return waits at all.
    compileSecondBeside() {
      first.then((module) => isSplit(module) && fetchSecond()).catch(() => { /* linked later */ });
    },
    linkSecond,
    // The second part is linked and the page's later script ready.
    get linked() { return complete(); },
    // Runs `call` now when the second part is linked and nothing waits before it; else holds it
    // for the link, which it asks for if none is under way.
    whenLinked(call) {
      if (complete() && !held.length) { call(); return; }
      held.push(call);
      if (held.length === 1) holding(true);
      linkSecond('while a press waited');
    },
    // For the test hooks, and not in the release site: a read by a hook, whose stand-ins are
    // expected before the link; whether the engine came in two parts and how the second came;
    // what waits for it, and the stand-ins called before it came.
    ...(self.MimletHooks ? {
      hook(read) {
        ++hooked;
        try { return read(); } finally { --hooked; }
      },
      state() { return { split: second.split, linked: second.linked }; },
      waiting() { return { held: held.length, early: second.early.slice() }; },
    } : {}),
  };
}
