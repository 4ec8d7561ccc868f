// The page around the dialog: takes the two tables (from the page's own
// folder on the server, or from files the player opens) and starts the
// dialog on their bytes. Nothing leaves the page.
'use strict';

// TABLE_NAMES, PROGRAM and VARNOTH_EARLY come from early.js, which goes
// before this in the page's script.

var Module = {
  // Where the tables were taken from, by name: 'server', 'file' or null.
  tableSources: {},
  // The bytes of each table as the dialog last took them, so that a new
  // start after Exit reads the same tables, offline too.
  tableBytes: {},
  ready: false,
  instantiateWasm: function(imports, receive) {
    var compiled = VARNOTH_EARLY.program ? VARNOTH_EARLY.program.catch(compileFetched) : compileFetched();
    compiled.then(function(module) {
      return WebAssembly.instantiate(module, imports).then(function(instance) {
        receive(instance, module);
      });
    }).catch(function(error) {
      document.getElementById('dialog-host').textContent = 'The program cannot start: ' + error;
    });
    return {};
  },
  onRuntimeInitialized: function() {
    Module.ready = true;
    Promise.all([putServedTables(VARNOTH_EARLY.tables), pageParsed]).then(startDialog);
  },
  onDialogOpen: function() {
    document.getElementById('dialog-ended').hidden = true;
    performance.mark('dialog-ready');
    fitDialog();
    afterFirstDialog();
  },
  onDialogEnd: function() {
    dialogView.near = false;
    fitDialog();
    afterFirstDialog();
    document.getElementById('dialog-ended').hidden = false;
    document.getElementById('ended-open').focus();
  }
};

// A server that sends the program under another type cannot be compiled
// while it streams; it is compiled once it is all there.
function compileFetched() {
  return fetch(PROGRAM, {credentials: 'same-origin'}).then(function(response) {
    if (!response.ok) throw new Error(PROGRAM + ': ' + response.status);
    return response.arrayBuffer();
  }).then(function(bytes) { return WebAssembly.compile(bytes); });
}

// The first dialog is drawn alone; what it does not need comes in the task
// after its first frame (a task of its own would come before that frame):
// the planner's forms (as much to lay out as the dialog), its worker, and
// the offline copy.
function afterFirstDialog() {
  if (Module.kept) return;
  Module.kept = true;
  requestAnimationFrame(function() {
    setTimeout(function() {
      plannerStands().hidden = false;
      keepOffline();
      startPlanner();
    }, 0);
  });
}

function seedFromAddress() {
  var seed = new URLSearchParams(location.search).get('seed');
  return seed === null ? '' : seed;
}

// bytes null: the table is missing, whatever source says.
function putTable(name, bytes, source) {
  Module.tableSources[name] = bytes ? source : null;
  Module.tableBytes[name] = bytes;
}

function putServedTables(fetched) {
  return fetched.then(function(buffers) {
    TABLE_NAMES.forEach(function(name, k) {
      putTable(name, buffers[k] ? new Uint8Array(buffers[k]) : null, 'server');
    });
  });
}

// This script stands at the end of the page, after every element it uses,
// and the program's loader follows it in the same file (it reads Module). The dialog
// starts once both the program and the page stand; waiting for the parser's
// end as well would let a frame of "Loading..." in before it.
var pageParsed = new Promise(function(resolve) {
  if (document.readyState !== 'loading' || document.getElementById('planner-markup')) resolve();
  else document.addEventListener('DOMContentLoaded', resolve);
});

function showTableStatus() {
  var words = TABLE_NAMES.map(function(name) {
    var source = Module.tableSources[name];
    return name + ': ' + (source === 'file' ? 'your file' : source === 'server' ? 'this site\'s' : 'missing');
  });
  document.getElementById('table-status').textContent = words.join(', ');
}

