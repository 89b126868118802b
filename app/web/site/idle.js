// Work for idle time: the page's pictures and sounds are made between frames, in slices short enough for a slow phone.
// `MimletIdle(f, wait)` calls f(deadline) in an idle period, with deadline.timeRemaining().
const MimletIdle = (() => {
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
  return window.requestIdleCallback
    ? (f, wait = IDLE_WAIT) => window.requestIdleCallback((period) => f(slice(period)), { timeout: wait })
    : (f) => setTimeout(() => f(slice(null)), 16);
})();
