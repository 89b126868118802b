// The stage: the portrait design fitted inside the window's safe area, and its points in canvas pixels and in page points.
// app.js makes this first; the painter, the input, the screen-reader side and the test hooks
// all place things through it.
function MimletStage(canvas) {
  const STAGE_W = 1080, STAGE_H = 1920;

  // The portrait stage is scaled to fit inside the safe area and centred; the canvas covers the
  // whole window at the device's pixel density so that nothing is blurred.
  const view = { w: 0, h: 0, dpr: 1, scale: 1, left: 0, top: 0 };
  const safe = document.getElementById('safe');

  function measure() {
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
  }

  return {
    STAGE_W, STAGE_H, view, measure,
    // Stage pixels (top-left origin) to device pixels of the canvas, and page points to stage
    // pixels with the engine's origin at the bottom-left.
    devX: (x) => (view.left + x * view.scale) * view.dpr,
    devY: (y) => (view.top + y * view.scale) * view.dpr,
    stagePoint(clientX, clientY) {
      return { x: (clientX - view.left) / view.scale, y: STAGE_H - (clientY - view.top) / view.scale };
    },
    // A stage point (origin bottom-left) as a page point.
    pagePoint: (x, y) => ({ x: view.left + x * view.scale, y: view.top + (STAGE_H - y) * view.scale }),
  };
}
