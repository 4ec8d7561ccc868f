#!/usr/bin/python3
"""The one page on a phone (390x844, touch) and on a desktop (1280x1000) in
headless Chromium: a whole dialog session and a planner question worked by
taps, and at each size a screenshot with what it shows checked: nothing to
pan sideways, every control inside the viewport, and on the phone every
target tall enough for a finger: the planner's as they are, the dialog's
magnified by a tap on its picture. Screenshots go to SHOTS.

usage: phone_desktop.py WEB_BUILD_DIR TABLES_DIR SHOTS_DIR"""

import os
import struct
import sys

WEB_DIR, TABLES, SHOTS = sys.argv[1:4]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session  # noqa: E402
from web_checks import Page, check, verdict  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

SITE = os.path.join(WEB_DIR, 'site')
FINGER = 44

# Every control of the page a user can reach, with its box in CSS pixels.
CONTROLS = """
var found = [];
document.querySelectorAll('button, input, select, textarea, a[href]').forEach(function(e) {
  if (e.type === 'file' || e.hidden || e.closest('[hidden]')) return;
  var box = e.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) return;
  var where = e.closest('#planner') ? 'planner' : e.closest('.v-window') ? 'dialog' : 'page';
  var target = e.type === 'checkbox' ? e.closest('label').getBoundingClientRect() : box;
  found.push({name: e.id || e.name || e.textContent.trim().slice(0, 20), where: where,
              left: box.left + scrollX, right: box.right + scrollX, height: target.height});
});
return found;
"""

SCROLL = """
var root = document.scrollingElement;
var wide = [];
document.querySelectorAll('#answer *, #chart *').forEach(function(e) {
  // A part hidden but for a screen reader (one pixel) is not seen to scroll.
  if (e.clientWidth > 1 && e.scrollWidth > e.clientWidth + 1 &&
      getComputedStyle(e).overflowX !== 'visible') wide.push(e.className || e.tagName);
});
return {page: root.scrollWidth, view: root.clientWidth, inner: innerWidth, wide: wide};
"""


def png_size(path):
    with open(path, 'rb') as shot:
        head = shot.read(24)
    return struct.unpack('>II', head[16:24])


def look(page, size, name, phone):
    """What the screenshot at this size shows, checked on the page itself."""
    width, height = size
    shot = page.shot(name)
    check(png_size(shot) == (width, height), '%s: the screenshot is the viewport, %dx%d: %s' %
          (name, width, height, png_size(shot)))
    scroll = page.script(SCROLL)
    check(scroll['page'] <= scroll['view'] and scroll['inner'] == width,
          '%s: nothing to pan sideways: %s' % (name, scroll))
    check(not scroll['wide'], '%s: no answer or chart scrolls sideways: %s' % (name, scroll['wide']))
    controls = page.script(CONTROLS)
    # Magnified, the dialog shows a part of itself in a view that pans: the
    # view is inside the viewport, and the controls outside the page's.
    near = page.script("var h = document.getElementById('dialog-host');"
                       "var b = h.getBoundingClientRect();"
                       "return h.classList.contains('v-near') && [b.left, b.right];")
    if near:
        check(near[0] >= 0 and near[1] <= width + 0.5, '%s: the magnified view inside the viewport: %s' %
              (name, near))
    outside = [c['name'] for c in controls if (c['left'] < 0 or c['right'] > width + 0.5) and
               not (near and c['where'] == 'dialog')]
    check(not outside, '%s: every control inside the viewport: %s' % (name, outside))
    if phone:
        small = ['%s %.0f' % (c['name'], c['height']) for c in controls
                 if c['where'] != 'dialog' and c['height'] < FINGER - 0.5]
        check(not small, '%s: every planner and page target at least %d px tall: %s' %
              (name, FINGER, small))
    return controls


def touch_at(page, x, y):
    """A finger's tap at a point of the viewport, as touch events."""
    point = [{'x': x, 'y': y}]
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def tap(page, element):
    """A finger's tap in the middle of the element."""
    box = page.script('var b = arguments[0].getBoundingClientRect();'
                      'return [b.left + b.width / 2, b.top + b.height / 2];', element)
    touch_at(page, box[0], box[1])


