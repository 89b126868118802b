// The saves: the engine's store entries kept in localStorage with a numbered copy of each in IndexedDB, read from whichever is newer.
// app.js opens it before the engine starts, and hands read and write to the engine's store.
const MimletSaves = (() => {
  // The store's entries live in localStorage, and a copy of each in IndexedDB: some browsers put
  // a change to localStorage on the disk only seconds later, so a browser killed meanwhile would
  // lose it, where IndexedDB writes a transaction as it commits. Each write is numbered, beside
  // the entry, so that a read takes whichever copy is the newer; a browser without IndexedDB, or
  // one that refuses it, keeps localStorage alone, as before.
  const saves = {
    db: null,
    copies: new Map(),  // entry -> { text, seq }, as IndexedDB holds it
    seq: 0,
    open() {
      return new Promise((done) => {
        let request;
        try { request = indexedDB.open('mimlet-saves', 1); } catch (e) { done(); return; }
        request.onupgradeneeded = () => request.result.createObjectStore('entries');
        request.onerror = () => done();
        request.onsuccess = () => {
          const db = request.result;
          try {
            const all = db.transaction('entries').objectStore('entries').openCursor();
            all.onsuccess = () => {
              const c = all.result;
              if (!c) { saves.db = db; done(); return; }
              if (c.value && typeof c.value.text === 'string') saves.copies.set(String(c.key), c.value);
              c.continue();
            };
            all.onerror = () => done();
          } catch (e) { done(); }
        };
      }).then(() => {
        for (const { seq } of saves.copies.values()) saves.seq = Math.max(saves.seq, seq);
      });
    },
    numberOf(entry) { return Number(window.localStorage.getItem(entry + '.seq')) || 0; },
    read(entry) {
      const copy = saves.copies.get(entry);
      const seq = saves.numberOf(entry);
      saves.seq = Math.max(saves.seq, seq);
      return copy && copy.seq > seq ? copy.text : window.localStorage.getItem(entry);
    },
    write(entry, text) {
      const seq = Math.max(saves.seq, saves.numberOf(entry)) + 1;
      window.localStorage.setItem(entry, text);
      saves.seq = seq;
      try { window.localStorage.setItem(entry + '.seq', String(seq)); } catch (e) { /* the copy says it */ }
      if (!saves.db) return;
      saves.copies.set(entry, { text, seq });
      try { saves.db.transaction('entries', 'readwrite').objectStore('entries').put({ text, seq }, entry); } catch (e) { /* localStorage has it */ }
    },
  };
  return saves;
})();
