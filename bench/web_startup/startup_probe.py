#!/usr/bin/python3
"""Startup probe of the web page for web_startup_bench: serves the site and a
bare one-button page the same way, keeps one headless Chromium, and for each
line "varnoth", "kept" or "bare" on standard input loads that page afresh
(no cache; "kept" through the page's own worker, the others past it) and
prints the milliseconds from navigation to its ready mark.

usage: startup_probe.py WEB_BUILD_DIR BARE_PAGE_DIR"""

import os
import sys
import time

WEB_DIR, BARE_DIR = sys.argv[1:3]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
import page_session  # noqa: E402

from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SETTLE_SECONDS = 0.5
READY = ("var mark = performance.getEntriesByName('dialog-ready')[0];"
         "return mark ? mark.startTime : null;")


def main():
    site = os.path.join(WEB_DIR, 'site')
    servers = {'varnoth': page_session.PageServer(site, site),
               'bare': page_session.PageServer(BARE_DIR, BARE_DIR)}
    # "kept": the same site on its own address, loaded through the worker
    # that its earlier loads left, as a player who comes back loads it.
    servers['kept'] = page_session.PageServer(site, site)
    pages = {'varnoth': 'index.html', 'kept': 'index.html', 'bare': 'bare.html'}
    browser = page_session.Browser()
    driver = browser.driver
    # The settings below hold only while the network domain is enabled:
    # without it the page's worker, kept from the load before, answered every
    # request of each load after the first.
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    try:
        for line in sys.stdin:
            name = line.strip()
            if name not in servers:
                print('unknown page %r' % name, flush=True)
                continue
            # A first visit has no worker yet: the one its earlier loads
            # left would otherwise stand between the page and the server.
            driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': name != 'kept'})
            driver.get('about:blank')
            driver.get(servers[name].url(pages[name]))
            started = WebDriverWait(driver, 30).until(lambda d: d.execute_script(READY))
            # What a page does once it stands (its worker, its offline copy)
            # is let finish, so that it never slows the next page's load.
            time.sleep(SETTLE_SECONDS)
            print('%.3f' % started, flush=True)
    finally:
        browser.close()
        for server in servers.values():
            server.close()


if __name__ == '__main__':
    main()
