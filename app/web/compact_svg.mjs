// Writes an SVG picture shorter for the page's download, drawing every pixel as before.
// Only rewrites that leave the parsed picture as it was: comments and the blanks between
// elements dropped, numbers in their shortest form, colours as short hex, blanks that the path
// and transform grammars do not need, attributes that only restate their defaults, one-letter
// ids, and no <defs> around what is never drawn by itself. Anything it does not know (another
// attribute, a number with an exponent, a reference to no id) stays as written;
// tests/web/art.test.mjs draws every picture both ways in chromium and librsvg.

// The attributes whose values are numbers, lists of numbers, path data or transforms.
const NUMERIC = new Set(['width', 'height', 'viewBox', 'x', 'y', 'rx', 'ry', 'cx', 'cy', 'r', 'x1', 'y1', 'x2', 'y2',
  'offset', 'opacity', 'fill-opacity', 'stroke-opacity', 'stop-opacity', 'stroke-width', 'stroke-dasharray',
  'stroke-dashoffset', 'stdDeviation', 'points', 'd', 'transform']);
const COLOUR = new Set(['fill', 'stroke', 'stop-color']);

// 0.50 -> .5, -0.25 -> -.25, 132.0 -> 132.
const shortNumber = (n) => String(Number(n)).replace(/^(-?)0\./, '$1.');

// Path data in whole numbers, every command after the first move written relative to the
// point before it: the same points exactly (whole numbers add up without rounding), in fewer
// and smaller digits. Any other path (fractions, a command it does not know) stays as it is.
const ARGUMENTS = { M: 2, L: 2, H: 1, V: 1, C: 6, S: 4, Q: 4, T: 2, A: 7, Z: 0 };
function relativePath(d) {
  const tokens = d.match(/[a-zA-Z]|-?(?:\d+\.?\d*|\.\d+)/g) || [];
  if (tokens.join('').length !== d.replace(/[\s,]/g, '').length) return d;
  if (!/^[Mm]$/.test(tokens[0]) || tokens.some((t) => /\d/.test(t) && !/^-?\d+$/.test(t))) return d;
  const list = (numbers) => numbers.map((n, k) => (k && n >= 0 ? ' ' : '') + n).join('');
  let i = 0, x = 0, y = 0, startX = 0, startY = 0, out = '';
  while (i < tokens.length) {
    const command = tokens[i++], upper = command.toUpperCase(), count = ARGUMENTS[upper];
    if (count === undefined) return d;
    if (count === 0) {
      out += command;
      x = startX;
      y = startY;
      continue;
    }
    let repeat = 0;
    do {
      const given = tokens.slice(i, i + count).map(Number);
      if (given.length < count || given.some(Number.isNaN)) return d;
      i += count;
      // A move's further pairs are lines; an arc's radii, angle and flags are no coordinates.
      const kind = upper === 'M' && repeat > 0 ? 'L' : upper;
      const xs = kind === 'H' ? [0] : kind === 'V' ? [] : kind === 'A' ? [5] : given.map((_, k) => k).filter((k) => k % 2 === 0);
      const ys = kind === 'V' ? [0] : kind === 'H' ? [] : kind === 'A' ? [6] : given.map((_, k) => k).filter((k) => k % 2 === 1);
      const absolute = given.slice(), relative = given.slice();
      const relativeGiven = command !== upper;
      for (const k of xs) if (relativeGiven) absolute[k] += x; else relative[k] -= x;
      for (const k of ys) if (relativeGiven) absolute[k] += y; else relative[k] -= y;
      out += out === '' ? 'M' + list(absolute) : kind.toLowerCase() + list(relative);
      if (xs.length) x = absolute[xs[xs.length - 1]];
      if (ys.length) y = absolute[ys[ys.length - 1]];
      if (kind === 'M') { startX = x; startY = y; }
      ++repeat;
    } while (i < tokens.length && !/[a-zA-Z]/.test(tokens[i]));
  }
  return out;
}

function numbers(name, value) {
  if (/\d[eE][-+]?\d/.test(value)) return value;  // an exponent: left alone
  let v = value.replace(/-?(?:\d+\.?\d*|\.\d+)/g, shortNumber);
  // A command letter, a minus sign or a parenthesis ends the number before it by itself.
  if (name === 'd') v = relativePath(v.replace(/\s*([a-zA-Z])\s*/g, '$1').replace(/\s+-/g, '-'));
  if (name === 'points') v = v.replace(/\s+-/g, '-');
  if (name === 'transform') v = v.replace(/\)\s+/g, ')');
  return v;
}

function colour(value) {
  if (!/^#[0-9a-f]{6}$/i.test(value)) return value;
  const c = value.toLowerCase();
  return c[1] === c[2] && c[3] === c[4] && c[5] === c[6] ? '#' + c[1] + c[3] + c[5] : c;
}

// A picture's ids are its own: each becomes a letter, with every reference to it, unless some
// reference names an id the picture does not have.
function shortIds(svg) {
  const REFERENCE = / id="([^"]+)"|url\(#([^)]+)\)|href="#([^"]+)"/g;
  const ids = [...svg.matchAll(/ id="([^"]+)"/g)].map((m) => m[1]);
  const letters = new Map(ids.map((id, i) => [id, String.fromCharCode(97 + i)]));
  if (ids.length > 26 || letters.size !== ids.length) return svg;
  if ([...svg.matchAll(REFERENCE)].some((m) => !letters.has(m[1] ?? m[2] ?? m[3]))) return svg;
  return svg.replace(REFERENCE, (all, id, url, href) =>
    id ? ` id="${letters.get(id)}"` : url ? `url(#${letters.get(url)})` : `href="#${letters.get(href)}"`);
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
    .replace(/ transform="scale\(1\)"/g, '')
    // Gradients, filters and clipping paths are drawn only where they are used, in <defs> or not.
    .replace(/<defs>((?:<(linearGradient|radialGradient|filter|clipPath)\b[^>]*>[\s\S]*?<\/\2>)+)<\/defs>/g, '$1')
    .replace(/[\s\S]*/, shortIds);
}
