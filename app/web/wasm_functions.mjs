// The functions of a WebAssembly module built with its name section: each one's name, as
// binaryen's tools write and take it, and the bytes of its body.
import fs from 'node:fs';

// binaryen keeps a name as it is when every character may stand in a text-format identifier,
// and otherwise writes each other character as a backslash and two hex digits.
const ID_CHAR = /[0-9A-Za-z!#$%&'*+\-./:<=>?@^_`|~]/;
export function binaryenName(name) {
  if ([...name].every((c) => ID_CHAR.test(c))) return name;
  return Array.from(Buffer.from(name, 'utf8'), (b) => {
    const c = String.fromCharCode(b);
    return b < 0x80 && ID_CHAR.test(c) ? c : '\\' + b.toString(16).padStart(2, '0');
  }).join('');
}

// [{ name, binaryen, size }] in the order of the code section, binaryen being the name as
// binaryen's tools write it; imported functions are left out.
export function wasmFunctions(file) {
  const buf = fs.readFileSync(file);
  let p = 8;
  const uleb = () => {
    let r = 0, s = 0, b;
    do { b = buf[p++]; r += (b & 0x7f) * 2 ** s; s += 7; } while (b & 0x80);
    return r;
  };
  const text = () => { const n = uleb(); const t = buf.toString('utf8', p, p + n); p += n; return t; };
  const limits = () => { const flags = buf[p++]; uleb(); if (flags & 1) uleb(); };
  let imported = 0;
  const sizes = [], names = new Map();
  while (p < buf.length) {
    const id = buf[p++];
    const size = uleb();
    const end = p + size;
    if (id === 2) {
      for (let n = uleb(); n > 0; --n) {
        text(); text();
        const kind = buf[p++];
        if (kind === 0) { uleb(); ++imported; }
        else if (kind === 1) { ++p; limits(); }  // table: element type, limits
        else if (kind === 2) limits();
        else if (kind === 3) p += 2;  // global: type, mutability
        else if (kind === 4) { ++p; uleb(); }  // tag: attribute, type
        else throw new Error(`${file}: import of unknown kind ${kind}`);
      }
    } else if (id === 10) {
      for (let n = uleb(); n > 0; --n) { const s = uleb(); sizes.push(s); p += s; }
    } else if (id === 0 && text() === 'name') {
      while (p < end) {
        const sub = buf[p++];
        const subEnd = uleb() + p;
        if (sub === 1) for (let n = uleb(); n > 0; --n) { const index = uleb(); names.set(index, text()); }
        p = subEnd;
      }
    }
    p = end;
  }
  if (!names.size) throw new Error(`${file} has no function names: link it with --profiling-funcs`);
  return sizes.map((size, i) => {
    const name = names.get(i + imported) ?? `${i + imported}`;
    return { name, binaryen: binaryenName(name), size };
  });
}