// The dialog on the tables last taken: each table's bytes cross on the
// program's heap for the call, a missing one as a length of -1.
function startDialog() {
  showTableStatus();
  var seed = seedFromAddress();
  var taken = startWithSeed(seed);
  var quoted = seed.length > 32 ? seed.slice(0, 32) + '\u2026' : seed;
  showSeedNotice(taken ? '' : 'The address\'s seed "' + quoted + '" is not a whole number from 0 ' +
                 'to 4294967295, so Base Class and Start roll from the clock instead.');
  askFromAddress();
}

// The seed reaches the program through its heap, as the tables' bytes do:
// the runtime's own string argument is copied onto the program's stack, which
// an address of a million characters runs past.
function startWithSeed(seed) {
  var held = [onHeap(new TextEncoder().encode(seed))];
  var args = [held[0]];
  TABLE_NAMES.forEach(function(name) {
    var table = Module.tableBytes[name];
    var at = table ? onHeap(table) : 0;
    held.push(at);
    args.push(at, table ? table.length : -1);
  });
  try {
    return Module._varnoth_start.apply(null, args);
  } finally {
    held.forEach(function(at) { if (at) Module._free(at); });
  }
}

// The bytes copied onto the program's heap with a 0 after them, for the
// caller to free.
function onHeap(bytes) {
  var at = Module._malloc(bytes.length + 1);
  Module.HEAPU8.set(bytes, at);
  Module.HEAPU8[at + bytes.length] = 0;
  return at;
}

function showSeedNotice(text) {
  var notice = document.getElementById('seed-notice');
  notice.textContent = text;
  notice.hidden = text === '';
}

// The planner ------------------------------------------------------------
// It runs in a worker (planner_worker.js) on the tables the dialog took.

var planner = null;
var plannerAnswers = {};  // by question number: the function that takes its answer
var questionCount = 0;
// Takes the worker's word of how far the question being asked has come.
var plannerProgress = null;

function startPlanner() {
  if (!planner) {
    planner = new Worker('planner_worker.js');
    planner.onmessage = function(event) {
      if (event.data.progress) {
        if (plannerProgress) plannerProgress(event.data.progress);
        return;
      }
      var take = plannerAnswers[event.data.id];
      delete plannerAnswers[event.data.id];
      if (take) take(event.data);
    };
    // A planner that failed answers every question it held with that.
    planner.onerror = function(event) {
      event.preventDefault();
      var held = plannerAnswers;
      stopPlanner();
      Object.keys(held).forEach(function(id) {
        held[id]({answer: {refusal: 'The planner stopped: ' + (event.message || 'it failed')}});
      });
    };
  }
  return planner;
}

// Ends the question being asked with the worker that asks it; the next
// question starts a new one.
function stopPlanner() {
  if (planner) planner.terminate();
  planner = null;
  plannerAnswers = {};
}

// The answer to one question: the document varnoth-cli --format json prints
// for it, or {refusal}.
function ask(entry, texts, numbers) {
  var id = ++questionCount;
  var tables = {};
  TABLE_NAMES.forEach(function(name) { tables[name] = Module.tableBytes[name] || null; });
  return new Promise(function(resolve) {
    plannerAnswers[id] = function(reply) { resolve(reply.answer); };
    startPlanner().postMessage({id: id, entry: entry, texts: texts, numbers: numbers || [],
                                tables: tables});
  });
}

// What the worker loaded, for the page's weight.
function plannerResources() {
  return new Promise(function(resolve) {
    var worker = startPlanner();
    var listen = function(event) {
      if (!event.data.resources) return;
      worker.removeEventListener('message', listen);
      resolve(event.data.resources);
    };
    worker.addEventListener('message', listen);
    worker.postMessage({resources: true});
  });
}

// Each question: its form, the fields it keeps in the address, and how it
// is asked. A further question is one more entry here and one more form.
var START_FIELDS = ['gender', 'class', 'roll', 'statpoints'];

