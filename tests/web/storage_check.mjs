// The page's save storage (web/storage.js) against a stand-in for emscripten's FS, whose copies to
// IndexedDB finish only when the test says so: copies never overlap, a write made during one is
// copied by the next, the folder is read back before the game starts, and a save that could not be
// read back is never overwritten.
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

function page() {
  const copies = [];   // pending FS.syncfs calls: {populate, done}
  const state = { mounted: null, dependencies: new Set(), stored: 0, errors: [] };
  const context = {
    Module: {},
    IDBFS: 'IDBFS',
    console: { error: (...a) => state.errors.push(a.join(' ')) },
    FS: {
      mkdir() {},
      mount(type, options, dir) { state.mounted = [type, dir]; },
      syncfs(populate, done) { copies.push({ populate, done }); },
    },
    addRunDependency: (id) => state.dependencies.add(id),
    removeRunDependency: (id) => state.dependencies.delete(id),
  };
  vm.createContext(context);
  vm.runInContext(source, context);
  context.Module.onSaveStored = () => state.stored++;
  return { Module: context.Module, copies, state };
}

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
  check(state.errors.length === 1 && state.errors[0].includes('QuotaExceededError'), 'a failed copy is reported');
  Module.lastwallPersist();
  check(copies.length === 1, 'and the next write tries again');
}

{
  const { Module, copies, state } = page();
  Module.preRun.forEach((f) => f());
  copies.shift().done(new Error('InvalidStateError'));
  check(state.dependencies.size === 0 && state.errors.length === 1, 'a save that cannot be read back is reported and the game starts');
  Module.lastwallPersist();
  check(copies.length === 0, 'and its defaults are never copied over the stored progress');
}

console.log(`${failures ? 'FAILED' : 'passed'}: the page's save storage`);
process.exit(failures ? 1 : 0);
