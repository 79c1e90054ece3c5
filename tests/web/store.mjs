// The game's store as the browser test sees it: the files IndexedDB holds for the page, and what
// they hold, read with the machine's own SQLite (store_files.py).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {fileURLToPath} from 'node:url';

const tool = path.join(path.dirname(fileURLToPath(import.meta.url)), 'store_files.py');

// The folder SDL gives the game in a browser.
export const STORE_FOLDER = '/libsdl/Homeward/Homeward';

function withScratch(use) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'homeward-store-'));
  try {
    return use(scratch);
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

// What the store in `files` (name to bytes) holds, by key.
export function storeHolds(files) {
  return withScratch((scratch) => {
    for (const [name, bytes] of Object.entries(files)) {
      fs.writeFileSync(path.join(scratch, name), bytes);
    }
    return JSON.parse(execFileSync('/usr/bin/python3', [tool, 'read', scratch]).toString());
  });
}

// A store as builds that kept a write-ahead log left it: its files, and what they hold.
export function oldLayoutStore() {
  return withScratch((scratch) => {
    const made = execFileSync('/usr/bin/python3', [tool, 'old-layout', scratch]);
    const files = {};
    for (const name of fs.readdirSync(scratch)) {
      files[name] = fs.readFileSync(path.join(scratch, name));
    }
    return {files, held: JSON.parse(made.toString())};
  });
}

// A store as the page keeps it that holds the settings `numbers` (key to integer): its files.
export function settingsStore(numbers) {
  return withScratch((scratch) => {
    const pairs = Object.entries(numbers).map(([key, value]) => `${key}=${value}`);
    execFileSync('/usr/bin/python3', [tool, 'settings', scratch, ...pairs]);
    const files = {};
    for (const name of fs.readdirSync(scratch)) {
      files[name] = fs.readFileSync(path.join(scratch, name));
    }
    return files;
  });
}

// The store's files that IndexedDB holds for the page, by name.
export async function storeInIndexedDB(page) {
  const encoded = await page.evaluate((folder) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/libsdl');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const files = {};
      const cursor = db.transaction([IDBFS.DB_STORE_NAME]).objectStore(IDBFS.DB_STORE_NAME)
          .openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const entry = cursor.result;
        if (!entry) {
          db.close();
          resolve(files);
          return;
        }
        const name = entry.key.slice(entry.key.lastIndexOf('/') + 1);
        if (entry.key.startsWith(`${folder}/`) && entry.value.contents) {
          let text = '';
          // The file system keeps a file written whole at once in the typed array it was written
          // from, signed or not: its bytes are read unsigned.
          const contents = entry.value.contents;
          const bytes = new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
          for (const byte of bytes) text += String.fromCharCode(byte);
          files[name] = btoa(text);
        }
        entry.continue();
      };
    };
  }), STORE_FOLDER);
  return Object.fromEntries(
      Object.entries(encoded).map(([name, base64]) => [name, Buffer.from(base64, 'base64')]));
}

// The store's files as the page holds them in its folder, by name: what the game has saved
// so far, copied to IndexedDB or not.
export async function storeInPage(page) {
  const encoded = await page.evaluate((folder) => {
    const files = {};
    for (const name of FS.readdir(folder)) {
      if (!name.startsWith('prefs.sqlite3')) continue;
      let text = '';
      for (const byte of FS.readFile(`${folder}/${name}`)) text += String.fromCharCode(byte);
      files[name] = btoa(text);
    }
    return files;
  }, STORE_FOLDER);
  return Object.fromEntries(
      Object.entries(encoded).map(([name, base64]) => [name, Buffer.from(base64, 'base64')]));
}

// Puts `files` (name to bytes) in place of the store's files, in the page's folder and in
// IndexedDB, as the page itself would have kept them.
export async function replaceStore(page, files) {
  const encoded = Object.fromEntries(
      Object.entries(files).map(([name, bytes]) => [name, bytes.toString('base64')]));
  await page.evaluate((folder, wanted) => new Promise((resolve, reject) => {
    for (const name of FS.readdir(folder)) {
      if (name.startsWith('prefs.sqlite3')) FS.unlink(`${folder}/${name}`);
    }
    for (const [name, base64] of Object.entries(wanted)) {
      FS.writeFile(`${folder}/${name}`, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    }
    FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }), STORE_FOLDER, encoded);
}