var QUESTIONS = {
  plan: {
    form: 'plan-form',
    fields: START_FIELDS.concat(['level', 'steps', 'every']),
    run: function(v) {
      var words = [v.gender, v['class'], v.roll, v.statpoints, v.level, v.steps];
      return ask('varnoth_planner_plan', words, [v.every ? 1 : 0]).then(showAnswer);
    }
  },
  rank: {
    form: 'rank-form',
    fields: ['stat', 'gender', 'from', 'to', 'statpoints'],
    run: function(v) {
      return ask('varnoth_planner_rank', [v.stat, v.gender, v.from, v.to, v.statpoints])
        .then(showAnswer);
    }
  },
  best: {
    form: 'best-form',
    fields: START_FIELDS.concat(['question', 'goal', 'keep', 'budget', 'cost', 'end', 'phases']),
    run: function(v) {
      var reach = v.question === 'reach';
      return ask('varnoth_planner_best', [v.gender, v['class'], v.roll, v.statpoints,
        reach ? '' : v.goal, reach ? v.goal : '', v.keep, v.budget, v.cost, v.end, v.phases])
        .then(showAnswer);
    }
  },
  stats: {
    form: 'stats-form',
    fields: ['statpoints', 'gender', 'class', 'multipliers'],
    run: function(v) {
      return ask('varnoth_planner_stats', [v.statpoints, v.gender, v['class'], v.multipliers])
        .then(showAnswer);
    }
  },
  start: {
    form: 'start-form',
    fields: ['gender', 'class', 'roll', 'count', 'range'],
    run: function(v) {
      return ask('varnoth_planner_start', [v.gender, v['class'], v.roll, v.count], [v.range ? 1 : 0])
        .then(showAnswer);
    }
  },
  odds: {
    form: 'odds-form',
    fields: ['gender', 'class', 'where', 'road', 'presses'],
    run: function(v) {
      return ask('varnoth_planner_odds', [v.gender, v['class'], v.where, v.road, v.presses])
        .then(showAnswer);
    }
  },
  classes: {
    form: 'classes-form',
    fields: [],
    run: function() { return ask('varnoth_planner_classes', []).then(showAnswer); }
  },
  infer: {
    form: 'infer-form',
    fields: ['gender', 'class', 'sightings', 'start'],
    run: function(v) {
      return ask('varnoth_planner_infer', [v.gender, v['class'], v.sightings], [v.start ? 1 : 0])
        .then(showAnswer);
    }
  }
};

// The dialog's character as the plan's start: its gender, starting class,
// level and statpoints, and a pick of the class it stands in when that is
// another. Table bytes come one a character, as the planner takes them.
function planFromDialog() {
  var note = document.getElementById('plan-from-dialog-note');
  var ptr = Module._varnoth_dialog_character();
  var words = '';
  for (var at = ptr; Module.HEAPU8[at] !== 0; ++at) words += String.fromCharCode(Module.HEAPU8[at]);
  Module._free(ptr);
  if (words === '') {
    note.textContent = 'The dialog holds no character yet: press Base Class and Start there first.';
    return;
  }
  var parts = words.split('\t');
  var form = document.getElementById('plan-form');
  form.elements.gender.value = parts[0];
  form.elements['class'].value = parts[1];
  form.elements.roll.value = '';
  form.elements.level.value = parts[2];
  form.elements.statpoints.value = parts[3];
  form.elements.steps.value = parts[4] !== parts[1] ? parts[4] + ':=' : '';
  note.textContent = 'Filled from the dialog: level ' + parts[2] + '. Add the steps and plan.';
  form.elements.steps.focus();
}

function formValues(question) {
  var form = document.getElementById(question.form);
  var values = {};
  question.fields.forEach(function(name) {
    var field = form.elements[name];
    values[name] = field.type === 'checkbox' ? (field.checked ? '1' : '') : field.value.trim();
  });
  return values;
}

