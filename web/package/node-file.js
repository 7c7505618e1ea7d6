// A file converted into another in Node, as `akkharin-convert SRC DST` converts it: a text a MiB at
// a time through the converter of chunks, in bounded memory, a document whole. DST is written in
// full or not at all: the output goes to a new file beside it, which takes its place only once it
// is complete, so that on a failure an existing DST is left as it was.
import { open, rename, stat, unlink } from 'node:fs/promises';
import { randomBytes } from 'node:crypto';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const CHUNK = 1 << 20;

const pathOf = (file, what) => {
  if (file instanceof URL) return fileURLToPath(file);
  if (typeof file !== 'string' || file === '') throw new TypeError(`${what} must be a path or a file: URL`);
  return file;
};

async function statOrNull(file) {
  try {
    return await stat(file);
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw error;
  }
}

export function fileConverter(api) {
  return async function convertFile(src, dst, options = {}) {
    const from = pathOf(src, 'src');
    const to = pathOf(dst, 'dst');
    const [input, existing] = await Promise.all([stat(from), statOrNull(to)]);
    if (existing && existing.dev === input.dev && existing.ino === input.ino) {
      throw new Error(`cannot convert ${from} into itself`);
    }
    const document = api.documentExtensions().includes(path.extname(from).toLowerCase());
    const temporary = path.join(path.dirname(path.resolve(to)), `.akkharin-${randomBytes(6).toString('hex')}`);
    // Created for this alone (wx), with the existing output's permissions or the usual ones.
    const output = await open(temporary, 'wx', existing ? existing.mode & 0o7777 : 0o666);
    let warnings;
    try {
      const reader = await open(from, 'r');
      try {
        if (document) {
          const made = api.convertDocument(await reader.readFile(), path.basename(from), options);
          await output.writeFile(made.bytes);
          warnings = made.warnings;
        } else {
          const converter = api.createConverter({ name: from, ...options });
          const buffer = Buffer.allocUnsafe(CHUNK);
          for (;;) {
            const { bytesRead } = await reader.read(buffer, 0, CHUNK, null);
            if (bytesRead === 0) break;
            await output.write(converter.convert(buffer.subarray(0, bytesRead)));
          }
          await output.write(converter.finish());
          warnings = converter.warnings;
        }
      } finally {
        await reader.close();
      }
      if (existing) await output.chmod(existing.mode & 0o7777);
      await output.sync();
      await output.close();
      await rename(temporary, to);
    } catch (error) {
      await output.close().catch(() => {});
      await unlink(temporary).catch(() => {});
      throw error;
    }
    return { warnings };
  };
}
