// The end of a run that never started its frame loop: main returned at once, refusing an argument
// or broken content, or only printing (--help, --dump-settings). The runtime stays up then and
// calls no onExit, so without this the page would show an empty canvas.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function () {
  var looping = typeof Browser != 'undefined' && Browser.mainLoop && Browser.mainLoop.func;
  if (!looping && Module['lastwallEnded']) Module['lastwallEnded'](EXITSTATUS, false);
});
