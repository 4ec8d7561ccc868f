#!/usr/bin/python3
"""The page for a player without a mouse or without sight, in headless
Chromium: axe-core (pinned by tests/web/axe, a test's tool only) finds no
serious fault in the planner or the page around the dialog, and the
keyboard alone reaches every part and asks a question.

usage: accessibility.py WEB_BUILD_DIR TABLES_DIR AXE_SCRIPT"""

import os
import sys

WEB_DIR, TABLES, AXE = sys.argv[1:4]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session  # noqa: E402
from web_checks import Page, check, verdict  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

SITE = os.path.join(WEB_DIR, 'site')
SERIOUS = ('serious', 'critical')

AUDIT = """
var done = arguments[arguments.length - 1];
axe.run({include: [arguments[0]], exclude: [['.v-window']]}, {resultTypes: ['violations']})
  .then(function(found) {
    done(found.violations.map(function(v) {
      return {id: v.id, impact: v.impact, nodes: v.nodes.map(function(n) { return n.target.join(' '); })};
    }));
  }, function(error) { done([{id: 'axe failed', impact: 'critical', nodes: [String(error)]}]); });
"""


def audit(page, where, query_answer):
    found = page.driver.execute_async_script(AUDIT, where)
    serious = [v for v in found if v['impact'] in SERIOUS]
    check(not serious, '%s: no serious accessibility fault: %s' % (query_answer, serious))
    for v in found:
        if v['impact'] not in SERIOUS:
            print('%s: %s (%s) at %s' % (query_answer, v['id'], v['impact'], v['nodes'][:3]))


def keys(page, *pressed):
    chain = ActionChains(page.driver)
    for key in pressed:
        chain.send_keys(key)
    chain.perform()


def part(page):
    return page.script("var e = document.activeElement;"
                       "return e.closest('.toolbar') ? 'toolbar' : e.closest('.v-window') ? 'dialog'"
                       " : e.closest('#planner') ? 'planner' : e.id || e.tagName;")


def main():
    with open(AXE, encoding='utf-8') as script:
        axe = script.read()
    server = page_session.PageServer(SITE, TABLES)
    browser = page_session.Browser()
    try:
        page = Page(browser, server, '?ask=plan&class=03&roll=5&steps=03%3A10+4B%3A30')
        page.script(axe)
        audit(page, 'body', 'the page with a road asked')
        page.driver.get(server.url('index.html?ask=best&class=00&roll=1&goal=pa%3E%3D99&question=reach'
                                   '&budget=5&cost=all&end=50'))
        page.started()
        page.script(axe)
        audit(page, '#planner', 'the planner with no road to be had')

        # Every field names itself by its label.
        unnamed = page.script("return Array.prototype.filter.call(document.querySelectorAll("
                              "'#planner input, #planner select'), function(e) {"
                              "return !e.labels.length || !e.labels[0].textContent.trim(); })"
                              ".map(function(e) { return e.form.id + ' ' + e.name; });")
        check(not unnamed, 'every planner field has a label: %s' % unnamed)

        # F6 walks the page's parts; Tab walks the planner's fields; Enter asks.
        page.el('#open-tables').send_keys('')  # the focus on the toolbar's first button
        walked = [part(page)]
        for _ in range(3):
            keys(page, Keys.F6)
            walked.append(part(page))
        check(walked == ['toolbar', 'dialog', 'planner', 'toolbar'], 'F6 walks the parts: %s' % walked)
        ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(Keys.F6).key_up(Keys.SHIFT).perform()
        check(part(page) == 'planner', 'Shift+F6 walks back: %s' % part(page))
        page.script("document.querySelector('#rank-form select[name=stat]').focus();")
        reached = []
        for _ in range(6):
            reached.append(page.script('return document.activeElement.name || document.activeElement.textContent;'))
            keys(page, Keys.TAB)
        check(reached == ['stat', 'gender', 'from', 'to', 'statpoints', 'Rank'],
              'Tab walks the rank form: %s' % reached)
        page.script("document.querySelector('#rank-form input[name=from]').focus();")
        keys(page, Keys.ENTER)
        page.answered()
        check('ask=rank' in page.driver.current_url and
              len(page.driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr')) > 20,
              'Enter in a field asks its question: %s' % page.driver.current_url)
    finally:
        browser.close()
        server.close()
    return verdict()


if __name__ == '__main__':
    sys.exit(main())
