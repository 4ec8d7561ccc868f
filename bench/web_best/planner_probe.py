#!/usr/bin/python3
"""Planner probe of the web page for web_best_bench: serves the site, keeps
one headless Chromium on the page, and for each line of standard input (a
JSON list: the planner's entry, its texts, its numbers) asks the page's
planner worker that question and prints the milliseconds the page waited
for its answer, or -1 for a refusal.

usage: planner_probe.py WEB_BUILD_DIR"""

import json
import os
import sys

WEB_DIR = sys.argv[1]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
import page_session  # noqa: E402

from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ASK = """
var done = arguments[arguments.length - 1];
var started = performance.now();
ask(arguments[0], arguments[1], arguments[2]).then(function(answer) {
  done(answer.refusal === undefined ? performance.now() - started : -1);
});
"""


def main():
    site = os.path.join(WEB_DIR, 'site')
    server = page_session.PageServer(site, site)
    browser = page_session.Browser()
    driver = browser.driver
    driver.set_script_timeout(600)
    try:
        driver.get(server.url('index.html'))
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(
            "return document.body.dataset.dialog === 'open';"))
        for line in sys.stdin:
            entry, texts, numbers = json.loads(line)
            print('%.3f' % driver.execute_async_script(ASK, entry, texts, numbers), flush=True)
    finally:
        browser.close()
        server.close()


if __name__ == '__main__':
    main()