// The address's values, each held to what its field takes from a player:
// its length, its choices. Returns what it refused, in the fields' words.
function fillForm(question, params) {
  var form = document.getElementById(question.form);
  form.reset();
  var refused = [];
  question.fields.forEach(function(name) {
    var field = form.elements[name];
    var value = params.get(name);
    if (value === null) return;
    var why = fieldRefuses(field, value);
    if (why) refused.push(fieldLabel(field) + ': ' + why);
    else if (field.type === 'checkbox') field.checked = value === '1';
    else field.value = value;
  });
  return refused;
}

function fieldRefuses(field, value) {
  if (field.type === 'checkbox') return value === '1' ? '' : '"' + value + '" is not 1';
  if (field.tagName === 'SELECT') {
    var choices = Array.prototype.map.call(field.options, function(option) { return option.value; });
    return choices.indexOf(value) >= 0 ? '' : '"' + value + '" is not one of ' + choices.join(', ');
  }
  if (field.maxLength > 0 && value.length > field.maxLength) {
    return value.length + ' characters, more than the ' + field.maxLength + ' it takes';
  }
  return '';
}

// A field's name as its label shows it, without the field's own text.
function fieldLabel(field) {
  var label = field.closest('label');
  var words = '';
  label.childNodes.forEach(function(node) {
    if (node.nodeType === Node.TEXT_NODE) words += node.textContent;
  });
  return words.trim();
}

// An answer as the tool's text form shows it: each table's lines (its
// caption alone when it has no lines) and its rows, the notes and why a
// condition cannot be met under the first, then the chart. best's table is
// its road's end.
function showAnswer(answer) {
  var host = document.getElementById('answer');
  host.textContent = '';
  document.getElementById('chart').textContent = '';
  if (answer.refusal !== undefined) {
    var refusal = document.createElement('p');
    refusal.className = 'refusal';
    refusal.textContent = answer.refusal;
    host.appendChild(refusal);
    return;
  }
  var lines = function(texts) {
    texts.forEach(function(line) {
      var item = document.createElement('p');
      item.className = 'answer-line';
      item.textContent = shownText(line);
      host.appendChild(item);
    });
  };
  (answer.tables || [answer]).forEach(function(part, i) {
    lines(part.lines || (part.caption ? [part.caption] : []));
    var table = part.end || part;
    if (table.columns) host.appendChild(answerTable(table));
    if (i === 0 && answer.tables && answer.notes) lines(answer.notes);
    if (i === 0 && answer.tables && answer.why) {
      lines(answer.why.map(function(why) { return 'why: ' + why; }));
    }
  });
  if (answer.chart) showChart(answer.chart);
}

// A table's text keeps every byte; shown, a control character stands as
// U+FFFD, as the tool's text form shows it.
function shownText(text) {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, '\ufffd');
}

// A table's rows under its labels, an empty cell as '-'; numbers to the
// right as the tool aligns them: a column holding any text is one of text.
function answerTable(json) {
  var table = document.createElement('table');
  table.className = 'answer-table';
  var texts = json.columns.map(function(column) {
    return json.rows.some(function(row) { return typeof row[column.key] === 'string'; });
  });
  var addRow = function(part, tag, cells) {
    var row = part.insertRow();
    cells.forEach(function(cell, i) {
      var item = document.createElement(tag);
      item.textContent = cell == null ? '-' : shownText(String(cell));
      if (texts[i]) item.className = 'text';
      row.appendChild(item);
    });
  };
  addRow(table.createTHead(), 'th', json.columns.map(function(column) { return column.label; }));
  var body = table.createTBody();
  json.rows.forEach(function(cells) {
    addRow(body, 'td', json.columns.map(function(column) { return cells[column.key]; }));
  });
  var scroll = document.createElement('div');
  scroll.className = 'answer-scroll';
  scroll.appendChild(table);
  return scroll;
}

// The chart is our own SVG, its table texts escaped; it is parsed as SVG,
// never as HTML, and the page's policy runs no script in it.
function showChart(svg) {
  var parsed = new DOMParser().parseFromString(svg, 'image/svg+xml');
  var root = parsed.documentElement;
  if (root.nodeName !== 'svg') return;
  document.getElementById('chart').appendChild(document.importNode(root, true));
}

