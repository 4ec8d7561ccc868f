// The page around the dialog: puts the two tables into the program's
// working folder (from the page's own folder on the server, or from files
// the player opens) and starts the dialog on them. Nothing leaves the page.
'use strict';

var TABLE_NAMES = ['classxp.txt', 'cvalue.txt'];

var Module = {
  // Where the tables were taken from, by name: 'server', 'file' or null.
  tableSources: {},
  ready: false,
  onRuntimeInitialized: function() {
    Module.ready = true;
    putServedTables(firstTables).then(startDialog);
  },
  onDialogOpen: function() {
    document.getElementById('dialog-ended').hidden = true;
    performance.mark('dialog-ready');
  },
  onDialogEnd: function() {
    document.getElementById('dialog-ended').hidden = false;
    document.getElementById('ended-open').focus();
  }
};

function seedFromAddress() {
  var seed = new URLSearchParams(location.search).get('seed');
  return seed === null ? '' : seed;
}

// bytes null: the table is missing, whatever source says.
function putTable(name, bytes, source) {
  var path = '/' + name;
  try { Module.FS.unlink(path); } catch (missing) { /* not there yet */ }
  if (bytes) Module.FS.writeFile(path, bytes);
  Module.tableSources[name] = bytes ? source : null;
}

// The served tables, each as its bytes or null when the server has none.
function fetchServedTables() {
  return Promise.all(TABLE_NAMES.map(function(name) {
    return fetch(name, {cache: 'no-store'}).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).catch(function() { return null; });
  }));
}

function putServedTables(fetched) {
  return fetched.then(function(buffers) {
    TABLE_NAMES.forEach(function(name, k) {
      putTable(name, buffers[k] ? new Uint8Array(buffers[k]) : null, 'server');
    });
  });
}

function loadServedTables() { return putServedTables(fetchServedTables()); }

// Fetched while the program itself loads.
var firstTables = fetchServedTables();

function showTableStatus() {
  var words = TABLE_NAMES.map(function(name) {
    var source = Module.tableSources[name];
    return name + ': ' + (source === 'file' ? 'your file' : source === 'server' ? 'this site\'s' : 'missing');
  });
  document.getElementById('table-status').textContent = words.join(', ');
}

function startDialog() {
  showTableStatus();
  Module.ccall('varnoth_start', null, ['string'], [seedFromAddress()]);
  askFromAddress();
}

// The planner ------------------------------------------------------------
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

// Answers are UTF-8; a typed byte that is not stands as U+FFFD.
function takeAnswer(ptr) {
  var end = ptr;
  while (Module.HEAPU8[end] !== 0) ++end;
  var text = new TextDecoder('utf-8').decode(Module.HEAPU8.subarray(ptr, end));
  Module._free(ptr);
  return {kind: text.charAt(0), text: text.slice(1)};
}

function ask(entry, texts, numbers) {
  var pointers = texts.map(toBytes);
  try {
    return takeAnswer(Module['_' + entry].apply(null, pointers.concat(numbers || [])));
  } finally {
    pointers.forEach(function(ptr) { Module._free(ptr); });
  }
}

// Each question: its form, the fields it keeps in the address, and how it
// is asked. A further question is one more entry here and one more form.
var START_FIELDS = ['gender', 'class', 'roll', 'statpoints'];

var QUESTIONS = {
  plan: {
    form: 'plan-form',
    fields: START_FIELDS.concat(['steps', 'every']),
    run: function(v) {
      var words = [v.gender, v['class'], v.roll, v.statpoints, v.steps];
      showAnswer(ask('varnoth_planner_plan', words, [v.every ? 1 : 0]));
    }
  },
  rank: {
    form: 'rank-form',
    fields: ['stat', 'gender', 'from', 'to', 'statpoints'],
    run: function(v) {
      showAnswer(ask('varnoth_planner_rank', [v.stat, v.gender, v.from, v.to, v.statpoints]));
    }
  },
  best: {
    form: 'best-form',
    fields: START_FIELDS.concat(['question', 'goal', 'budget', 'cost', 'end']),
    run: function(v) {
      var reach = v.question === 'reach';
      showAnswer(ask('varnoth_planner_best', [v.gender, v['class'], v.roll, v.statpoints,
        reach ? '' : v.goal, reach ? v.goal : '', v.budget, v.cost, v.end]));
    }
  },
  infer: {
    form: 'infer-form',
    fields: ['gender', 'class', 'sightings', 'start'],
    run: function(v) {
      showAnswer(ask('varnoth_planner_infer', [v.gender, v['class'], v.sightings],
        [v.start ? 1 : 0]));
    }
  }
};

