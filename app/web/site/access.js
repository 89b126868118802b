// The game for keyboards and screen readers: the keys, the focus ring, and the page's mirror of the board with its spoken news.
// app.js starts this once the engine runs. `host` gives: view() (the game's view as JSON text,
// read after every engine step), press(x, y) (a press at a stage point, origin bottom-left,
// delivered at once), gesture() (the page's first-gesture duties), focusStep(from, step) (the box
// one arrow step reaches, from the engine, inside whenEngine(run): `run` is called once the
// engine can answer, at once or in order with the presses that wait for its second part) and
// pagePoint(x, y) with scale() (stage pixels to page points).
function MimletAccess(host) {
  const mirror = document.getElementById('mirror');
  const said = document.getElementById('said');

  // Buttons by the handler the scene binds to them; the consent window's buttons have none and
  // go by their names.
  const NAMES = {
    Rewind: (v) => `Rewind, ${v.rewinds} left`, Replay: 'Replay', WatchVideo3: 'Add a box',
    WatchVideo2: 'Refill rewinds', ActivatingMenu: 'Menu', Hint: 'Hint',
    TurnOnOffSound: 'Sound', TurnOnOffVibrate: 'Vibration', Shopping: 'Shop', RemoveAds: 'Remove ads',
    GivenGift: 'Gift', HideMenu: 'Close menu', Open: 'Privacy', NextLevel: 'Next level',
    GoToRate: 'Rate Mimlet Sort', DontRate: 'No thanks', MoveToWinningCanvas: 'Continue',
    ShowPP: 'Privacy policy', Accept: 'Accept', Cancle: 'Cancel',
  };
  // Switches say whether they are on.
  const PRESSED = { TurnOnOffSound: (v) => v.sound, TurnOnOffVibrate: (v) => v.vibrate };
  // Escape on an open panel takes the way out a player looks for: the menu closes, the consent
  // window cancels, the rating question is declined (the thank-you card follows, as after a
  // tap on No thanks), the thank-you card and the winning panel go on. With no panel it opens
  // the menu.
  const ESCAPE = ['Cancle', 'HideMenu', 'DontRate', 'MoveToWinningCanvas', 'NextLevel'];
  const KEYS = { z: 'Rewind', backspace: 'Rewind', r: 'Replay', x: 'WatchVideo3', h: 'Hint', m: 'ActivatingMenu' };
  // Boxes 1 to 12 on the row of digits (by where the key sits, so any layout works) or by the
  // character typed.
  const BOX_KEYS = [...'1234567890-='];
  const BOX_CODES = [...BOX_KEYS.slice(0, 10).map((d) => 'Digit' + d), 'Minus', 'Equal'];
  const NUMPAD = BOX_KEYS.slice(0, 10).map((d) => 'Numpad' + d);

  let text = '';         // the view's text last read: an unchanged screen reads the same
  let view = null;       // ...and parsed
  let layer = null;      // the open panel: its blocking order, or null
  let shown = 'board';   // ...and which panel it is
  let keyboard = false;  // the last input was a key: the ring shows where the focus is
  const left = new Map(); // what had the focus when another panel came over it, by panel
  let lastNews = '';

  const board = element('div', { role: 'group', 'aria-label': 'Board' });
  const hud = element('div', { role: 'group', 'aria-label': 'Buttons' });
  const caption = element('p');
  const panel = element('div', { role: 'dialog', 'aria-modal': 'true', hidden: '' });
  mirror.append(caption, board, hud, panel);
  const boxes = [];                // button i is box i
  const buttons = new Map();       // by name and handler
  const notes = new Map();         // a panel's texts, by name and order

  function element(tag, attributes = {}, textContent) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
    if (textContent !== undefined) e.textContent = textContent;
    return e;
  }

  function place(e, r) {
    if (!r || r.w === undefined) return;
    const p = host.pagePoint(r.x - r.w / 2, r.y + r.h / 2), k = host.scale();
    const s = e.style;
    const left = p.x.toFixed(1) + 'px', top = p.y.toFixed(1) + 'px';
    const width = (r.w * k).toFixed(1) + 'px', height = (r.h * k).toFixed(1) + 'px';
    if (s.left !== left) s.left = left;
    if (s.top !== top) s.top = top;
    if (s.width !== width) s.width = width;
    if (s.height !== height) s.height = height;
  }

  function set(e, name, value) {
    if (value === null) { if (e.hasAttribute(name)) e.removeAttribute(name); } else if (e.getAttribute(name) !== value) e.setAttribute(name, value);
  }

  // Puts `wanted` in `parent` in that order, moving only what is out of place (a moved
  // element loses the focus) and dropping the rest.
  function arrange(parent, wanted) {
    let at = parent.firstChild;
    for (const e of wanted) {
      if (e !== at) parent.insertBefore(e, at); else at = at.nextSibling;
    }
    while (at) { const next = at.nextSibling; at.remove(); at = next; }
  }

  // ---------------------------------------------------------------- names
  // The skins' names: "yellow" inside a sentence, "Yellow" at its start.
  const colour = (v, id) => (v.skins[id] || 'unknown').toLowerCase();
  const piece = (v, id) => v.skins[id] || 'A piece';

  function boxName(v, i) {
    const b = v.boxes[i];
    if (!b.pieces.length) return `Box ${i + 1}: empty`;
    // Runs of one colour are counted: "2 yellow, blue on top".
    const runs = [];
    for (const id of b.pieces) {
      const last = runs[runs.length - 1];
      if (last && last.id === id) ++last.n; else runs.push({ id, n: 1 });
    }
    const stack = runs.map((r) => (r.n > 1 ? r.n + ' ' : '') + colour(v, r.id)).join(', ');
    if (b.done) return `Box ${i + 1}: done, ${stack}`;
    return `Box ${i + 1}: ${stack} on top` + (b.pieces.length >= v.maxValueCols ? ', full' : '');
  }

  function buttonName(v, b) {
    const name = NAMES[b.handler] ?? NAMES[b.name];
    if (typeof name === 'function') return name(v);
    return name ?? (b.handler || b.name).replace(/([a-z])([A-Z])/g, '$1 $2');
  }

  // ---------------------------------------------------------------- the panels
  // A panel's backing picture is a button named Back with no handler: it only keeps presses
  // from what lies under it, and is no button to a player. One that covers the stage is a
  // panel's: whatever is made above the highest such one is what a press can reach.
  const backing = (b) => !b.handler && b.name === 'Back';
  const covers = (b) => backing(b) && b.w >= 1080 && b.h >= 1920;
  function topLayer(v) {
    let top = null;
    for (const b of v.buttons) if (covers(b) && (top === null || b.order > top.order)) top = b;
    return top;
  }
  const reachable = (v, top) => v.buttons.filter((b) => !backing(b) && (top === null || b.order >= top));

  // The showing button a press on `handler` (or a button of that name) would reach: the
  // topmost, the first made among equals.
  function buttonFor(v, handler) {
    let best = null;
    for (const b of v.buttons) if ((b.handler === handler || b.name === handler) && (!best || b.order > best.order)) best = b;
    return best;
  }

  // ---------------------------------------------------------------- presses
  function pressBox(i) {
    const b = view && view.boxes && view.boxes[i];
    if (!b || b.x === undefined) return;
    host.press(b.x, b.y);
  }

  function pressButton(handler) {
    const b = view && buttonFor(view, handler);
    if (!b) return false;
    host.press(b.x, b.y);
    return true;
  }

  function mirrorButton(key, onPress) {
    const e = element('button', { type: 'button' });
    e.dataset.key = key;
    e.addEventListener('click', (ev) => {
      ev.preventDefault();
      host.gesture();
      onPress();
    });
    return e;
  }

  // ---------------------------------------------------------------- the mirror
  function build(v) {
    const cover = topLayer(v);
    const top = cover ? cover.order : null;
    const which = cover ? cover.parent : 'board';
    const changed = which !== shown;
    if (changed && mirror.contains(document.activeElement)) left.set(shown, document.activeElement);
    layer = top;
    shown = which;

    // The caption and the count of moves under it, where the caption shows.
    const heading = [v.caption, ...v.texts.filter((t) => t.name === 'MovesText').map((t) => t.text)].filter(Boolean).join('. ');
    if (caption.textContent !== heading) caption.textContent = heading;
    place(caption, v.texts.find((t) => t.name === 'LevelText'));
    // Under an open panel only the panel can be reached.
    for (const e of [caption, board, hud]) set(e, 'hidden', top === null ? null : '');
    set(panel, 'hidden', top === null ? '' : null);

    const list = v.boxes || [];
    while (boxes.length < list.length) {
      const i = boxes.length;
      boxes.push(mirrorButton('box:' + i, () => pressBox(i)));
    }
    for (let i = 0; i < list.length; ++i) {
      const e = boxes[i];
      const name = boxName(v, i);
      if (e.textContent !== name) e.textContent = name;
      set(e, 'aria-pressed', v.selected === i ? 'true' : 'false');
      place(e, list[i]);
    }
    arrange(board, boxes.slice(0, list.length));

    // One mirror button per handler: the stuck banner's two repeat the bottom row's.
    const seen = new Set();
    const hudButtons = [], layerButtons = [];
    for (const b of reachable(v, top)) {
      const key = b.name + '|' + b.handler;
      if (top === null && seen.has(b.handler)) continue;
      seen.add(b.handler);
      let e = buttons.get(key);
      if (!e) {
        e = mirrorButton(key, () => pressButton(b.handler || b.name));
        buttons.set(key, e);
      }
      const name = buttonName(v, b);
      if (e.textContent !== name) e.textContent = name;
      const on = PRESSED[b.handler];
      set(e, 'aria-pressed', on ? String(!!on(v)) : null);
      place(e, b);
      (top === null ? hudButtons : layerButtons).push(e);
    }

    // The panel's own texts: the first names it, the others describe it.
    const texts = top === null ? v.texts.filter((t) => t.parent === 'StuckBanner' || t.parent === 'SaveNotice') : v.texts.filter((t) => t.order >= top);
    const paragraphs = texts.map((t, k) => {
      const key = t.name + '|' + t.order + '|' + k;
      let e = notes.get(key);
      if (!e) { e = element('p', { id: 'note-' + notes.size }); notes.set(key, e); }
      if (e.textContent !== t.text) e.textContent = t.text;
      place(e, t);
      return e;
    });
    if (top !== null && v.panels.winning && v.stars) paragraphs.push(starsNote(v.stars));
    if (top === null) {
      // The stuck banner's message sits with the buttons that answer it, not in a dialog.
      arrange(hud, [...hudButtons, ...paragraphs]);
      arrange(panel, []);
    } else {
      arrange(hud, []);
      arrange(panel, [...paragraphs, ...layerButtons]);
      set(panel, 'aria-labelledby', paragraphs.length ? paragraphs[0].id : null);
      set(panel, 'aria-describedby', paragraphs.length > 1 ? paragraphs.slice(1).map((p) => p.id).join(' ') : null);
      set(panel, 'aria-label', paragraphs.length ? null : 'Panel');
    }

    // A panel that opens takes the focus, as a dialog does; when it goes, the focus is given
    // back to what had it (the menu button, say), or to the first box of a new board.
    const reach = top === null ? [...boxes.slice(0, list.length), ...hudButtons] : layerButtons;
    if (changed) {
      const back = left.get(which);
      left.delete(which);
      if (top !== null || !mirror.contains(document.activeElement))
        focus(reach.includes(back) ? back : top === null ? boxes[list.length ? 0 : -1] : reach[0]);
    } else if (top !== null && !panel.contains(document.activeElement)) {
      focus(reach[0]);
    }
  }

  const starNote = element('p', { id: 'note-stars' });
  function starsNote(n) {
    const t = n === 1 ? '1 star of 3' : `${n} stars of 3`;
    if (starNote.textContent !== t) starNote.textContent = t;
    return starNote;
  }

  function focus(e) {
    if (e && e.isConnected) e.focus({ preventScroll: true });
  }

  // ---------------------------------------------------------------- what happened
  // From one view to the next: the news a sighted player gets from the board.
  function news(p, v) {
    const out = [];
    const pb = p.boxes || [], vb = v.boxes || [];
    if (v.caption && v.caption !== p.caption) out.push(v.caption);
    else if (vb.length && !pb.length) out.push(v.caption);
    if (vb.length && pb.length && v.caption === p.caption) {
      if (vb.length === pb.length + 1 && !vb[vb.length - 1].pieces.length) out.push(`Box ${vb.length} added, empty`);
      const lost = [], gained = [];
      for (let i = 0; i < Math.min(pb.length, vb.length); ++i) {
        const a = pb[i].pieces.length, b = vb[i].pieces.length;
        if (b === a - 1) lost.push(i); else if (b === a + 1) gained.push(i); else if (a !== b) lost.push(i, i);
      }
      if (lost.length === 1 && gained.length === 1) {
        const to = gained[0], id = vb[to].pieces[vb[to].pieces.length - 1];
        out.push(p.selected === lost[0] ? `${piece(v, id)} moved to box ${to + 1}` : `${piece(v, id)} back to box ${to + 1}`);
      } else if (lost.length + gained.length > 2) {
        out.push(`${v.caption}: dealt again`);
      } else if (lost.length + gained.length === 0) {
        if (p.selected === null && v.selected !== null) {
          const from = vb[v.selected];
          if (from && from.pieces.length) out.push(`${piece(v, from.pieces[from.pieces.length - 1])} lifted from box ${v.selected + 1}`);
        } else if (v.refused && (!p.refused || p.refused.count !== v.refused.count)) {
          out.push(refusal(v, p.selected));
        }
      }
      for (let i = 0; i < Math.min(pb.length, vb.length); ++i) if (vb[i].done && !pb[i].done) out.push(`Box ${i + 1} done`);
      const done = (bs) => bs.filter((b) => b.done).length;
      if (done(vb) >= v.maxCols && done(pb) < p.maxCols) out.push(`${p.caption} complete`);
      if (v.hint && (!p.hint || p.hint.from !== v.hint.from || p.hint.to !== v.hint.to))
        out.push(`Hint: from box ${v.hint.from + 1} to box ${v.hint.to + 1}`);
    }
    if (v.panels.stuck && !p.panels.stuck) {
      const t = v.texts.find((t) => t.parent === 'StuckBanner');
      if (t) out.push(t.text);
    }
    if (v.panels.saveNotice && !p.panels.saveNotice) {
      const t = v.texts.find((t) => t.parent === 'SaveNotice');
      if (t) out.push(t.text);
    }
    if (v.sound !== p.sound) out.push(v.sound ? 'Sound on' : 'Sound off');
    if (v.vibrate !== p.vibrate) out.push(v.vibrate ? 'Vibration on' : 'Vibration off');
    return out;
  }

  // A tap the game refused, in the words of the game's own reason (v.refused), with the piece
  // that was lifted from box `from`, if any: its own box takes it back whatever the reason.
  function refusal(v, from) {
    const r = v.refused, at = r.box + 1, b = v.boxes[r.box];
    if (r.reason === 'emptyBox' || from === null) return `Box ${at} is empty`;
    const lifted = v.boxes[from].pieces[v.boxes[from].pieces.length - 1];
    if (r.box === from) return `${piece(v, lifted)} put back on box ${from + 1}`;
    if (r.reason === 'full') return `Not there: box ${at} is full`;
    return `Not there: box ${at} has ${colour(v, b.pieces[b.pieces.length - 1])} on top`;
  }

  function say(lines) {
    if (!lines.length) return;
    let t = lines.join('. ');
    // The same words again are still news: a changed text is what a reader announces.
    if (t === lastNews) t += '\u00a0';
    lastNews = t;
    said.textContent = t;
  }

  // ---------------------------------------------------------------- after every engine step
  function update() {
    const next = host.view();
    if (next === text) return;
    text = next;
    const v = JSON.parse(next);
    if (!v || v.error || !v.buttons) return;
    const previous = view;
    view = v;
    build(v);
    if (previous) say(news(previous, v));
  }

  // ---------------------------------------------------------------- keys
  function focusedBox() {
    const i = boxes.indexOf(document.activeElement);
    return i >= 0 && view && i < (view.boxes || []).length ? i : null;
  }

  // The engine says where a step goes, by the same rule as the desktop's keyboard.
  const STEPS = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'];
  function moveRing(key) {
    host.whenEngine(() => {
      const at = focusedBox() ?? view.selected;
      const to = host.focusStep(at ?? -1, STEPS.indexOf(key));
      if (to >= 0 && to !== focusedBox() && boxes[to]) focus(boxes[to]);
    });
  }

  function panelButtons() { return [...panel.querySelectorAll('button')]; }

  function cycle(step) {
    const list = panelButtons();
    if (!list.length) return;
    const k = list.indexOf(document.activeElement);
    focus(list[k < 0 ? (step > 0 ? 0 : list.length - 1) : (k + step + list.length) % list.length]);
  }

  function onKey(e) {
    if (e.ctrlKey || e.metaKey || e.altKey || !view) return;
    keyboard = true;
    const key = e.key, lower = key.toLowerCase();
    const onButton = e.target instanceof HTMLButtonElement && mirror.contains(e.target);
    let box = BOX_CODES.indexOf(e.code);
    if (box < 0) box = NUMPAD.indexOf(e.code);
    if (box < 0 && key.length === 1) box = BOX_KEYS.indexOf(key);
    if (box >= 0) {
      e.preventDefault();
      if (!e.repeat) { host.gesture(); pressBox(box); }
      return;
    }
    if (key === 'Tab') {
      if (layer === null) return;
      e.preventDefault();
      cycle(e.shiftKey ? -1 : 1);
      return;
    }
    if (key.startsWith('Arrow')) {
      e.preventDefault();
      if (layer !== null) cycle(key === 'ArrowLeft' || key === 'ArrowUp' ? -1 : 1);
      else moveRing(key);
      return;
    }
    if (key === 'Enter' || key === ' ') {
      // A focused button answers Enter and Space itself, with a click.
      if (onButton) return;
      e.preventDefault();
      if (e.repeat) return;
      if (view.panels.winning && key === 'Enter') { host.gesture(); pressButton('NextLevel'); return; }
      if (layer !== null) focus(panelButtons()[0]);
      else if (boxes.length && (view.boxes || []).length) focus(boxes[view.selected ?? 0]);
      return;
    }
    if (key === 'Escape') {
      e.preventDefault();
      if (e.repeat) return;
      host.gesture();
      if (layer === null) { pressButton('ActivatingMenu'); return; }
      for (const handler of ESCAPE) if (pressButton(handler)) return;
      return;
    }
    const handler = KEYS[lower];
    if (handler) {
      e.preventDefault();
      if (!e.repeat) { host.gesture(); pressButton(handler); }
    }
  }

  document.addEventListener('keydown', onKey);
  // A pointer puts the ring away; a key brings it back.
  document.addEventListener('pointerdown', () => { keyboard = false; }, true);

  return {
    update,
    // The layout moved: the mirror's places are read again with the next step.
    relayout() { text = ''; },
    // The stage rectangle around what the keyboard's focus is on, or null.
    ring() {
      if (!keyboard || !view) return null;
      const e = document.activeElement;
      if (!e || !mirror.contains(e) || e.closest('[hidden]')) return null;
      const key = e.dataset.key || '';
      if (key.startsWith('box:')) return (view.boxes || [])[Number(key.slice(4))] || null;
      const [name, handler] = key.split('|');
      return view.buttons.find((b) => b.name === name && b.handler === handler) || null;
    },
    view: () => view,
  };
}