// One question at a time; the answer's place says that one is being asked
// (data-asking) until it is answered.
var asking = false;

// A question asked from its form is a new entry in the history, so that
// Back shows the one before; asked again unchanged, it stays one entry.
function keepQuestion(name, question, values) {
  var params = new URLSearchParams();
  var seed = new URLSearchParams(location.search).get('seed');
  if (seed !== null) params.set('seed', seed);
  params.set('ask', name);
  question.fields.forEach(function(field) {
    if (values[field] !== '') params.set(field, values[field]);
  });
  var address = '?' + params.toString();
  if (address !== location.search) history.pushState(null, '', address);
}

function askQuestion(name, keepInAddress) {
  if (asking) return;
  var question = QUESTIONS[name];
  var values = formValues(question);
  if (keepInAddress) keepQuestion(name, question, values);
  asking = true;
  var host = document.getElementById('answer');
  host.dataset.asking = name;
  host.textContent = '';
  document.getElementById('chart').textContent = '';
  var busy = showBusy(name);
  var done = function() {
    busy.stop();
    asking = false;
    delete host.dataset.asking;
    if (askAddressNext) {
      askAddressNext = false;
      askFromAddress();
    }
  };
  busy.cancelled = function() {
    stopPlanner();
    clearAnswer();
    var said = document.createElement('p');
    said.className = 'answer-busy';
    said.textContent = 'Stopped.';
    host.appendChild(said);
    done();
  };
  var started = performance.now();
  question.run(values).then(function() {
    // How long the answer took, for the planner's benchmark to read.
    performance.measure('answer:' + name, {start: started});
    labelCells();
    done();
  });
}

// While a question is asked: a Stop button, and after half a second the
// time it has taken so far and the stage it is at.
function showBusy(name) {
  var host = document.getElementById('answer');
  var busy = document.createElement('p');
  busy.className = 'answer-busy';
  var words = document.createElement('span');
  words.textContent = 'Working\u2026';
  var stop = document.createElement('button');
  stop.type = 'button';
  stop.id = 'stop-question';
  stop.textContent = 'Stop';
  busy.appendChild(words);
  busy.appendChild(document.createTextNode(' '));
  busy.appendChild(stop);
  host.appendChild(busy);
  var started = performance.now();
  var state = {cancelled: null};
  var stage = '';
  var searches = '';
  plannerProgress = function(progress) {
    if (progress.searches) {
      searches = ', search ' + (progress.done + 1) + ' of ' + progress.total;
      return;
    }
    var words = progress.words || 'working';
    // A part without a count of its own says only which part it is.
    var part = progress.total > 0 ? ' ' + Math.floor(progress.done * 100 / progress.total) + '%' : '';
    stage = searches + ', ' + words + part;
  };
  var timer = setInterval(function() {
    var seconds = (performance.now() - started) / 1000;
    if (seconds >= 0.5) {
      words.textContent = 'Working on ' + name + '\u2026 ' + seconds.toFixed(1) + ' s' + stage;
    }
  }, 250);
  stop.addEventListener('click', function() {
    if (state.cancelled) state.cancelled();
  });
  state.stop = function() {
    clearInterval(timer);
    plannerProgress = null;
    state.cancelled = null;
  };
  return state;
}

// Back or Forward while a question is being asked: the address's question
// comes once that one is answered.
var askAddressNext = false;

function askFromAddress() {
  if (asking) {
    askAddressNext = true;
    return;
  }
  var params = new URLSearchParams(location.search);
  var name = params.get('ask');
  if (!Object.prototype.hasOwnProperty.call(QUESTIONS, name)) {
    clearAnswer();
    return;
  }
  plannerStands();
  var refused = fillForm(QUESTIONS[name], params);
  if (refused.length > 0) {
    clearAnswer();
    showAnswer({refusal: 'The address asks more than the form takes.\n' + refused.join('\n')});
    return;
  }
  askQuestion(name, false);
}

