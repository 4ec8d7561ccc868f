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

function putTable(name, bytes) {
  var path = '/' + name;
  try { Module.FS.unlink(path); } catch (missing) { /* not there yet */ }
  if (bytes) Module.FS.writeFile(path, bytes);
  Module.tableSources[name] = bytes ? Module.tableSources[name] : null;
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
      Module.tableSources[name] = buffers[k] ? 'server' : null;
      putTable(name, buffers[k] ? new Uint8Array(buffers[k]) : null);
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

function takeAnswer(ptr) {
  var text = '';
  for (var at = ptr; Module.HEAPU8[at] !== 0; ++at) text += String.fromCharCode(Module.HEAPU8[at]);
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
var QUESTIONS = {
  plan: {
    form: 'plan-form',
    fields: ['gender', 'class', 'roll', 'statpoints', 'steps', 'every'],
    run: function(v) {
      var words = [v.gender, v['class'], v.roll, v.statpoints, v.steps];
      showAnswer(ask('varnoth_planner_plan', words, [v.every ? 1 : 0]));
      var chart = ask('varnoth_planner_chart', words);
      if (chart.kind === 'S') showChart(chart.text);
    }
  },
  rank: {
    form: 'rank-form',
    fields: ['stat', 'gender', 'from', 'to', 'statpoints'],
    run: function(v) {
      showAnswer(ask('varnoth_planner_rank', [v.stat, v.gender, v.from, v.to, v.statpoints]));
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
  var lines = answer.text.split('\n');
  var caption = document.createElement('p');
  caption.className = 'answer-caption';
  caption.textContent = lines[0];
  var table = document.createElement('table');
  table.className = 'answer-table';
  lines.slice(1).forEach(function(line, k) {
    var row = document.createElement('tr');
    line.split('\t').forEach(function(cell) {
      var item = document.createElement(k === 0 ? 'th' : 'td');
      item.textContent = cell;
      row.appendChild(item);
    });
    (k === 0 ? table.createTHead() : table.tBodies[0] || table.createTBody()).appendChild(row);
  });
  var scroll = document.createElement('div');
  scroll.className = 'answer-scroll';
  scroll.appendChild(table);
  host.appendChild(caption);
  host.appendChild(scroll);
}

// The chart is our own SVG, its table texts escaped; it is parsed as SVG,
// never as HTML, and the page's policy runs no script in it.
function showChart(svg) {
  var parsed = new DOMParser().parseFromString(svg, 'image/svg+xml');
  var root = parsed.documentElement;
  if (root.nodeName !== 'svg') return;
  document.getElementById('chart').appendChild(document.importNode(root, true));
}

function askQuestion(name, keepInAddress) {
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
  question.run(values);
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
      Module.tableSources[name] = 'file';
      putTable(name, new Uint8Array(buffer));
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
