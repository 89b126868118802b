// Page functions for the tests that hold the engine's second part back: each runs in the page as
// its own source (WebKit's driver takes no closures), so any driver's evaluate can take them.

// A 20 ms timer that keeps the longest gap between its ticks in window.gapOfTimer.max: how long
// the page's main thread stopped.
export function startGapTimer() {
  const gap = window.gapOfTimer = { max: 0, last: performance.now() };
  setInterval(() => {
    const now = performance.now();
    gap.max = Math.max(gap.max, now - gap.last);
    gap.last = now;
  }, 20);
}

// The boxes' page points, from the mirror's view, which asks nothing of the second part.
export function boxPagePoints() {
  const v = window.mimlet.view(), s = window.mimlet.stage(), k = s.width / 1080;
  return v.boxes.map((b) => ({ x: s.left + b.x * k, y: s.top + (1920 - b.y) * k }));
}

// How the second part stands, what waits for it, whether its sign shows, and the timer's gap.
export function partWaiting() {
  return Object.assign({}, window.mimlet.engine(), window.mimlet.waiting(),
    { sign: !document.getElementById('coming').hidden, gap: window.gapOfTimer.max });
}