function clearAnswer() {
  if (!document.getElementById('planner')) return;
  document.getElementById('answer').textContent = '';
  document.getElementById('chart').textContent = '';
}

// Each cell names its column, so that a narrow screen can show a row as a
// list of named values instead of a table wider than itself.
function labelCells() {
  document.querySelectorAll('#answer table').forEach(function(table) {
    var headings = Array.prototype.map.call(table.querySelectorAll('thead th'), function(cell) {
      return cell.textContent;
    });
    table.querySelectorAll('tbody tr').forEach(function(row) {
      Array.prototype.forEach.call(row.cells, function(cell, i) {
        cell.dataset.label = headings[i] || '';
      });
    });
  });
}

// The dialog keeps its layout and is shown as one picture of it, scaled
// down to the width there is; its dialog units and positions never change.
// Where that makes its controls smaller than a finger, a touch on the
// picture shows the part touched magnified until every control there is a
// finger tall, in a view of its own that pans by dragging (the page never
// pans sideways); the touch itself presses nothing. A mouse and the keyboard
// work the picture as it is.
var FINGER = 44;
var dialogView = {near: false, whole: 1, finger: 1, touched: false};

function fitDialog() {
  var frame = document.querySelector('#dialog-host .v-window');
  var host = document.getElementById('dialog-host');
  if (!frame) return;
  // Measuring undoes the scale, which would pull a magnified view back.
  var kept = [host.scrollLeft, host.scrollTop];
  frame.style.transform = '';
  host.style.height = '';
  host.classList.remove('v-near');
  var room = host.parentElement.clientWidth;
  var width = frame.offsetWidth;
  var scale = width > room && room > 0 ? room / width : 1;
  dialogView.whole = scale;
  dialogView.finger = fingerScale(frame);
  var near = dialogView.near && dialogView.finger > scale;
  dialogView.near = near;
  var shown = near ? dialogView.finger : scale;
  frame.style.transformOrigin = '0 0';
  frame.style.transform = shown !== 1 ? 'scale(' + shown + ')' : '';
  var tall = Math.ceil(frame.offsetHeight * shown);
  if (near) {
    host.classList.add('v-near');
    // Most of the screen, so that a group of fields shows whole.
    host.style.height = Math.min(tall, Math.max(Math.ceil(frame.offsetHeight * scale),
                                                Math.round(innerHeight * 0.6))) + 'px';
    // The dialog's own pixels a finger covers: a dropped list's rows, and
    // the taps of controls drawn narrower than that (page.css).
    host.style.setProperty('--v-finger', Math.ceil(FINGER / shown) + 'px');
    host.scrollLeft = kept[0];
    host.scrollTop = kept[1];
  } else {
    host.style.height = scale < 1 ? tall + 'px' : '';
    host.style.removeProperty('--v-finger');
  }
  host.dataset.scale = String(shown);
  showLens();
}

// The scale at which the dialog's least tall control is a finger tall.
function fingerScale(frame) {
  var least = Infinity;
  frame.querySelectorAll('.v-client > .v-edit, .v-client > .v-note, .v-client > .v-list,' +
                         '.v-client > .v-button').forEach(function(control) {
    if (control.offsetHeight > 0) least = Math.min(least, control.offsetHeight);
  });
  // A little over, so that rounding never leaves a target short of it.
  return least === Infinity ? 1 : (FINGER + 0.5) / least;
}