function formValues(question) {
  var form = document.getElementById(question.form);
  var values = {};
  question.fields.forEach(function(name) {
    var field = form.elements[name];
    values[name] = field.type === 'checkbox' ? (field.checked ? '1' : '') : field.value.trim();
  });
  return values;
}

function fillForm(question, params) {
  var form = document.getElementById(question.form);
  question.fields.forEach(function(name) {
    var field = form.elements[name];
    var value = params.get(name);
    if (value === null) return;
    if (field.type === 'checkbox') field.checked = value === '1';
    else field.value = value;
  });
}

// An answer: its lines, then after an empty line its table (headings,
// alignments, rows), then after a form feed its chart.
function showAnswer(answer) {
  var host = document.getElementById('answer');
  host.textContent = '';
  document.getElementById('chart').textContent = '';
  if (answer.kind === 'E') {
    var refusal = document.createElement('p');
    refusal.className = 'refusal';
    refusal.textContent = answer.text;
    host.appendChild(refusal);
    return;
  }
  var parts = answer.text.split('\f');
  var said = parts[0].split('\n\n');
  said[0].split('\n').forEach(function(line) {
    var item = document.createElement('p');
    item.className = 'answer-line';
    item.textContent = line;
    host.appendChild(item);
  });
  if (said[1]) host.appendChild(answerTable(said[1].split('\n')));
  if (parts[1]) showChart(parts[1]);
}

function answerTable(lines) {
  var table = document.createElement('table');
  table.className = 'answer-table';
  var rows = lines.map(function(line) { return line.split('\t'); });
  var texts = rows.splice(1, 1)[0].map(function(align) { return align === '<'; });
  rows.forEach(function(cells, k) {
    var row = document.createElement('tr');
    cells.forEach(function(cell, i) {
      var item = document.createElement(k === 0 ? 'th' : 'td');
      item.textContent = cell;
      if (texts[i]) item.className = 'text';
      row.appendChild(item);
    });
    (k === 0 ? table.createTHead() : table.tBodies[0] || table.createTBody()).appendChild(row);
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

function askQuestion(name, keepInAddress) {
  if (asking) return;
  var question = QUESTIONS[name];
  var values = formValues(question);
  if (keepInAddress) {
    var params = new URLSearchParams();
    var seed = new URLSearchParams(location.search).get('seed');
    if (seed !== null) params.set('seed', seed);
    params.set('ask', name);
    question.fields.forEach(function(field) {
      if (values[field] !== '') params.set(field, values[field]);
    });
    history.replaceState(null, '', '?' + params.toString());
  }
  asking = true;
  var host = document.getElementById('answer');
  host.dataset.asking = name;
  host.textContent = '';
  document.getElementById('chart').textContent = '';
  var busy = document.createElement('p');
  busy.className = 'answer-busy';
  busy.textContent = 'Working\u2026';
  host.appendChild(busy);
  // A search may hold the page for a while: the note is drawn first.
  requestAnimationFrame(function() {
    setTimeout(function() {
      try {
        question.run(values);
      } finally {
        asking = false;
        delete host.dataset.asking;
      }
    }, 0);
  });
}

function askFromAddress() {
  var params = new URLSearchParams(location.search);
  var name = params.get('ask');
  if (!Object.prototype.hasOwnProperty.call(QUESTIONS, name)) return;
  fillForm(QUESTIONS[name], params);
  askQuestion(name, false);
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

document.addEventListener('DOMContentLoaded', function() {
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
  document.getElementById('ended-restart').addEventListener('click', function() {
    loadServedTables().then(startDialog);
  });
  Object.keys(QUESTIONS).forEach(function(name) {
    document.getElementById(QUESTIONS[name].form).addEventListener('submit', function(event) {
      event.preventDefault();
      if (Module.ready) askQuestion(name, true);
    });
  });
});
