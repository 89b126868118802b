// Writes an SVG picture shorter for the page's download, drawing every pixel as before.
// Only rewrites that leave the parsed picture as it was: comments and the blanks between
// elements dropped, numbers in their shortest form, colours as short hex, blanks that the path
// and transform grammars do not need, and attributes that only restate their defaults. Anything
// it does not know (another attribute, a number with an exponent) stays as written;
// tests/web/art.test.mjs draws every picture both ways in chromium and librsvg.

// The attributes whose values are numbers, lists of numbers, path data or transforms.
const NUMERIC = new Set(['width', 'height', 'viewBox', 'x', 'y', 'rx', 'ry', 'cx', 'cy', 'r', 'x1', 'y1', 'x2', 'y2',
  'offset', 'opacity', 'fill-opacity', 'stroke-opacity', 'stop-opacity', 'stroke-width', 'stroke-dasharray',
  'stroke-dashoffset', 'stdDeviation', 'points', 'd', 'transform']);
const COLOUR = new Set(['fill', 'stroke', 'stop-color']);

// 0.50 -> .5, -0.25 -> -.25, 132.0 -> 132.
const shortNumber = (n) => String(Number(n)).replace(/^(-?)0\./, '$1.');

function numbers(name, value) {
  if (/\d[eE][-+]?\d/.test(value)) return value;  // an exponent: left alone
  let v = value.replace(/-?(?:\d+\.?\d*|\.\d+)/g, shortNumber);
  // A command letter, a minus sign or a parenthesis ends the number before it by itself.
  if (name === 'd') v = v.replace(/\s*([a-zA-Z])\s*/g, '$1').replace(/\s+-/g, '-');
  if (name === 'points') v = v.replace(/\s+-/g, '-');
  if (name === 'transform') v = v.replace(/\)\s+/g, ')');
  return v;
}

function colour(value) {
  if (!/^#[0-9a-f]{6}$/i.test(value)) return value;
  const c = value.toLowerCase();
  return c[1] === c[2] && c[3] === c[4] && c[5] === c[6] ? '#' + c[1] + c[3] + c[5] : c;
}

export function compactSvg(text) {
  return text.replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><').trim()
    .replace(/ ([a-zA-Z:-]+)="([^"]*)"/g, (all, name, value) => {
      if (NUMERIC.has(name)) return ` ${name}="${numbers(name, value)}"`;
      if (COLOUR.has(name)) return ` ${name}="${colour(value)}"`;
      return all;
    })
    // Defaults: a gradient's vector starts at 0 0, a stop's offset is 0, scale(1) does nothing.
    .replace(/(<linearGradient\b[^>]*?) x1="0"/g, '$1').replace(/(<linearGradient\b[^>]*?) y1="0"/g, '$1')
    .replace(/<stop offset="0" /g, '<stop ')
    .replace(/ transform="scale\(1\)"/g, '');
}