# Where a finger can tap a dialog control: its box as far as the dialog's
# view shows it, and what a touch at that part's centre reaches.
TARGET = """
var e = arguments[0];
var b = e.getBoundingClientRect();
var v = document.getElementById('dialog-host').getBoundingClientRect();
var left = Math.max(b.left, v.left, 0), right = Math.min(b.right, v.right, innerWidth);
var top = Math.max(b.top, v.top, 0), bottom = Math.min(b.bottom, v.bottom, innerHeight);
var x = (left + right) / 2, y = (top + bottom) / 2;
var hit = right > left && bottom > top ? document.elementFromPoint(x, y) : null;
return {x: x, y: y, width: Math.max(0, right - left), height: Math.max(0, bottom - top),
        hit: hit === e || (hit !== null && e.contains(hit)),
        near: document.getElementById('dialog-host').classList.contains('v-near')};
"""


def target(page, element):
    return page.script(TARGET, element)


# Where a touch reaches a magnified dialog control, whatever it is drawn as:
# from the middle of its target outwards, as far as a touch still reaches
# it, within the dialog's view; and whether the whole rectangle so found
# does (its corners), so that it is a finger's box and not only a cross.
HIT = """
var e = arguments[0], x = arguments[1], y = arguments[2];
var v = document.getElementById('dialog-host').getBoundingClientRect();
var reaches = function(px, py) {
  if (px < v.left || px >= v.right || py < v.top || py >= v.bottom) return false;
  var hit = document.elementFromPoint(px, py);
  return hit === e || (hit !== null && e.contains(hit));
};
var reach = function(dx, dy) {
  var n = 0;
  while (n < 2000 && reaches(x + (n + 0.5) * dx, y + (n + 0.5) * dy)) ++n;
  return n * 0.5;
};
var left = x - reach(-0.5, 0), right = x + reach(0.5, 0);
var top = y - reach(0, -0.5), bottom = y + reach(0, 0.5);
var corners = [[left, top], [right, top], [left, bottom], [right, bottom]].every(function(c) {
  return reaches(c[0] + (c[0] < x ? 0.25 : -0.25), c[1] + (c[1] < y ? 0.25 : -0.25));
});
return {left: left, right: right, top: top, bottom: bottom, width: right - left,
        height: bottom - top, whole: corners};
"""

# The dialog controls drawn where a touch area lies, but for the control
# itself (a list's field and arrow are one control).
COVERED = """
var e = arguments[0], a = arguments[1];
var list = e.closest('.v-list');
var found = [];
document.querySelectorAll('.v-window button, .v-window input, .v-window textarea').forEach(function(o) {
  if (o === e || o.hidden || o.getClientRects().length === 0) return;
  if (list !== null && o.closest('.v-list') === list) return;
  var b = o.getBoundingClientRect();
  if (b.left < a.right - 0.5 && b.right > a.left + 0.5 && b.top < a.bottom - 0.5 && b.bottom > a.top + 0.5)
    found.push(o.id || o.className);
});
return found;
"""


def finger_hit(page, element, place):
    """Where a touch reaches the magnified element, checked to cover no
    other control drawn there: a tap meant for one is never taken by another."""
    hit = page.script(HIT, element, place['x'], place['y'])
    covered = page.script(COVERED, element, hit)
    check(hit['whole'] and not covered, 'the touch area of %s is a rectangle over no other control: %s %s' %
          (element.get_attribute('id') or element.get_attribute('class'), hit, covered))
    return hit


def whole_view(page):
    if page.script("return document.getElementById('dialog-host').classList.contains('v-near');"):
        tap(page, page.el('#dialog-whole'))
    check(page.el('#dialog-host').get_attribute('data-scale') == page.script(
        'return String(dialogView.whole);'), 'the whole dialog is shown again')


def touch_control(page, element):
    """As a player works the scaled dialog by touch: a tap on the whole
    picture magnifies the part tapped, and a second tap works the control;
    a control out of the magnified view is reached by the whole picture."""
    place = target(page, element)
    if place['near'] and place['width'] == 0:
        whole_view(page)
        place = target(page, element)
    if not place['near']:
        before = page.snapshot()
        focused = page.active_id()
        touch_at(page, place['x'], place['y'])
        place = target(page, element)
        check(place['near'], 'a tap on the whole picture magnifies it: %s' % element.get_attribute('id'))
        check(page.snapshot() == before and page.active_id() == focused,
              'a tap that magnifies presses nothing: %s' % element.get_attribute('id'))
    if place['height'] < FINGER - 0.5 or place['width'] < 10:
        # Partly out of the magnified view: the player drags it in.
        page.script('arguments[0].scrollIntoView({block: "nearest", inline: "nearest"});', element)
        place = target(page, element)
    check(place['hit'] and place['height'] >= FINGER - 0.5,
          'the control is a finger tall where it is tapped: %s %s' % (element.get_attribute('id'), place))
    touch_at(page, place['x'], place['y'])
    return place


