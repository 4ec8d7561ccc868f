// The page around the dialog: puts the two tables into the program's
// working folder (from the page's own folder on the server, or from files
// the player opens) and starts the dialog on them. Nothing leaves the page.
'use strict';

var TABLE_NAMES = ['classxp.txt', 'cvalue.txt'];

var Module = {
  // Where the tables were taken from, by name: 'server', 'file' or null.
  tableSources: {},
  onRuntimeInitialized: function() {
    loadServedTables().then(startDialog);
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

function loadServedTables() {
  return Promise.all(TABLE_NAMES.map(function(name) {
    return fetch(name, {cache: 'no-store'}).then(function(response) {
      if (!response.ok) return null;
      return response.arrayBuffer();
    }).catch(function() { return null; }).then(function(buffer) {
      Module.tableSources[name] = buffer ? 'server' : null;
      putTable(name, buffer ? new Uint8Array(buffer) : null);
    });
  }));
}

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
    return picked[name].arrayBuffer().then(function(buffer) {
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
});
