// The page's side of the web dialog: makes the dialog's elements where the
// layout says, keeps the state a window keeps (texts, list entries and
// selections, enabled states), and reports the user's events to the dialog
// as USER32 would. Texts cross as bytes; one byte is one character of the
// same number, and a character above 255 becomes "?" as in a single-byte
// code page.
var VarnothDialogPage = {
  $VARNOTH_DIALOG__deps: ['malloc'],
  $VARNOTH_DIALOG: {
    KIND_LABEL: 0,
    KIND_GROUP_BOX: 1,
    KIND_EDIT: 2,
    KIND_LIST: 3,
    KIND_BUTTON: 4,
    EN_CHANGE: 0x300,
    CBN_SELCHANGE: 1,
    CBN_EDITCHANGE: 5,
    BN_CLICKED: 0,
    ID_OK: 1,
    ID_CANCEL: 2,
    ID_EXIT: 1018,
    // A user can put at most this many characters into an edit field.
    FIELD_LIMIT: 32767,
    FONT: '11px "DejaVu Sans", Verdana, sans-serif',
    // A dropped list's row, in whole pixels, so that whole rows fill it;
    // the page may ask for taller rows (--v-finger) where a finger taps.
    ROW_HEIGHT: 14,
    // A wheel notch is 120 units, and scrolls three rows, as on the desktop.
    WHEEL_NOTCH: 120,
    WHEEL_ROWS: 3,

    host: null,  // the element the page gives the dialog
    frame: null,
    client: null,
    controls: {},  // by id: {kind, element, input, entries, selected, ...}
    focusOrder: [],  // in template order, every control that can take the focus: {element, stop}
    messages: [],  // every message box shown, oldest first
    openList: null,

    bytes: function(ptr, length) {
      var text = '';
      for (var i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[ptr + i]);
      return text;
    },
    // A zero-ended copy on the heap, for the dialog to free.
    toHeap: function(text) {
      var ptr = _malloc(text.length + 1);
      for (var i = 0; i < text.length; ++i) {
        var code = text.charCodeAt(i);
        HEAPU8[ptr + i] = code > 255 || code === 0 ? 63 : code;
      }
      HEAPU8[ptr + text.length] = 0;
      return ptr;
    },
    command: function(id, code) { Module['_varnoth_dialog_command'](id, code); },
    visible: function(element) {
      return !element.hidden && element.getClientRects().length > 0;
    },
    usable: function(element) {
      return !element.disabled && VARNOTH_DIALOG.visible(element) && !VARNOTH_DIALOG.frame.inert;
    },
    // The font's measures, taken once: the font never changes, and each
    // taking forces the page's layout before the dialog has its first frame.
    metrics: null,
    measure: function() {
      if (!VARNOTH_DIALOG.metrics) VARNOTH_DIALOG.metrics = VARNOTH_DIALOG.measureFont();
      return VARNOTH_DIALOG.metrics;
    },
    // One probe for both: a canvas to measure with would cost its own setup
    // before the first frame, and the probe's layout gives the same widths.
    measureFont: function() {
      var probe = document.createElement('span');
      probe.style.font = VARNOTH_DIALOG.FONT;
      probe.style.position = 'absolute';
      probe.style.visibility = 'hidden';
      probe.style.whiteSpace = 'pre';
      probe.textContent = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
      document.body.appendChild(probe);
      var box = probe.getBoundingClientRect();
      probe.remove();
      return {alphabet: Math.round(box.width), height: Math.round(box.height)};
    },
    place: function(element, x, y, width, height) {
      element.style.left = x + 'px';
      element.style.top = y + 'px';
      element.style.width = width + 'px';
      element.style.height = height + 'px';
    },
    // "E&xit": the x underlined; "&&" stands for one "&".
    caption: function(element, text) {
      var parts = text.split('&&');
      parts.forEach(function(part, k) {
        if (k > 0) element.appendChild(document.createTextNode('&'));
        var at = part.indexOf('&');
        if (at < 0 || at + 1 >= part.length) {
          element.appendChild(document.createTextNode(part.replace('&', '')));
          return;
        }
        element.appendChild(document.createTextNode(part.slice(0, at)));
        var key = document.createElement('u');
        key.textContent = part.charAt(at + 1);
        element.appendChild(key);
        element.appendChild(document.createTextNode(part.slice(at + 2)));
      });
    },
    // A long Note is laid out a boxful at first, and whole once the dialog's
    // first frame is drawn: the lines below its box are most of the dialog's
    // text to lay out, and no frame shows them before a scroll. Blank lines
    // (and the widest of the lines) stand in for them, so that its scroll
    // bars are already what they will be; whatever reads or works the Note
    // takes it whole first.
    showNote: function(control, text) {
      var D = VARNOTH_DIALOG;
      var lines = text.split(/\r?\n/);
      var rows = Math.ceil(control.height / D.measure().height) + 1;
      control.wholeText = null;
      if (lines.length > rows) {
        var widest = rows;
        for (var k = rows; k < lines.length; ++k) {
          if (lines[k].length > lines[widest].length) widest = k;
        }
        control.wholeText = text;
        text = lines.map(function(line, k) { return k < rows || k === widest ? line : ''; })
            .join('\n');
        requestAnimationFrame(function() {
          setTimeout(function() { D.wholeNote(control); }, 0);
        });
      }
      control.input.value = text;
      // A Note that is drawn starts again at its top; one that is still
      // being built has never been scrolled, and asking it would lay the
      // page out once more before the dialog stands.
      if (!D.frame.hidden) control.input.scrollTop = 0;
    },
    wholeNote: function(control) {
      if (control.wholeText === null) return;
      var top = control.input.scrollTop;
      control.input.value = control.wholeText;
      control.input.scrollTop = top;
      control.wholeText = null;
    },
    refuses: function(control, text) {
      return control.digitsOnly && text !== null && text !== undefined && /[^0-9]/.test(text);
    },
    makeEdit: function(id, flags) {
      var D = VARNOTH_DIALOG;
      var multiLine = (flags & 4) !== 0;
      var element = document.createElement(multiLine ? 'textarea' : 'input');
      if (!multiLine) element.type = 'text';
      if (multiLine) element.wrap = 'off';
      element.className = multiLine ? 'v-note' : 'v-edit';
      element.maxLength = D.FIELD_LIMIT;
      element.spellcheck = false;
      element.autocomplete = 'off';
      element.setAttribute('autocorrect', 'off');
      element.setAttribute('autocapitalize', 'off');
      var control = {kind: D.KIND_EDIT, element: element, input: element,
                     digitsOnly: (flags & 2) !== 0, multiLine: multiLine, wholeText: null};
      if (multiLine) {
        ['focus', 'pointerdown', 'wheel'].forEach(function(type) {
          element.addEventListener(type, function() { D.wholeNote(control); });
        });
      }
      // A digits-only field refuses an edit that would bring in anything
      // but digits, typed, pasted or dropped, as ES_NUMBER does.
      element.addEventListener('beforeinput', function(event) {
        var text = event.data;
        if ((text === null || text === undefined) && event.dataTransfer) {
          text = event.dataTransfer.getData('text/plain');
        }
        if (D.refuses(control, text)) event.preventDefault();
      });
      if (!multiLine) {
        element.addEventListener('input', function() { D.command(id, D.EN_CHANGE); });
      }
      return control;
    },
    makeList: function(id, dropHeight) {
      var D = VARNOTH_DIALOG;
      var element = document.createElement('div');
      element.className = 'v-list';
      var input = document.createElement('input');
      input.type = 'text';
      input.className = 'v-list-edit';
      input.maxLength = D.FIELD_LIMIT;
      input.spellcheck = false;
      input.autocomplete = 'off';
      var arrow = document.createElement('button');
      arrow.type = 'button';
      arrow.className = 'v-list-arrow';
      arrow.tabIndex = -1;
      arrow.setAttribute('aria-label', 'Open the list');
      var drop = document.createElement('div');
      drop.className = 'v-list-drop';
      drop.setAttribute('role', 'listbox');
      drop.style.overflowX = 'hidden';
      drop.hidden = true;
      element.appendChild(input);
      element.appendChild(arrow);
      element.appendChild(drop);
      var control = {kind: D.KIND_LIST, element: element, input: input, arrow: arrow, drop: drop,
                     entries: [], selected: -1, current: -1, highlighted: -1, id: id,
                     dropHeight: dropHeight,
                     top: 0, rows: 1, row: D.ROW_HEIGHT, wheel: 0};
      arrow.addEventListener('mousedown', function(event) {
        event.preventDefault();
        if (input.disabled) return;
        // The field takes the focus where it is: a view that panned to show
        // it would move the arrow from under the finger that pressed it.
        input.focus({preventScroll: true});
        if (D.openList === control) {
          D.closeList();
        } else {
          D.openDrop(control);
        }
      });
      input.addEventListener('input', function() {
        // A change of the edit part's text clears the list's selection, and
        // leads Up and Down to the first entry the text begins, if any.
        control.selected = -1;
        var led = D.entryStartingWith(control.entries, D.fromPage(input.value));
        if (led >= 0) control.current = led;
        D.command(id, D.CBN_EDITCHANGE);
      });
      input.addEventListener('keydown', function(event) { D.listKey(control, event); });
      input.addEventListener('blur', function() {
        if (D.openList === control) D.closeList();
      });
      drop.addEventListener('mousedown', function(event) {
        event.preventDefault();
        // A press on the scroll bar's arrows is one row, as USER32 scrolls a
        // list by a line, taken at the press. The browser animates its own
        // scroll of the arrow over several frames, and how far it got by
        // any scroll event depends on how busy the machine is, so the list
        // keeps the row it was given. Elsewhere on the bar the player drags
        // it, and the list follows the bar by rows until the button is let go.
        if (event.target === drop && event.offsetX >= drop.clientWidth) {
          var arrow = drop.offsetWidth - drop.clientWidth;
          if (event.offsetY < arrow) D.scrollTo(control, control.top - 1);
          else if (event.offsetY >= drop.offsetHeight - arrow) D.scrollTo(control, control.top + 1);
          else D.followBar(control, 'mouseup');
        }
        var entry = event.target.closest('.v-list-entry');
        if (entry) D.pickEntry(control, Number(entry.dataset.index));
      });
      drop.addEventListener('wheel', function(event) {
        event.preventDefault();
        var units = event.deltaY;
        if (event.deltaMode === 1) units *= D.WHEEL_NOTCH / D.WHEEL_ROWS;
        if (event.deltaMode === 2) units *= control.rows * D.WHEEL_NOTCH / D.WHEEL_ROWS;
        // Small steps (a touchpad's) add up to a row rather than being lost.
        control.wheel += units;
        var rows = Math.trunc(control.wheel * D.WHEEL_ROWS / D.WHEEL_NOTCH);
        control.wheel -= rows * D.WHEEL_NOTCH / D.WHEEL_ROWS;
        if (rows !== 0) D.scrollTo(control, control.top + rows);
      }, {passive: false});
      drop.addEventListener('touchstart', function() { D.followBar(control, 'touchend'); },
                            {passive: true});
      drop.addEventListener('scroll', function() {
        // Only a dragged bar or finger moves the list by pixels; any other
        // scroll (the browser's animation of an arrow, the echo of the list
        // put on its row) leaves it on the row it was given.
        if (!control.following) {
          var pixels = control.top * control.row;
          if (drop.scrollTop !== pixels) drop.scrollTop = pixels;
          return;
        }
        var at = drop.scrollTop / control.row;
        var top = at > control.top ? Math.ceil(at - 0.01) : Math.floor(at + 0.01);
        D.scrollTo(control, top);
      });
      return control;
    },
    // The first entry that begins with text, ignoring ASCII case; -1 for none.
    entryStartingWith: function(entries, text) {
      var lower = function(t) { return t.replace(/[A-Z]/g, function(c) { return c.toLowerCase(); }); };
      if (!text) return -1;
      var wanted = lower(text);
      for (var k = 0; k < entries.length; ++k) {
        if (lower(entries[k].slice(0, wanted.length)) === wanted) return k;
      }
      return -1;
    },
    showEntry: function(control) {
      control.input.value = control.selected >= 0 ? control.entries[control.selected] : '';
    },
    // The dropped list holds a whole number of rows, as many as the layout
    // has room for or as there are entries, and is as wide as its widest
    // entry needs; a scroll bar only when not every entry fits.
    renderDrop: function(control) {
      var D = VARNOTH_DIALOG;
      var drop = control.drop;
      var asked = parseInt(getComputedStyle(drop).getPropertyValue('--v-finger'), 10);
      var row = asked > D.ROW_HEIGHT ? asked : D.ROW_HEIGHT;
      control.row = row;
      drop.textContent = '';
      var canvas = document.createElement('canvas').getContext('2d');
      canvas.font = D.FONT;
      var widest = 0;
      control.entries.forEach(function(text, k) {
        var entry = document.createElement('div');
        entry.className = 'v-list-entry';
        entry.setAttribute('role', 'option');
        entry.dataset.index = String(k);
        entry.textContent = text;
        entry.style.height = row + 'px';
        entry.style.lineHeight = row + 'px';
        entry.style.overflow = 'hidden';
        if (k === control.highlighted) entry.classList.add('v-highlight');
        drop.appendChild(entry);
        widest = Math.max(widest, canvas.measureText(text).width);
      });
      var border = 2;
      var count = control.entries.length;
      var room = Math.max(1, Math.floor((control.dropHeight - border) / row));
      control.rows = Math.max(1, Math.min(count, room));
      drop.style.height = control.rows * row + border + 'px';
      var scrolls = count > control.rows;
      drop.style.overflowY = scrolls ? 'scroll' : 'hidden';
      drop.style.right = 'auto';
      drop.style.width = control.element.offsetWidth + 'px';
      var bar = scrolls ? drop.offsetWidth - drop.clientWidth - border : 0;
      // The entry's padding either side, and a pixel for rounding.
      var needed = Math.ceil(widest) + 4 + 1 + border + bar;
      drop.style.width = Math.max(control.element.offsetWidth, needed) + 'px';
      D.scrollTo(control, control.top);
    },
    // The list follows its scroll bar (or a finger) by rows until the press
    // ends with the event `end` anywhere on the page; then it stays on the
    // row it reached.
    followBar: function(control, end) {
      control.following = true;
      document.addEventListener(end, function() { control.following = false; }, {once: true});
    },
    // Scrolls the dropped list so that entry `top` is its first row, as far
    // as the entries allow.
    scrollTo: function(control, top) {
      var last = Math.max(0, control.entries.length - control.rows);
      control.top = Math.min(Math.max(top, 0), last);
      var pixels = control.top * control.row;
      if (control.drop.scrollTop !== pixels) control.drop.scrollTop = pixels;
    },
    // The least scrolling that brings entry `index` wholly into view.
    scrollToShow: function(control, index) {
      var D = VARNOTH_DIALOG;
      if (index < control.top) D.scrollTo(control, index);
      else if (index >= control.top + control.rows) D.scrollTo(control, index - control.rows + 1);
    },
    highlight: function(control, index) {
      var D = VARNOTH_DIALOG;
      var before = control.drop.children[control.highlighted];
      if (before) before.classList.remove('v-highlight');
      control.highlighted = index;
      var now = control.drop.children[index];
      if (now) now.classList.add('v-highlight');
      D.scrollToShow(control, index);
    },
    openDrop: function(control) {
      var D = VARNOTH_DIALOG;
      D.closeList();
      D.openList = control;
      control.highlighted = control.selected;
      control.wheel = 0;
      // The selected entry comes first, where the entries allow it.
      control.top = Math.max(control.selected, 0);
      control.drop.hidden = false;
      control.element.classList.add('v-open');
      D.renderDrop(control);
    },
    closeList: function() {
      var control = VARNOTH_DIALOG.openList;
      if (!control) return;
      VARNOTH_DIALOG.openList = null;
      control.drop.hidden = true;
      control.drop.textContent = '';
      control.element.classList.remove('v-open');
    },
    pickEntry: function(control, index) {
      var D = VARNOTH_DIALOG;
      D.closeList();
      if (control.input.disabled || index < 0 || index >= control.entries.length) return;
      control.selected = index;
      control.current = index;
      D.showEntry(control);
      control.input.select();
      D.command(control.id, D.CBN_SELCHANGE);
    },
    listKey: function(control, event) {
      var D = VARNOTH_DIALOG;
      var open = D.openList === control;
      var step = event.key === 'ArrowDown' ? 1 : event.key === 'ArrowUp' ? -1 : 0;
      var page = {PageDown: 1, PageUp: -1}[event.key] || 0;
      var end = {End: 1, Home: -1}[event.key] || 0;
      if ((event.key === 'F4' || (event.altKey && step !== 0)) && !event.ctrlKey) {
        event.preventDefault();
        if (open) D.closeList(); else D.openDrop(control);
      } else if (open && (step !== 0 || page !== 0 || end !== 0)) {
        event.preventDefault();
        var last = control.entries.length - 1;
        var next = control.highlighted + step + page * Math.max(1, control.rows - 1);
        if (end !== 0) next = end > 0 ? last : 0;
        D.highlight(control, Math.min(Math.max(next, 0), last));
      } else if (step !== 0) {
        // Up and Down on a closed list pick the entry before or after the
        // selected one, staying at the ends; with none selected, the current
        // entry (the last selected, or where typing led since; else the first).
        // A pick also where the selection stays, as USER32 notifies then too.
        event.preventDefault();
        var last = control.entries.length - 1;
        var at = control.selected < 0 ? control.current : control.selected + step;
        if (last >= 0) D.pickEntry(control, Math.min(Math.max(at, 0), last));
      } else if (open && (event.key === 'Enter' || event.key === 'Escape')) {
        // The key ends the drop-down and goes no further.
        event.preventDefault();
        event.stopPropagation();
        if (event.key === 'Enter' && control.highlighted >= 0) {
          D.pickEntry(control, control.highlighted);
        } else {
          D.closeList();
        }
      }
    },
    makeButton: function(id, text, flags) {
      var D = VARNOTH_DIALOG;
      var element = document.createElement('button');
      element.type = 'button';
      element.className = 'v-button';
      D.caption(element, text);
      if ((flags & 8) !== 0) element.hidden = true;
      element.addEventListener('click', function() {
        if (D.usable(element)) D.command(id, D.BN_CLICKED);
      });
      return {kind: D.KIND_BUTTON, element: element, input: element,
              hiddenByLayout: (flags & 8) !== 0};
    },
    // From the focused control along the template order to the next tab
    // stop that can take the focus; a control that is no tab stop (a field
    // reached with the mouse) counts from its own place.
    focusStep: function(step) {
      var D = VARNOTH_DIALOG;
      var order = D.focusOrder;
      var at = -1;
      order.forEach(function(entry, k) {
        if (entry.element === document.activeElement) at = k;
      });
      if (at < 0) at = step > 0 ? order.length - 1 : 0;
      for (var n = 1; n <= order.length; ++n) {
        var entry = order[((at + step * n) % order.length + order.length) % order.length];
        if (entry.stop && D.usable(entry.element)) {
          entry.element.focus();
          if (entry.element.select) entry.element.select();
          return;
        }
      }
    },
    // Keys as the dialog manager takes them: Tab along the tab stops, Alt+X
    // presses Exit, Enter is IDOK unless a button has the focus, Esc is
    // IDCANCEL; none of them ends the dialog by itself.
    onKey: function(event) {
      var D = VARNOTH_DIALOG;
      if (!D.frame || D.frame.hidden || D.frame.inert || event.defaultPrevented) return;
      var inside = D.frame.contains(event.target) || event.target === document.body;
      if (!inside) return;
      var plain = !event.ctrlKey && !event.altKey && !event.metaKey;
      if (event.key === 'Tab' && plain) {
        event.preventDefault();
        D.focusStep(event.shiftKey ? -1 : 1);
      } else if (event.altKey && !event.ctrlKey && (event.key === 'x' || event.key === 'X')) {
        event.preventDefault();
        var exit = D.controls[D.ID_EXIT];
        if (exit && D.usable(exit.element)) {
          exit.element.focus();
          D.command(D.ID_EXIT, D.BN_CLICKED);
        }
      } else if (event.key === 'Enter' && plain) {
        var focused = document.activeElement;
        if (focused && focused.classList.contains('v-button')) return;  // the button's own click
        event.preventDefault();
        D.command(D.ID_OK, 0);
      } else if (event.key === 'Enter' && event.ctrlKey && !event.altKey &&
                 document.activeElement.tagName === 'TEXTAREA') {
        // The Note takes no Enter of its own; Ctrl+Enter starts a new line.
        event.preventDefault();
        var note = document.activeElement;
        note.setRangeText('\n', note.selectionStart, note.selectionEnd, 'end');
      } else if (event.key === 'Escape' && plain) {
        event.preventDefault();
        D.command(D.ID_CANCEL, 0);
      }
    },
    onDocumentDown: function(event) {
      var D = VARNOTH_DIALOG;
      if (D.openList && !D.openList.element.contains(event.target)) D.closeList();
    },
    snapshot: function() {
      var D = VARNOTH_DIALOG;
      var shot = {ended: Module['_varnoth_dialog_ended']() !== 0, result: null,
                  messages: D.messages.slice(), fields: {}, note: '', lists: {}, enabled: {}};
      if (shot.ended) shot.result = Module['_varnoth_dialog_result']();
      Object.keys(D.controls).forEach(function(key) {
        var control = D.controls[key];
        if (control.kind === D.KIND_EDIT && control.multiLine) {
          D.wholeNote(control);
          shot.note = D.fromPage(control.element.value).replace(/\r?\n/g, '\r\n');
        } else if (control.kind === D.KIND_EDIT) {
          shot.fields[key] = D.fromPage(control.element.value);
        } else if (control.kind === D.KIND_LIST) {
          shot.lists[key] = {entries: control.entries.slice(), selected: control.selected};
          shot.enabled[key] = !control.input.disabled;
        } else if (control.kind === D.KIND_BUTTON && !control.hiddenByLayout) {
          // The buttons a user can see; the hidden Preview is never one.
          shot.enabled[key] = !control.element.disabled;
        }
      });
      return shot;
    },
    // What a single-byte dialog makes of what the page holds.
    fromPage: function(text) {
      return text.replace(/[^\u0000-\u00ff]/g, '?');
    }
  },

  varnoth_page_begin: function(caption, width, height) {
    var D = VARNOTH_DIALOG;
    D.host = document.getElementById('dialog-host');
    D.host.textContent = '';
    D.controls = {};
    D.focusOrder = [];
    D.messages = [];
    D.openList = null;
    if (!D.listening) {
      D.listening = true;
      document.addEventListener('keydown', D.onKey);
      document.addEventListener('mousedown', D.onDocumentDown, true);
    }
    var frame = document.createElement('section');
    frame.className = 'v-window';
    frame.setAttribute('aria-label', UTF8ToString(caption));
    var bar = document.createElement('div');
    bar.className = 'v-title';
    var title = document.createElement('span');
    title.textContent = UTF8ToString(caption);
    var close = document.createElement('button');
    close.type = 'button';
    close.className = 'v-close';
    close.id = 'dialog-close';
    close.tabIndex = -1;
    close.title = 'Close';
    close.setAttribute('aria-label', 'Close');
    close.textContent = '\u00d7';
    close.addEventListener('click', function() {
      if (!D.frame.inert) Module['_varnoth_dialog_close']();
    });
    bar.appendChild(title);
    bar.appendChild(close);
    var client = document.createElement('div');
    client.className = 'v-client';
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    client.style.font = D.FONT;
    frame.appendChild(bar);
    frame.appendChild(client);
    frame.hidden = true;
    D.host.appendChild(frame);
    D.frame = frame;
    D.client = client;
    Module['dialogSnapshot'] = D.snapshot;
  },

  varnoth_page_font_alphabet_width: function() { return VARNOTH_DIALOG.measure().alphabet; },

  varnoth_page_font_height: function() { return VARNOTH_DIALOG.measure().height; },

  varnoth_page_add_control: function(id, kind, text, x, y, width, height, dropHeight, flags) {
    var D = VARNOTH_DIALOG;
    var caption = UTF8ToString(text);
    var control;
    if (kind === D.KIND_EDIT) {
      control = D.makeEdit(id, flags);
    } else if (kind === D.KIND_LIST) {
      control = D.makeList(id, dropHeight);
    } else if (kind === D.KIND_BUTTON) {
      control = D.makeButton(id, caption, flags);
    } else {
      var element = document.createElement(kind === D.KIND_GROUP_BOX ? 'fieldset' : 'div');
      if (kind === D.KIND_GROUP_BOX) {
        element.className = 'v-group';
        var legend = document.createElement('legend');
        legend.textContent = caption;
        element.appendChild(legend);
      } else {
        element.className = 'v-label';
        D.caption(element, caption);
      }
      control = {kind: kind, element: element, input: null};
    }
    D.place(control.element, x, y, width, height);
    control.height = height;
    if (id >= 0) {
      control.element.dataset.id = String(id);
      if (control.input) control.input.id = 'c' + id;
      D.controls[id] = control;
    }
    if (control.input) {
      // Only the dialog's own Tab moves between the tab stops; the others
      // are reached with the mouse.
      control.input.tabIndex = (flags & 1) !== 0 ? 0 : -1;
      D.focusOrder.push({element: control.input, stop: (flags & 1) !== 0});
    }
    D.client.appendChild(control.element);
  },

  varnoth_page_finish: function() {
    var D = VARNOTH_DIALOG;
    D.frame.hidden = false;
    var first = D.focusOrder.find(function(entry) {
      return entry.stop && D.usable(entry.element);
    });
    if (first) first.element.focus();
    document.body.dataset.dialog = 'open';
    if (Module['onDialogOpen']) Module['onDialogOpen']();
  },

  varnoth_page_set_text: function(id, ptr, length) {
    var D = VARNOTH_DIALOG;
    var control = D.controls[id];
    if (control.multiLine) D.showNote(control, D.bytes(ptr, length));
    else control.input.value = D.bytes(ptr, length);
  },

  varnoth_page_text: function(id) {
    var D = VARNOTH_DIALOG;
    var control = D.controls[id];
    if (control.multiLine) D.wholeNote(control);
    return D.toHeap(control.input.value);
  },

  varnoth_page_list_append: function(id, ptr, length) {
    var D = VARNOTH_DIALOG;
    var control = D.controls[id];
    control.entries.push(D.bytes(ptr, length));
    if (D.openList === control) D.renderDrop(control);
  },

  varnoth_page_list_empty: function(id) {
    var D = VARNOTH_DIALOG;
    var control = D.controls[id];
    if (D.openList === control) D.closeList();
    control.entries = [];
    control.selected = -1;
    control.current = -1;
    D.showEntry(control);
  },

  varnoth_page_list_select: function(id, index) {
    var D = VARNOTH_DIALOG;
    var control = D.controls[id];
    control.selected = index >= 0 && index < control.entries.length ? index : -1;
    // Clearing the selection leaves the current entry where it was.
    if (control.selected >= 0) control.current = control.selected;
    D.showEntry(control);
  },

  varnoth_page_list_selected: function(id) { return VARNOTH_DIALOG.controls[id].selected; },

  varnoth_page_list_entry: function(id, index) {
    var control = VARNOTH_DIALOG.controls[id];
    if (index < 0 || index >= control.entries.length) return 0;
    return VARNOTH_DIALOG.toHeap(control.entries[index]);
  },

  varnoth_page_enable: function(id, on) {
    var D = VARNOTH_DIALOG;
    var control = D.controls[id];
    if (!control) return;
    if (control.kind === D.KIND_LIST) {
      if (!on && D.openList === control) D.closeList();
      control.input.disabled = !on;
      control.arrow.disabled = !on;
    } else if (control.input) {
      control.input.disabled = !on;
    }
    control.element.classList.toggle('v-disabled', !on);
  },

  varnoth_page_show_message: function(textPtr, textLength, captionPtr, captionLength) {
    var D = VARNOTH_DIALOG;
    var text = D.bytes(textPtr, textLength);
    var caption = D.bytes(captionPtr, captionLength);
    D.messages.push({caption: caption, text: text});
    D.closeList();
    var previousFocus = document.activeElement;
    var page = document.getElementById('page');
    var backdrop = document.createElement('div');
    backdrop.className = 'v-backdrop';
    var box = document.createElement('div');
    box.className = 'v-msgbox';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    box.id = 'message-box';
    var bar = document.createElement('div');
    bar.className = 'v-title';
    bar.textContent = caption;
    var body = document.createElement('div');
    body.className = 'v-msgbody';
    var icon = document.createElement('div');
    icon.className = 'v-warning';
    icon.setAttribute('aria-hidden', 'true');
    var words = document.createElement('p');
    words.className = 'v-msgtext';
    words.textContent = text;
    var ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'v-ok';
    ok.id = 'message-ok';
    ok.textContent = 'OK';
    body.appendChild(icon);
    body.appendChild(words);
    box.appendChild(bar);
    box.appendChild(body);
    box.appendChild(ok);
    backdrop.appendChild(box);
    // Modal: nothing else on the page takes input until OK.
    if (page) page.inert = true;
    D.frame.inert = true;
    document.body.appendChild(backdrop);
    var dismiss = function() {
      backdrop.remove();
      if (page) page.inert = false;
      D.frame.inert = false;
      if (previousFocus && previousFocus.focus) previousFocus.focus();
      Module['_varnoth_dialog_message_dismissed']();
    };
    ok.addEventListener('click', dismiss);
    box.addEventListener('keydown', function(event) {
      event.stopPropagation();
      if (event.key === 'Escape' || event.key === 'Enter') {
        event.preventDefault();
        dismiss();
      } else if (event.key === 'Tab') {
        event.preventDefault();
      }
    });
    ok.focus();
  },

  varnoth_page_end: function(result) {
    var D = VARNOTH_DIALOG;
    D.closeList();
    D.frame.hidden = true;
    document.body.dataset.dialog = 'ended';
    if (Module['onDialogEnd']) Module['onDialogEnd'](result);
  }
};

// Every page function works on the dialog's state: one dependency for all.
autoAddDeps(VarnothDialogPage, '$VARNOTH_DIALOG');
mergeInto(LibraryManager.library, VarnothDialogPage);