def pans_alone(page):
    """The magnified view is a scroller of its own, which a finger drags
    (headless Chromium scrolls nothing by synthetic drags, so the test moves
    it as a drag would); the page never pans sideways."""
    view = page.script("var h = document.getElementById('dialog-host');"
                       "return [getComputedStyle(h).overflowX, h.scrollWidth > h.clientWidth,"
                       " document.scrollingElement.scrollWidth <= innerWidth];")
    check(view == ['auto', True, True], 'the magnified dialog pans in its own view: %s' % view)
    # A turn of the phone lays the page out again; the view stays where it was.
    where = page.script("var h = document.getElementById('dialog-host');"
                        "h.scrollLeft = 40; h.scrollTop = 30; dispatchEvent(new Event('resize'));"
                        "return [h.scrollLeft, h.scrollTop, h.classList.contains('v-near')];")
    check(where == [40, 30, True], 'a new layout keeps the magnified view where it was: %s' % where)


def tap_entry(page, control_id, index, shot=None):
    touch_control(page, page.el('[data-id="%d"] .v-list-arrow' % control_id))
    entries = page.driver.find_elements(By.CSS_SELECTOR, '[data-id="%d"] .v-list-entry' % control_id)
    check(entries, 'a tap on the arrow drops the list %d' % control_id)
    page.driver.execute_script('arguments[0].scrollIntoView({block: "nearest"});', entries[index])
    if shot:
        page.shot(shot)
    place = target(page, entries[index])
    print('dropped entry of list %d: %.1f x %.1f px' % (control_id, place['width'], place['height']))
    check(place['hit'] and place['height'] >= FINGER - 0.5,
          'a dropped entry is a finger tall: %d/%d %s' % (control_id, index, place))
    touch_at(page, place['x'], place['y'])


def scroll_to(page, element):
    page.script('arguments[0].scrollIntoView({block: "center"});', element)


# Each control of the dialog a finger may tap, by its class of control.
DIALOG_CONTROLS = """
var found = [];
document.querySelectorAll('.v-window button, .v-window input, .v-window textarea').forEach(function(e) {
  if (e.hidden || e.getClientRects().length === 0) return;
  var kind = e.id === 'dialog-close' ? 'close box' : e.classList.contains('v-list-arrow') ? 'list arrow' :
      e.classList.contains('v-list-edit') ? 'list field' : e.tagName === 'TEXTAREA' ? 'note' :
      e.tagName === 'BUTTON' ? 'button' : 'field';
  found.push({element: e, kind: kind});
});
return found;
"""


