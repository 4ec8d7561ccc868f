#!/usr/bin/python3
"""The page's weight: everything the browser loads for it, its planner's
worker included, as the site's files compressed with gzip -9, at most 200 KB
together. What is loaded is read from the browser's own lists (the page's
and the worker's), so a file the page starts to load is counted without this
test naming it.

usage: page_weight.py WEB_BUILD_DIR"""

import gzip
import os
import sys
import urllib.parse

WEB_DIR = sys.argv[1]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
import page_session  # noqa: E402

from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

LIMIT = 200 * 1024
SITE = os.path.join(WEB_DIR, 'site')


def main():
    server = page_session.PageServer(SITE, SITE)
    browser = page_session.Browser()
    try:
        driver = browser.driver
        driver.get(server.url())
        WebDriverWait(driver, 60).until(lambda d: d.execute_script(
            "return document.body.dataset.dialog === 'open';"))
        loaded = driver.execute_script(
            "return performance.getEntriesByType('navigation').concat("
            "performance.getEntriesByType('resource')).map(function(e) { return e.name; });")
        loaded += driver.execute_async_script(
            "plannerResources().then(arguments[arguments.length - 1]);")
    finally:
        browser.close()
        server.close()
    total = 0
    names = set()
    for url in loaded:
        parts = urllib.parse.urlsplit(url)
        if parts.hostname != '127.0.0.1':
            print('loaded from elsewhere: %s' % url)
            return 1
        names.add(parts.path.lstrip('/') or 'index.html')
    for name in sorted(names):
        with open(os.path.join(SITE, name), 'rb') as served:
            raw = served.read()
        packed = len(gzip.compress(raw, 9))
        total += packed
        print('%-14s %8d bytes, %7d gzipped' % (name, len(raw), packed))
    print('page weight: %d bytes gzipped (%.1f KB of %d KB)' % (total, total / 1024, LIMIT // 1024))
    return 0 if total <= LIMIT else 1


if __name__ == '__main__':
    sys.exit(main())
