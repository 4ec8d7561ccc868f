#!/usr/bin/python3
"""The page's lists in headless Chromium, worked with the mouse, the wheel
and the keys: a dropped list shows whole rows wherever it is scrolled to,
and is wide enough for its longest entry; Up and Down in a closed list pick
as a Windows list does.

usage: dropped_lists.py WEB_BUILD_DIR TABLES_DIR"""

import os
import sys

WEB_DIR, TABLES = sys.argv[1:3]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
import page_session  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

IDC_CLASS, IDC_GENDER, IDC_LEVEL_TO = 1015, 1016, 1027
IDC_BASE_CLASS, IDC_START = 1036, 1017
failures = []

# What a dropped list shows, in its own (unscaled) pixels: the row height,
# the inner height, the scroll offset, the entries wholly in view, and any
# entry whose text is cut at the right.
GEOMETRY = """
var done = arguments[arguments.length - 1];
var list = arguments[0];
// The browser delivers scroll events with the next frames: the list is read
// once they are handled.
requestAnimationFrame(function() { requestAnimationFrame(function() { done(read(list)); }); });
function read(id) {
var drop = document.querySelector('[data-id="' + id + '"] .v-list-drop');
var entries = Array.from(drop.children);
var row = entries.length ? entries[0].offsetHeight : 0;
var whole = [], cut = [];
entries.forEach(function(entry, k) {
  var top = entry.offsetTop - drop.scrollTop;
  if (top >= 0 && top + entry.offsetHeight <= drop.clientHeight) whole.push(k);
  if (entry.scrollWidth > entry.clientWidth) cut.push(k);
});
return {row: row, inner: drop.clientHeight, scrollTop: drop.scrollTop, whole: whole,
        count: entries.length, cut: cut, bar: drop.scrollHeight > drop.clientHeight &&
        getComputedStyle(drop).overflowY !== 'hidden',
        highlighted: entries.findIndex(function(e) { return e.classList.contains('v-highlight'); })};
}
"""


def check(condition, what):
    if not condition:
        failures.append(what)
        sys.stderr.write('FAILED: %s\n' % what)


class Page:
    def __init__(self, browser, server):
        self.driver = browser.driver
        self.driver.get(server.url('index.html?seed=1'))
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script(
            "return document.body.dataset.dialog === 'open';"))

    def el(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def drop(self, list_id):
        return self.el('[data-id="%d"] .v-list-drop' % list_id)

    def open(self, list_id):
        self.el('[data-id="%d"] .v-list-arrow' % list_id).click()

    def geometry(self, list_id):
        return self.driver.execute_async_script(GEOMETRY, list_id)

    def wheel(self, list_id, units):
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(self.drop(list_id)), 0, units).perform()

    def keys(self, *keys):
        chain = ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def selected(self, list_id):
        return self.driver.execute_script(
            'return Module.dialogSnapshot().lists[arguments[0]].selected;', str(list_id))


def whole_rows(shown, what):
    """The inner height and the scroll offset are whole rows, and so is
    every entry in view: as many as the inner height holds."""
    row = shown['row']
    check(row > 0 and shown['inner'] % row == 0,
          '%s: inner height %d is a whole number of %d px rows' % (what, shown['inner'], row))
    check(row > 0 and shown['scrollTop'] % row == 0,
          '%s: scrolled by %s px, a whole number of rows' % (what, shown['scrollTop']))
    rows = shown['inner'] // row if row else 0
    whole = shown['whole']
    check(len(whole) == min(rows, shown['count']) and
          whole == list(range(whole[0], whole[0] + len(whole))) if whole else False,
          '%s: %d whole rows in view, got %s' % (what, rows, whole))
    return whole[0] if whole else -1


