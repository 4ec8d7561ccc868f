// What the dialog waits for, asked as soon as the page's head is read: the
// program, compiled while it downloads, and the two tables. The page holds
// this inline, so that none of it waits for the page's script or its first
// frame; the page's script holds it too, for a policy that refuses the copy
// inline, and then takes whichever came first.
'use strict';

var TABLE_NAMES = ['classxp.txt', 'cvalue.txt'];
var PROGRAM = 'varnoth.wasm';

var VARNOTH_EARLY = window.VARNOTH_EARLY || {
  // A server that sends the program under another type cannot be compiled
  // while it streams: null, and the page's script compiles it whole.
  program: 'compileStreaming' in WebAssembly ?
    WebAssembly.compileStreaming(fetch(PROGRAM, {credentials: 'same-origin'})) : null,
  // Each table's bytes, or null when the server has none.
  tables: Promise.all(TABLE_NAMES.map(function(name) {
    return fetch(name, {credentials: 'same-origin'}).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).catch(function() { return null; });
  }))
};