// Above the dialog where a finger works it: what a touch does, and the way
// back to the whole picture.
function showLens() {
  var lens = document.getElementById('dialog-lens');
  var wanted = dialogView.finger > dialogView.whole &&
      document.querySelector('#dialog-host .v-window:not([hidden])') !== null &&
      (dialogView.touched || matchMedia('(pointer: coarse)').matches);
  if (!lens && !wanted) return;
  if (!lens) {
    lens = document.createElement('div');
    lens.id = 'dialog-lens';
    lens.innerHTML = '<span id="dialog-lens-hint"></span>' +
        '<button type="button" id="dialog-whole">Whole dialog</button>';
    lens.lastChild.addEventListener('click', function() { showNear(false); });
    var host = document.getElementById('dialog-host');
    host.parentElement.insertBefore(lens, host);
  }
  lens.hidden = !wanted;
  document.getElementById('dialog-lens-hint').textContent = dialogView.near ?
      'Drag to see more of the dialog.' : 'Tap the part of the dialog you want to use.';
  document.getElementById('dialog-whole').hidden = !dialogView.near;
}

// near: the part around the page point (x, y) magnified, which stays under
// the finger as far as the picture allows; else the whole picture.
function showNear(near, x, y) {
  var host = document.getElementById('dialog-host');
  var box = host.getBoundingClientRect();
  var at = near ? {x: (x - box.left + host.scrollLeft) / dialogView.whole,
                   y: (y - box.top + host.scrollTop) / dialogView.whole} : null;
  // The control touched, and the part of it (a list's arrow) that was.
  var part = near ? document.elementFromPoint(x, y) : null;
  var touched = part && part.closest('.v-list, .v-title button, .v-client > *');
  dialogView.near = near;
  fitDialog();
  if (near) {
    host.scrollLeft = at.x * dialogView.finger - (x - box.left);
    host.scrollTop = at.y * dialogView.finger - (y - box.top);
    if (touched) bringIntoView(host, touched);
    if (touched && part !== touched) bringIntoView(host, part);
  } else {
    host.scrollLeft = 0;
    host.scrollTop = 0;
  }
}

// The least move of the view that shows the whole control, with room
// around it for a finger, or as much of it as fits, from its top left; the
// page itself stays where it is. The room: a control drawn narrower than a
// finger takes touches a finger wide (page.css), and the view's own scroll
// bars, drawn over its edges, take the touches there.
var VIEW_EDGE = 11;

function bringIntoView(host, control) {
  var view = host.getBoundingClientRect();
  var left = view.left + host.clientLeft, top = view.top + host.clientTop;
  var right = left + host.clientWidth, bottom = top + host.clientHeight;
  var drawn = control.getBoundingClientRect();
  var wide = Math.max(0, (FINGER - drawn.width) / 2) + VIEW_EDGE;
  var tall = Math.max(0, (FINGER - drawn.height) / 2) + VIEW_EDGE;
  var b = {left: drawn.left - wide, right: drawn.right + wide, top: drawn.top - tall,
           bottom: drawn.bottom + tall};
  if (b.right > right) host.scrollLeft += Math.min(b.right - right, b.left - left);
  else if (b.left < left) host.scrollLeft -= left - b.left;
  if (b.bottom > bottom) host.scrollTop += Math.min(b.bottom - bottom, b.top - top);
  else if (b.top < top) host.scrollTop -= top - b.top;
}

// A tap, not a drag that scrolls the page, on the whole picture magnifies
// where it landed; cancelling its end keeps it from pressing a control.
function watchTouches() {
  var host = document.getElementById('dialog-host');
  var start = null;
  host.addEventListener('touchstart', function(event) {
    dialogView.touched = true;
    var touch = event.touches[0];
    start = event.touches.length === 1 ? {x: touch.clientX, y: touch.clientY} : null;
  }, {passive: true});
  host.addEventListener('touchmove', function(event) {
    var touch = event.touches[0];
    if (start && Math.hypot(touch.clientX - start.x, touch.clientY - start.y) > 10) start = null;
  }, {passive: true});
  host.addEventListener('touchend', function(event) {
    var tap = start;
    start = null;
    if (!tap || dialogView.near || dialogView.finger <= dialogView.whole) return;
    if (!event.target.closest || !event.target.closest('.v-window')) return;
    event.preventDefault();
    showNear(true, tap.x, tap.y);
  }, {passive: false});
}