def level_list(page):
    page.open(IDC_LEVEL_TO)
    shown = page.geometry(IDC_LEVEL_TO)
    check(whole_rows(shown, 'opened on level 0') == 0, 'the level list opens with 0 on top')
    rows = shown['inner'] // shown['row']
    check(shown['bar'], 'the level list has a scroll bar')

    # One notch of the wheel is three rows; half notches add up.
    page.wheel(IDC_LEVEL_TO, 120)
    check(whole_rows(page.geometry(IDC_LEVEL_TO), 'a wheel notch') == 3,
          'a wheel notch scrolls three rows')
    page.wheel(IDC_LEVEL_TO, 60)
    page.wheel(IDC_LEVEL_TO, 60)
    check(whole_rows(page.geometry(IDC_LEVEL_TO), 'two half notches') == 6,
          'two half notches scroll three rows')

    # The scroll bar, dragged by pixels and clicked on its arrows, stops on
    # whole rows; an arrow click is one row.
    drop = page.drop(IDC_LEVEL_TO)
    size = drop.size
    bar_x = size['width'] // 2 - 4
    ActionChains(page.driver).move_to_element_with_offset(drop, bar_x, -size['height'] // 2 + 30) \
        .click_and_hold().move_by_offset(0, 37).release().perform()
    dragged = whole_rows(page.geometry(IDC_LEVEL_TO), 'a dragged scroll bar')
    check(dragged > 6, 'the dragged scroll bar moved the list down (top %d)' % dragged)
    ActionChains(page.driver).move_to_element_with_offset(drop, bar_x, size['height'] // 2 - 4) \
        .click().perform()
    check(whole_rows(page.geometry(IDC_LEVEL_TO), 'the down arrow') == dragged + 1,
          'a click on the down arrow scrolls one row')

    # The keys move the highlight and the list follows it by whole rows.
    page.keys(Keys.END)
    shown = page.geometry(IDC_LEVEL_TO)
    check(whole_rows(shown, 'End') == 100 - rows and shown['highlighted'] == 99,
          'End shows the last entry in the last row')
    page.keys(Keys.PAGE_UP, Keys.UP)
    shown = page.geometry(IDC_LEVEL_TO)
    top = whole_rows(shown, 'Page Up and Up')
    check(shown['highlighted'] in shown['whole'] and top == shown['highlighted'],
          'Page Up and Up leave the highlight wholly in view, in the first row')
    page.keys(Keys.ENTER)
    picked = page.selected(IDC_LEVEL_TO)
    check(picked == 99 - (rows - 1) - 1, 'Enter picks the highlighted entry (%d)' % picked)

    # Reopened on a selection near the end: the list opens on whole rows
    # with the selection in view, as low as the entries allow.
    page.open(IDC_LEVEL_TO)
    page.keys(Keys.END, Keys.UP, Keys.ENTER)
    page.open(IDC_LEVEL_TO)
    shown = page.geometry(IDC_LEVEL_TO)
    check(whole_rows(shown, 'reopened on 98') == 100 - rows and 98 in shown['whole'],
          'reopened on entry 98, the list ends with the last entry')
    page.keys(Keys.ESCAPE)


def arrow_keys(page):
    """Up and Down in the closed list's edit part: to the first entry the
    typed text begins, or, when it begins none, the entry last led to; from a
    selected entry to its neighbour, staying at the ends."""
    edit_part = page.el('#c%d' % IDC_LEVEL_TO)
    cases = [('50', Keys.DOWN, 50), ('50', Keys.UP, 50), ('9', Keys.DOWN, 9),
             ('zz', Keys.DOWN, 9), (None, Keys.UP, 8), (None, Keys.DOWN, 9),
             ('0', Keys.DOWN, 0), (None, Keys.UP, 0)]
    for typed, key, picked in cases:
        edit_part.click()
        if typed is not None:
            ActionChains(page.driver).key_down(Keys.CONTROL).send_keys('a').key_up(Keys.CONTROL) \
                .send_keys(typed).perform()
        page.keys(key)
        check(page.selected(IDC_LEVEL_TO) == picked and
              edit_part.get_property('value') == str(picked),
              'typed %r, then %s: entry %d picked (got %d)'
              % (typed, 'Down' if key == Keys.DOWN else 'Up', picked,
                 page.selected(IDC_LEVEL_TO)))


def gender_list(page):
    page.open(IDC_GENDER)
    shown = page.geometry(IDC_GENDER)
    whole_rows(shown, 'the Gender list')
    check(shown['count'] == 4 and shown['inner'] == 4 * shown['row'],
          'the Gender list is as high as its four entries')
    check(not shown['bar'], 'the Gender list has no scroll bar')
    check(shown['cut'] == [], 'no Gender entry is cut (cut: %s)' % shown['cut'])
    page.keys(Keys.ESCAPE)


def main():
    server = page_session.PageServer(os.path.join(WEB_DIR, 'site'), TABLES)
    browser = page_session.Browser()
    try:
        page = Page(browser, server)
        gender_list(page)
        page.el('[data-id="%d"] .v-list-arrow' % IDC_GENDER).click()
        page.el('[data-id="%d"] .v-list-entry[data-index="0"]' % IDC_GENDER).click()
        page.el('#c%d' % IDC_BASE_CLASS).click()
        page.el('#c%d' % IDC_START).click()
        level_list(page)
        arrow_keys(page)
    finally:
        browser.close()
        server.close()
    if failures:
        print('%d checks failed' % len(failures))
        return 1
    print('every check passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