def measure_targets(page):
    """Every dialog control magnified by a tap on it, its target measured
    and a touch at the target's centre seen to reach it and nothing else.
    Fields and lists are touched; buttons are pressed in the session."""
    sizes = {}
    for entry in page.script(DIALOG_CONTROLS):
        element, kind = entry['element'], entry['kind']
        whole_view(page)
        place = target(page, element)
        check(place['hit'], 'on the whole picture a touch at its centre reaches %s' %
              element.get_attribute('id'))
        touch_at(page, place['x'], place['y'])
        place = target(page, element)
        check(place['near'] and place['hit'], 'magnified, a touch at the centre of %s reaches it: %s' %
              (element.get_attribute('id') or kind, place))
        hit = finger_hit(page, element, place)
        sizes.setdefault(kind, []).append((place['width'], place['height'], hit['width'], hit['height']))
        if kind == 'list arrow' and element.is_enabled():
            # The arrow's touch area over its field's edge works the arrow:
            # it drops the list, the field takes the focus, and again closes it.
            edge = (hit['left'] + 1, place['y'])
            touch_at(page, *edge)
            field = page.script("return arguments[0].closest('.v-list').querySelector('.v-list-edit');", element)
            check(page.script("return arguments[0].closest('.v-list').classList.contains('v-open') &&"
                              " document.activeElement === arguments[1];", element, field),
                  'a touch at the arrow\'s edge over the field drops its list')
            touch_at(page, *edge)
            check(not page.script("return arguments[0].closest('.v-list').classList.contains('v-open');",
                                  element), 'and a touch there again closes it: list %s' %
                  page.script("return arguments[0].closest('.v-list').dataset.id;", element))
        if kind in ('field', 'list field', 'note') and element.is_enabled():
            touch_at(page, place['x'], place['y'])
            check(page.script('return document.activeElement === arguments[0];', element),
                  'a touch on the magnified %s takes the focus' % element.get_attribute('id'))
    print('the whole picture at %.3f, magnified at %.3f of the dialog\'s own size' %
          tuple(page.script('return [dialogView.whole, dialogView.finger];')))
    print('dialog targets magnified, CSS px (control, how many, least width x height drawn, '
          'most height drawn, least width x height a touch reaches):')
    for kind, boxes in sorted(sizes.items()):
        print('  %-10s %3d  %5.1f x %5.1f  %5.1f  %5.1f x %5.1f' % (
            kind, len(boxes), min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[1] for b in boxes),
            min(b[2] for b in boxes), min(b[3] for b in boxes)))
    small = ['%s %.1f' % (kind, b[1]) for kind, boxes in sizes.items() for b in boxes if b[1] < FINGER - 0.5]
    check(not small, 'every magnified dialog target at least %d px tall: %s' % (FINGER, small))
    # A target drawn narrower than a finger (a list's arrow, the close box)
    # still takes a touch a finger wide.
    narrow = ['%s %.1f x %.1f' % (kind, b[2], b[3]) for kind, boxes in sizes.items() for b in boxes
              if b[2] < FINGER - 0.5 or b[3] < FINGER - 0.5]
    check(not narrow, 'every magnified dialog target takes a touch at least %d x %d px: %s' %
          (FINGER, FINGER, narrow))
    check(set(sizes) >= {'field', 'list field', 'list arrow', 'button', 'note', 'close box'},
          'every kind of control measured: %s' % sorted(sizes))
    whole_view(page)


