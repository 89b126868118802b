// The input: a finger or the mouse on the canvas made into presses at stage points, every gesture passed on for the sound, and the store page opened inside the gesture that asked for it.
// app.js makes this once the engine runs. `host` gives: canvas, stage (stage.js), running()
// (the game runs and takes presses), gesture() (the page's first-gesture duties, inside every
// gesture) and deliver(x, y) (a press at a stage point, origin bottom-left).
function MimletInput(host) {
  const { canvas, stage } = host;
  const { STAGE_W, STAGE_H, stagePoint } = stage;
  let touching = false;       // a finger is down on the canvas
  let waitingAddress = null;  // an address to open when it lifts

  // Inside the press that asked for it, so that popup blockers let it through. A touch
  // counts as a gesture only when the finger lifts: there the address waits for it.
  function openAddress(address) {
    const active = navigator.userActivation ? navigator.userActivation.isActive : null;
    if (touching && active !== true) { waitingAddress = address; return; }
    openNow(address);
  }

  function openNow(address) {
    waitingAddress = null;
    const tab = window.open(address, '_blank', 'noopener,noreferrer');
    if (tab) tab.opener = null;
  }

  function press(e) {
    e.preventDefault();
    host.gesture();
    if (!host.running()) return;
    const p = stagePoint(e.clientX, e.clientY);
    if (p.x < 0 || p.x > STAGE_W || p.y < 0 || p.y > STAGE_H) return;
    touching = e.pointerType !== 'mouse';
    host.deliver(p.x, p.y);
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
    document.addEventListener('keydown', (e) => { if (e.key !== 'Escape') host.gesture(); }, true);
    // No scrolling, zooming, text selection or menus on the page; the first touch also unlocks
    // sound on browsers that only count the end of a touch as a gesture.
    for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu'])
      document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
    document.addEventListener('touchend', (e) => { e.preventDefault(); host.gesture(); lifted(e); }, { passive: false });
  }

  return { listen, openAddress };
}