// The dialog keeps Tab among its own controls as a dialog does; F6 and
// Shift+F6 move between the page's parts, so that a keyboard reaches all.
var PAGE_PARTS = ['.toolbar', '#dialog-host, #dialog-ended', '#planner'];

function focusPart(step) {
  var parts = PAGE_PARTS.map(function(selector) { return document.querySelectorAll(selector); });
  var at = parts.findIndex(function(found) {
    return Array.prototype.some.call(found, function(part) {
      return part.contains(document.activeElement);
    });
  });
  for (var n = 1; n <= parts.length; ++n) {
    var k = ((at + step * n) % parts.length + parts.length) % parts.length;
    var target = firstFocusable(parts[k]);
    if (target) {
      target.focus();
      return;
    }
  }
}

function firstFocusable(found) {
  var selector = 'button:not([disabled]), input:not([disabled]):not([hidden]), select, textarea, a[href]';
  for (var i = 0; i < found.length; ++i) {
    var all = found[i].querySelectorAll(selector);
    for (var j = 0; j < all.length; ++j) {
      if (all[j].tabIndex >= 0 && all[j].getClientRects().length > 0) return all[j];
    }
  }
  return null;
}

// The site is kept for offline use, and named as an installable page, once
// the dialog stands, so that neither's downloads delay the first start.
function keepOffline() {
  var manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'varnoth.webmanifest';
  document.head.appendChild(manifest);
  if (!('serviceWorker' in navigator) || location.protocol !== 'http:' && location.protocol !== 'https:') return;
  navigator.serviceWorker.register('service_worker.js').catch(function() {
    // A page that cannot be kept still works online.
  });
}

// The player's files stand in for the folder: each is taken by its name,
// whatever its case; a table the player did not pick is missing.
function openPickedTables(files) {
  var picked = {};
  Array.prototype.forEach.call(files, function(file) {
    var name = file.name.toLowerCase();
    if (TABLE_NAMES.indexOf(name) >= 0) picked[name] = file;
  });
  return Promise.all(TABLE_NAMES.map(function(name) {
    if (!picked[name]) {
      putTable(name, null);
      return null;
    }
    // Only as much as the program reads of a file, so that a file picked by
    // mistake leaves the page's memory bounded.
    var limit = Module._varnoth_table_read_limit();
    return picked[name].slice(0, limit).arrayBuffer().then(function(buffer) {
      putTable(name, new Uint8Array(buffer), 'file');
    });
  })).then(startDialog);
}

pageParsed.then(function() {
  var chooser = document.getElementById('table-files');
  var choose = function() {
    chooser.value = '';
    chooser.click();
  };
  document.getElementById('open-tables').addEventListener('click', choose);
  document.getElementById('ended-open').addEventListener('click', choose);
  chooser.addEventListener('change', function() {
    if (chooser.files.length > 0) openPickedTables(chooser.files);
  });
  document.getElementById('ended-restart').addEventListener('click', startDialog);
  window.addEventListener('popstate', askFromAddress);
  window.addEventListener('resize', fitDialog);
  watchTouches();
  document.addEventListener('keydown', function(event) {
    if (event.key !== 'F6' || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    focusPart(event.shiftKey ? -1 : 1);
  });
});

// The planner, built from its markup the first time it is wanted; hidden
// until the dialog's first frame is drawn.
function plannerStands() {
  var markup = document.getElementById('planner-markup');
  if (markup) {
    markup.replaceWith(markup.content);
    Object.keys(QUESTIONS).forEach(function(name) {
      document.getElementById(QUESTIONS[name].form).addEventListener('submit', function(event) {
        event.preventDefault();
        if (Module.ready) askQuestion(name, true);
      });
    });
    document.getElementById('plan-from-dialog').addEventListener('click', function() {
      if (Module.ready) planFromDialog();
    });
  }
  return document.getElementById('planner');
}