def phone(browser, server):
    driver = browser.driver
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': 390, 'height': 844, 'deviceScaleFactor': 1, 'mobile': True})
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
    page = Page(browser, server, '?seed=7', SHOTS)
    check(page.script('return matchMedia("(pointer: coarse)").matches;'),
          'the phone is worked by touch')
    scale = float(page.el('#dialog-host').get_attribute('data-scale'))
    check(0.5 < scale < 1, 'the dialog is scaled down to the phone: %s' % scale)
    check(page.el('#dialog-lens').is_displayed() and not page.el('#dialog-whole').is_displayed(),
          'the phone says what a tap on the dialog does')
    controls = look(page, (390, 844), 'phone-01-opening', True)
    dialog = [c for c in controls if c['where'] == 'dialog']
    print('dialog controls on the whole picture: %.1f to %.1f px tall' %
          (min(c['height'] for c in dialog), max(c['height'] for c in dialog)))
    measure_targets(page)
    check(page.snapshot()['fields'].get('1019', '') == '', 'measuring the targets started nothing')

    # A whole session by touch: class, gender, Base Class, Start, a level, Update.
    tap_entry(page, 1015, 3)
    check(page.snapshot()['lists']['1015']['selected'] == 3, 'a tap picks a class')
    look(page, (390, 844), 'phone-02-magnified', True)
    pans_alone(page)
    tap_entry(page, 1016, 1)
    check(page.field(1016) == 'Female', 'a tap picks the gender: %r' % page.field(1016))
    touch_control(page, page.el('#c1036'))
    check(page.snapshot()['enabled']['1017'], 'Base Class by touch enables Start')
    touch_control(page, page.el('#c1017'))
    check(page.field(1019) == '1' and page.field(1003) != '', 'Start by touch rolls level 1')
    tap_entry(page, 1027, 10, 'phone-03-dropped')
    check(page.field(1023) == '10', 'a tapped level previews it: %r' % page.field(1023))
    touch_control(page, page.el('#c1029'))
    check(page.field(1019) == '10', 'Update by touch commits level 10')
    look(page, (390, 844), 'phone-04-session', True)
    whole_view(page)
    look(page, (390, 844), 'phone-05-whole', True)

    # A planner question by touch, its answer laid out to fit.
    form = page.el('#plan-form')
    for name, value in (('class', '03'), ('roll', '5'), ('steps', '03:10 4B:30 4C:60')):
        field = form.find_element(By.NAME, name)
        scroll_to(page, field)
        tap(page, field)
        # As a phone's keyboard gives text: inserted, not as key presses.
        driver.execute_cdp_cmd('Input.insertText', {'text': value})
        check(field.get_property('value') == value, 'a tapped field takes the phone\'s text: %s %r' %
              (name, field.get_property('value')))
    button = form.find_element(By.CSS_SELECTOR, 'button[type=submit]')
    scroll_to(page, button)
    tap(page, button)
    page.answered()
    rows = driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr')
    check(len(rows) == 4, 'the road asked by touch has four rows (%d)' % len(rows))
    labelled = page.script("return Array.prototype.map.call(document.querySelectorAll("
                           "'#answer tbody tr:last-child td'), function(td) { return "
                           "getComputedStyle(td, '::before').content + '=' + td.textContent; });")
    check('"lvl"=60' in labelled or any(cell.endswith('=60') for cell in labelled),
          'each value of a row is named on the phone: %s' % labelled)
    scroll_to(page, page.el('#answer'))
    look(page, (390, 844), 'phone-06-plan', True)
    scroll_to(page, page.el('#chart svg'))
    look(page, (390, 844), 'phone-07-chart', True)

    # Exit by touch, and the dialog started again by touch.
    page.script('window.scrollTo(0, 0);')
    touch_control(page, page.el('#c1018'))
    check(page.snapshot()['ended'], 'Exit by touch ends the dialog')
    check(not page.el('#dialog-lens').is_displayed(), 'no word of magnifying an ended dialog')
    tap(page, page.el('#ended-restart'))
    check(not page.snapshot()['ended'] and page.el('#dialog-lens').is_displayed(),
          'the dialog starts again by touch')
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
    driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


def narrow_mouse(browser, server):
    """A narrow window worked with a mouse: the scaled picture is clicked as
    it is, with nothing magnified and no word of it."""
    driver = browser.driver
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': 390, 'height': 844, 'deviceScaleFactor': 1, 'mobile': False})
    page = Page(browser, server, '?seed=7', SHOTS)
    check(float(page.el('#dialog-host').get_attribute('data-scale')) < 1, 'the narrow dialog is scaled')
    check(not driver.find_elements(By.CSS_SELECTOR, '#dialog-lens:not([hidden])'),
          'a mouse is told nothing of magnifying')
    page.el('#c1036').click()
    check(page.snapshot()['enabled']['1017'], 'a click on the scaled Base Class presses it')
    check(page.el('#dialog-host').get_attribute('data-scale') ==
          page.script('return String(dialogView.whole);'), 'a click magnifies nothing')
    driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


def desktop(browser, server):
    driver = browser.driver
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': 1280, 'height': 1000, 'deviceScaleFactor': 1, 'mobile': False})
    page = Page(browser, server, '?ask=plan&class=03&roll=5&steps=03%3A10+4B%3A30+4C%3A60', SHOTS)
    check(page.el('#dialog-host').get_attribute('data-scale') == '1',
          'the desktop shows the dialog at its own size')
    window = page.script("var b = document.querySelector('.v-window').getBoundingClientRect();"
                         "var p = document.getElementById('planner').getBoundingClientRect();"
                         "return [b.right, p.left];")
    check(window[1] >= window[0], 'the planner stands beside the dialog: %s' % window)
    look(page, (1280, 1000), 'desktop-01-plan', False)
    check(len(driver.find_elements(By.CSS_SELECTOR, '#answer thead th')) > 5,
          'the desktop shows the answer as a table with its headings')
    driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


def main():
    os.makedirs(SHOTS, exist_ok=True)
    server = page_session.PageServer(SITE, TABLES)
    browser = page_session.Browser()
    try:
        phone(browser, server)
        narrow_mouse(browser, server)
        desktop(browser, server)
    finally:
        browser.close()
        server.close()
    return verdict()


if __name__ == '__main__':
    sys.exit(main())
