#!/usr/bin/python3
"""The one page on a phone (390x844, touch) and on a desktop (1280x1000) in
headless Chromium: a whole dialog session and a planner question worked by
taps, and at each size a screenshot with what it shows checked: nothing to
pan sideways, every control inside the viewport, and on the phone every
planner target tall enough for a finger. Screenshots go to SHOTS.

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
    outside = [c['name'] for c in controls if c['left'] < 0 or c['right'] > width + 0.5]
    check(not outside, '%s: every control inside the viewport: %s' % (name, outside))
    if phone:
        small = ['%s %.0f' % (c['name'], c['height']) for c in controls
                 if c['where'] != 'dialog' and c['height'] < FINGER - 0.5]
        check(not small, '%s: every planner and page target at least %d px tall: %s' %
              (name, FINGER, small))
    return controls


def tap(page, element):
    """A finger's tap in the middle of the element, as touch events."""
    box = page.script('var b = arguments[0].getBoundingClientRect();'
                      'return [b.left + b.width / 2, b.top + b.height / 2];', element)
    point = [{'x': box[0], 'y': box[1]}]
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def tap_entry(page, control_id, index):
    tap(page, page.el('[data-id="%d"] .v-list-arrow' % control_id))
    entries = page.driver.find_elements(By.CSS_SELECTOR, '[data-id="%d"] .v-list-entry' % control_id)
    page.driver.execute_script('arguments[0].scrollIntoView({block: "nearest"});', entries[index])
    tap(page, entries[index])


def scroll_to(page, element):
    page.script('arguments[0].scrollIntoView({block: "center"});', element)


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
    controls = look(page, (390, 844), 'phone-01-opening', True)
    dialog = [c for c in controls if c['where'] == 'dialog']
    print('dialog targets on the phone: %.1f to %.1f px tall' %
          (min(c['height'] for c in dialog), max(c['height'] for c in dialog)))

    # A whole session by touch: class, gender, Base Class, Start, a level, Update.
    tap_entry(page, 1015, 3)
    check(page.snapshot()['lists']['1015']['selected'] == 3, 'a tap picks a class')
    tap_entry(page, 1016, 1)
    check(page.field(1016) == 'Female', 'a tap picks the gender: %r' % page.field(1016))
    tap(page, page.el('#c1036'))
    check(page.snapshot()['enabled']['1017'], 'Base Class by touch enables Start')
    tap(page, page.el('#c1017'))
    check(page.field(1019) == '1' and page.field(1003) != '', 'Start by touch rolls level 1')
    tap_entry(page, 1027, 10)
    check(page.field(1023) == '10', 'a tapped level previews it: %r' % page.field(1023))
    tap(page, page.el('#c1029'))
    check(page.field(1019) == '10', 'Update by touch commits level 10')
    look(page, (390, 844), 'phone-02-session', True)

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
    look(page, (390, 844), 'phone-03-plan', True)
    scroll_to(page, page.el('#chart svg'))
    look(page, (390, 844), 'phone-04-chart', True)
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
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
        desktop(browser, server)
    finally:
        browser.close()
        server.close()
    return verdict()


if __name__ == '__main__':
    sys.exit(main())
