// The page's save storage (web/storage.js) against a stand-in for emscripten's FS, whose copies to
// IndexedDB finish only when the test says so: copies never overlap, a write made during one is
// copied by the next, the folder is read back before the game starts, a save that could not be
// read back is never overwritten, the page says when progress is not kept, and a second tab of
// the game waits, saying why, until the first is closed.
//   node tests/web/storage_check.mjs
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const source = readFileSync(fileURLToPath(new URL('../../web/storage.js', import.meta.url)), 'utf8');
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// A stand-in for the Web Locks API: one holder per name, the others waiting in turn. The game's
// tab holds its lock for its whole life; close() is that tab being closed.
function lockManager() {
  const waiting = new Map();   // a name held -> the requests waiting for it
  return {
    request(name, options, callback) {
      if (typeof options === 'function') [callback, options] = [options, {}];
      if (waiting.has(name)) {
        if (options.ifAvailable) return Promise.resolve(callback(null));
        return new Promise((resolve) => waiting.get(name).push(() => resolve(callback({ name }))));
      }
      waiting.set(name, []);
      return Promise.resolve(callback({ name }));
    },
    close(name) {
      const next = waiting.get(name).shift();
      if (next) next();
      else waiting.delete(name);
    },
  };
}

function page({ locks = null } = {}) {
  const copies = [];   // pending FS.syncfs calls: {populate, done}
  const state = { mounted: null, dependencies: new Set(), stored: 0, errors: [], notes: {} };
  const context = {
    Module: {},
    IDBFS: 'IDBFS',
    console: { error: (...a) => state.errors.push(a.join(' ')), warn() {} },
    FS: {
      mkdir() {},
      mount(type, options, dir) { state.mounted = [type, dir]; },
      syncfs(populate, done) { copies.push({ populate, done }); },
    },
    addRunDependency: (id) => state.dependencies.add(id),
    removeRunDependency: (id) => state.dependencies.delete(id),
    setTimeout,
    Promise,
  };
  if (locks) context.navigator = { locks };
  vm.createContext(context);
  vm.runInContext(source, context);
  context.Module.onSaveStored = () => state.stored++;
  context.Module.lastwallNotice = (kind, text) => { state.notes[kind] = text; };
  return { Module: context.Module, copies, state };
}
const settle = () => new Promise((r) => setTimeout(r, 0));

{
  const { Module, copies, state } = page();
  Module.preRun.forEach((f) => f());
  check(state.mounted?.[0] === 'IDBFS' && state.mounted?.[1] === '/save', 'the save folder is mounted on IDBFS');
  check(copies.length === 1 && copies[0].populate && state.dependencies.size === 1,
        'the game waits while the save is read back from the browser');
  copies.shift().done(null);
  check(state.dependencies.size === 0, 'and starts once it is');
}

{
  const { Module, copies, state } = page();
  Module.lastwallPersist();
  check(copies.length === 1 && copies[0].populate === false, 'a write starts a copy to the browser');
  Module.lastwallPersist();
  Module.lastwallPersist();
  check(copies.length === 1, 'writes during a copy start no second, overlapping one');
  copies.shift().done(null);
  check(copies.length === 1 && state.stored === 0, 'the copy that ends starts one more for the writes made meanwhile');
  copies.shift().done(null);
  check(copies.length === 0 && state.stored === 1, 'after which all is stored and nothing more runs');
}

{
  const { Module, copies, state } = page();
  Module.lastwallPersist();
  copies.shift().done(new Error('QuotaExceededError'));
  check(state.errors.length === 1 && state.errors[0].includes('QuotaExceededError') && state.stored === 0,
        'a failed copy is reported');
  check(/will not be\s+kept/.test(state.notes.storage), `and the page says the progress is not kept (${state.notes.storage})`);
  Module.lastwallPersist();
  check(copies.length === 1, 'the next write tries again');
  copies.shift().done(null);
  check(state.notes.storage === null && state.stored === 1, 'and once it is stored the page says no more');
}

{
  const { Module, copies, state } = page();
  Module.preRun.forEach((f) => f());
  copies.shift().done(new Error('InvalidStateError'));
  check(state.dependencies.size === 0 && state.errors.length === 1, 'a save that cannot be read back is reported and the game starts');
  check(/will not be kept/.test(state.notes.storage), `the page says the progress will not be kept (${state.notes.storage})`);
  Module.lastwallPersist();
  check(copies.length === 0, 'and its defaults are never copied over the stored progress');
}

// Two tabs of the game: the second reads nothing and writes nothing while the first plays; it says
// so, and starts, reading the save then, once the first is closed.
{
  const locks = lockManager();
  const first = page({ locks }), second = page({ locks });
  first.Module.preRun.forEach((f) => f());
  await settle();
  check(first.copies.length === 1 && first.copies[0].populate && !first.state.notes.tab, 'the first tab reads the save at once');
  first.copies.shift().done(null);
  second.Module.preRun.forEach((f) => f());
  await settle();
  check(second.copies.length === 0 && second.state.dependencies.size === 1, 'a second tab reads nothing and does not start');
  check(/open in another tab/.test(second.state.notes.tab), `and says why (${second.state.notes.tab})`);
  locks.close('lastwall-save');
  await settle();
  await settle();
  check(second.copies.length === 1 && second.copies[0].populate && second.state.notes.tab === null,
        'once the first tab is closed the second reads the save and the note goes');
  second.copies.shift().done(null);
  check(second.state.dependencies.size === 0, 'and starts');
}
{
  // A browser that refuses the lock itself still plays.
  const { Module, copies } = page({ locks: { request: () => Promise.reject(new Error('SecurityError')) } });
  Module.preRun.forEach((f) => f());
  await settle();
  check(copies.length === 1 && copies[0].populate, 'a refused lock does not keep the game from starting');
}

console.log(`${failures ? 'FAILED' : 'passed'}: the page's save storage`);
process.exit(failures ? 1 : 0);
