// The planner's worker: asks the planner program the page's questions, on
// the tables the page sends with each, and posts each answer back. The page
// stops a question by ending the worker, and starts a new one.
'use strict';

var Module = {
  onRuntimeInitialized: function() {
    ready = true;
    waiting.forEach(answer);
    waiting = [];
  }
};
var ready = false;
var waiting = [];

// Its texts reach the program as table bytes (one character, one byte), and
// its answers come back the same way.
function toBytes(text) {
  var ptr = Module._malloc(text.length + 1);
  for (var i = 0; i < text.length; ++i) {
    var code = text.charCodeAt(i);
    Module.HEAPU8[ptr + i] = code > 255 || code === 0 ? 63 : code;
  }
  Module.HEAPU8[ptr + text.length] = 0;
  return ptr;
}

// Answers are JSON in UTF-8; a typed byte that is not stands as U+FFFD.
function takeAnswer(ptr) {
  var end = ptr;
  while (Module.HEAPU8[end] !== 0) ++end;
  var text = new TextDecoder('utf-8').decode(Module.HEAPU8.subarray(ptr, end));
  Module._free(ptr);
  return JSON.parse(text);
}

// tables: each table's bytes by name, or null for a missing one.
function putTables(tables) {
  Object.keys(tables).forEach(function(name) {
    var path = '/' + name;
    try { Module.FS.unlink(path); } catch (missing) { /* not there yet */ }
    if (tables[name]) Module.FS.writeFile(path, tables[name]);
  });
}

function answer(question) {
  if (question.resources) {
    // What the worker loaded, for the page to weigh itself.
    postMessage({resources: performance.getEntriesByType('resource').map(function(e) {
      return e.name;
    })});
    return;
  }
  putTables(question.tables);
  var pointers = question.texts.map(toBytes);
  var said;
  try {
    said = takeAnswer(Module['_' + question.entry].apply(null, pointers.concat(question.numbers)));
  } finally {
    pointers.forEach(function(ptr) { Module._free(ptr); });
  }
  postMessage({id: question.id, answer: said});
}

onmessage = function(event) {
  if (ready) answer(event.data);
  else waiting.push(event.data);
};

importScripts('planner.js');
