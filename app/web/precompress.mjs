// How the release site's files are compressed beside them: gzip by zopfli, brotli at its best.
import { execFileSync } from 'node:child_process';
import zlib from 'node:zlib';

// zopfli writes the same gzip format every browser reads, about 5% smaller than zlib's best.
export function zopfliGzip(file) {
  try {
    return execFileSync('zopfli', ['-c', '--i15', file], { maxBuffer: 1 << 28 });
  } catch (e) {
    if (e.code === 'ENOENT') throw new Error('the release site needs zopfli: apt-get install zopfli');
    throw e;
  }
}

export function brotli(bytes) {
  return zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
}
