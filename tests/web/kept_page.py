#!/usr/bin/python3
"""The page a player keeps, in headless Chromium: kept by its worker and
played offline, a new build replacing the old cache; every question an
entry of the history that Back and Forward walk; Exit and a new start on
the same tables, offline and the player's own; the address held to what
the fields take, and a seed that is none said so; a long search that
holds nothing and can be stopped.

usage: kept_page.py WEB_BUILD_DIR TABLES_DIR SHOTS_DIR"""

import os
import re
import shutil
import sys
import tempfile

WEB_DIR, TABLES, SHOTS = sys.argv[1:4]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session  # noqa: E402
from web_checks import Page, check, verdict  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SITE = os.path.join(WEB_DIR, 'site')

KEPT = """
var done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(function() {
  return caches.keys();
}).then(function(names) {
  return Promise.all(names.map(function(name) {
    return caches.open(name).then(function(cache) { return cache.keys(); }).then(function(keys) {
      return [name, keys.map(function(request) { return new URL(request.url).pathname; })];
    });
  }));
}).then(done, function(error) { done(String(error)); });
"""


def kept(page):
    """Each cache of the page's worker with what it keeps, once it is ready."""
    WebDriverWait(page.driver, 30).until(lambda d: d.execute_script(
        'return navigator.serviceWorker.controller !== null;'))
    return dict(page.driver.execute_async_script(KEPT))


def offline(page, on):
    page.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
        'offline': on, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})


def play(page, what):
    """Base Class and Start, and a planner road: the page works."""
    page.el('#c1036').click()
    page.el('#c1017').click()
    check(page.field(1019) == '1' and page.field(1003) != '', '%s: Start rolls level 1' % what)
    form = page.el('#plan-form')
    for name, value in (('class', '03'), ('roll', '5'), ('steps', '03:10 4B:30')):
        field = form.find_element(By.NAME, name)
        field.clear()
        field.send_keys(value)
    page.ask(form)
    rows = page.driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr')
    check(len(rows) == 3, '%s: the planner answers (%d rows)' % (what, len(rows)))


def offline_visit(browser):
    folder = tempfile.mkdtemp(prefix='varnoth-kept-')
    site = os.path.join(folder, 'site')
    shutil.copytree(SITE, site)
    server = page_session.PageServer(site, TABLES)
    try:
        page = Page(browser, server, '', SHOTS)
        caches = kept(page)
        check(len(caches) == 1, 'one cache for the build: %s' % list(caches))
        first = list(caches)[0] if caches else ''
        files = caches.get(first, [])
        check(all('/' + name in files for name in ('index.html', 'varnoth.wasm', 'planner.wasm',
                                                   'classxp.txt', 'cvalue.txt')),
              'the cache keeps the site and its tables: %s' % files)
        errors = page.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})
        check(errors['installabilityErrors'] == [], 'the page can be installed: %s' % errors)

        # A reload with the network gone, the server stopped as well.
        offline(page, True)
        server.close()
        page.driver.refresh()
        page.started()
        check(page.script('return document.body.dataset.dialog;') == 'open',
              'offline, the reloaded page opens the dialog')
        check('this site' in page.el('#table-status').text,
              'offline, the site\'s tables: %r' % page.el('#table-status').text)
        play(page, 'offline')
        page.shot('kept-01-offline')
        notes = page.driver.execute_async_script(
            'var done = arguments[0];'
            'fetch(document.getElementById("beast-notes").href).then(function(r) { return r.text(); })'
            '.then(done, function(e) { done(String(e)); });')
        check(notes.startswith('Zodiac Beast levels'), 'offline, the help\'s notes file opens: %r' %
              notes[:60])

        # Exit and a new start, still offline: the same tables.
        page.el('#c1018').click()
        page.el('#ended-restart').click()
        check(page.snapshot()['messages'] == [] and len(page.snapshot()['lists']['1015']['entries']) > 20,
              'offline, Start again opens on the tables it had: %s' % page.snapshot()['messages'])
        offline(page, False)

        # A new build: its worker's cache replaces the old one.
        server = page_session.PageServer(site, TABLES, port=server.port)
        worker = os.path.join(site, 'service_worker.js')
        with open(worker) as old:
            text = old.read()
        with open(worker, 'w') as new:
            new.write(text.replace(first, 'varnoth-anotherbuild'))
        page.driver.execute_async_script(
            'var done = arguments[0];'
            'navigator.serviceWorker.getRegistration().then(function(r) { return r.update(); })'
            '.then(function() { done(); }, function() { done(); });')
        WebDriverWait(page.driver, 30).until(lambda d: list(kept(page)) == ['varnoth-anotherbuild'])
        check(list(kept(page)) == ['varnoth-anotherbuild'], 'the new build\'s cache replaced the old')
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


def history(browser, server):
    page = Page(browser, server, '?seed=3', SHOTS)
    start = page.script('return history.length;')
    asked = []
    page.el('#plan-form [name=class]').send_keys('03')
    page.el('#plan-form [name=roll]').send_keys('5')
    page.el('#plan-form [name=steps]').send_keys('03:10')
    page.ask(page.el('#plan-form'))
    asked.append((page.driver.current_url, page.answer_lines()))
    page.ask(page.el('#rank-form'))
    asked.append((page.driver.current_url, page.answer_lines()))
    page.el('#best-form [name=class]').send_keys('00')
    page.el('#best-form [name=roll]').send_keys('1')
    page.el('#best-form [name=goal]').send_keys('pa+ma')
    page.el('#best-form [name=budget]').send_keys('50')
    page.ask(page.el('#best-form'))
    asked.append((page.driver.current_url, page.answer_lines()))
    page.ask(page.el('#best-form'))  # the same again: no new entry
    check(page.script('return history.length;') == start + 3,
          'three questions, three entries: %d from %d' % (page.script('return history.length;'), start))
    check(all('seed=3' in url for url, _ in asked), 'the address keeps the dialog\'s seed')

    def shown(what, k):
        page.answered()
        url, lines = asked[k]
        check(page.driver.current_url == url and page.answer_lines() == lines,
              '%s shows question %d: %s %s' % (what, k, page.driver.current_url, page.answer_lines()))

    page.driver.back()
    shown('Back', 1)
    check(page.el('#rank-form [name=stat]').get_property('value') == 'hp', 'Back fills the rank form')
    page.driver.back()
    shown('Back again', 0)
    check(page.el('#plan-form [name=steps]').get_property('value') == '03:10',
          'Back fills the plan form')
    page.driver.forward()
    shown('Forward', 1)
    page.driver.forward()
    shown('Forward again', 2)
    page.driver.back()
    page.driver.back()
    page.driver.back()
    page.answered()
    check(page.el('#answer').text == '', 'Back to before the first question shows no answer')
    for k, (url, lines) in enumerate(asked):
        cold = Page(browser, server, '?' + url.split('?', 1)[1], SHOTS)
        check(cold.answer_lines() == lines, 'a cold deep link shows question %d\'s answer' % k)


def player_tables(browser, server):
    """The player's files stay the tables of a new start after Exit."""
    folder = tempfile.mkdtemp(prefix='varnoth-own-')
    try:
        with open(os.path.join(TABLES, 'classxp.txt'), 'rb') as table:
            rows = table.read().splitlines(True)
        # Only the first three class rows: a table unlike the site's.
        with open(os.path.join(folder, 'classxp.txt'), 'wb') as own:
            own.writelines([row for row in rows if row.strip()][:3])
        shutil.copyfile(os.path.join(TABLES, 'cvalue.txt'), os.path.join(folder, 'cvalue.txt'))
        page = Page(browser, server, '', SHOTS)
        page.el('#table-files').send_keys(os.path.join(folder, 'classxp.txt') + '\n' +
                                         os.path.join(folder, 'cvalue.txt'))
        WebDriverWait(page.driver, 20).until(lambda d: 'your file' in d.find_element(
            By.ID, 'table-status').text)
        entries = page.snapshot()['lists']['1015']['entries']
        page.el('#c1018').click()
        page.el('#ended-restart').click()
        check(page.snapshot()['lists']['1015']['entries'] == entries and len(entries) <= 3,
              'Start again keeps the player\'s class table: %s' % entries)
        check(page.el('#table-status').text.count('your file') == 2,
              'the status still names the player\'s files: %r' % page.el('#table-status').text)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def address_limits(browser, server):
    cases = [
        # query, what the page says, or None for the dialog's own seed
        ('?seed=-1', 'seed "-1" is not a whole number'),
        ('?seed=12345678901234567890', 'seed "12345678901234567890" is not a whole number'),
        ('?seed=4294967296', 'seed "4294967296" is not a whole number'),
        ('?seed=4294967295', None),
        ('?seed=7', None),
    ]
    for query, said in cases:
        page = Page(browser, server, query, SHOTS)
        notice = page.el('#seed-notice')
        if said is None:
            check(not notice.is_displayed(), '%s: no notice' % query)
        else:
            check(notice.is_displayed() and said in notice.text, '%s: the page says the seed is '
                  'none: %r' % (query, notice.text))
    # A seed of a million characters, as an address the page's worker keeps
    # may hold (a server refuses so long a request): the dialog starts on the
    # clock and says so, quoting the seed's beginning.
    page = Page(browser, server, '', SHOTS)
    page.script("history.replaceState(null, '', '?seed=' + '1'.repeat(1400000));")
    page.el('#c1018').click()
    page.el('#ended-restart').click()
    notice = page.el('#seed-notice')
    check(notice.is_displayed() and 'seed "%s\u2026" is not a whole number' % ('1' * 32) in notice.text,
          'a seed of 1,400,000 characters: the page says it is none: %r' % notice.text[:120])
    page.el('#c1036').click()
    page.el('#c1017').click()
    check(page.field(1019) == '1' and page.field(1003) != '' and not page.errors(),
          'a seed of 1,400,000 characters: the dialog rolls: %s' % page.errors())
    # A deep link holds no more than the fields take, whatever it asks.
    long_steps = ' '.join('03:%d' % (1 + k % 99) for k in range(2727))
    refused = [
        ('?ask=plan&class=03&roll=5&steps=' + long_steps.replace(' ', '+'),
         'Steps: %d characters, more than the 2000 it takes' % len(long_steps)),
        ('?ask=plan&class=' + 'A' * 65 + '&roll=5', 'Starting class: 65 characters'),
        ('?ask=rank&stat=xx', 'Stat: "xx" is not one of hp, mp, pa, ma, sp'),
        ('?ask=best&class=00&roll=1&goal=pa&end=100', 'End level: 3 characters, more than the 2'),
        ('?ask=plan&class=03&roll=5&every=yes', 'a row for every level: "yes" is not 1'),
        # A recipe of a few characters would hold the page for minutes.
        ('?ask=plan&class=00&roll=1&steps=(5A%3A2+5A%3A1)*500000',
         'Steps: the plan has 1000001 rows, more than the 5000 shown'),
    ]
    for query, said in refused:
        page = Page(browser, server, query, SHOTS)
        refusal = page.driver.find_elements(By.CSS_SELECTOR, '#answer .refusal')
        text = refusal[0].text if refusal else ''
        check(said in text and not page.driver.find_elements(By.CSS_SELECTOR, '#answer table'),
              '%s: refused as %r: %r' % (query[:60], said, text))


def refusal_names(browser, server):
    """A refusal names its field as the form labels it."""
    cases = [
        ('?ask=plan&class=03&roll=x5', 'plan-form', 'Seed of Base Class and Start'),
        ('?ask=plan&class=03&statpoints=1%2C2', 'plan-form', 'Statpoints'),
        # Both fields at once: named by both labels.
        ('?ask=plan&class=03&roll=5&statpoints=1%2C2%2C3%2C4%2C5', 'plan-form',
         ('Seed or statpoints', 'Seed of Base Class and Start', 'Statpoints')),
        ('?ask=plan&class=03&statpoints=1%2C1%2C1%2C1%2C1&level=0', 'plan-form', 'At level'),
        ('?ask=plan&class=03&roll=5&gender=male', None, None),
        ('?ask=rank&from=0', 'rank-form', 'From level'),
        ('?ask=rank&to=100', 'rank-form', 'To level'),
        ('?ask=rank&statpoints=1', 'rank-form', 'Statpoints at the first level'),
        ('?ask=best&class=00&roll=1&goal=zz', 'best-form', 'Stats'),
        ('?ask=best&class=00&roll=1&question=reach&goal=pa%3Ezz', 'best-form', 'Stats'),
        ('?ask=best&class=00&roll=1&goal=pa&budget=99999', 'best-form', 'Budget'),
        ('?ask=best&class=00&roll=1&goal=pa&end=0', 'best-form', 'End level'),
    ]
    for query, form, label in cases:
        page = Page(browser, server, query, SHOTS)
        refusal = page.driver.find_elements(By.CSS_SELECTOR, '#answer .refusal')
        if label is None:
            check(not refusal, '%s: answered: %s' % (query, refusal and refusal[0].text))
            continue
        text = refusal[0].text if refusal else ''
        labels = page.script("return Array.prototype.map.call(document.querySelectorAll("
                             "'#' + arguments[0] + ' label'), fieldLabelOf);".replace(
                                 'fieldLabelOf', 'function(l) { return fieldLabel(l.control); }'), form)
        name, parts = (label[0], label[1:]) if isinstance(label, tuple) else (label, (label,))
        # The name, then its problem, or a word of the field's text first.
        check(text.startswith(name) and text[len(name):][:1] in (':', ' ') and
              all(part in labels for part in parts),
              '%s: refused in the words of its label %r: %r (labels %s)' % (query, label, text, labels))


def chart_cap(browser, server):
    """The planner draws at most 1,000 steps, however it is asked: the table
    keeps every step and says why there is no chart."""
    page = Page(browser, server, '', SHOTS)
    for count, charted in ((1000, True), (1001, False)):
        steps = ' '.join('03:%d' % (2 + k % 2) for k in range(count))
        answer = page.driver.execute_async_script(
            "ask('varnoth_planner_plan', ['male', '03', '5', '', '', arguments[0]], [0])"
            ".then(arguments[arguments.length - 1]);", steps)
        said = answer.get('lines', [])
        check('refusal' not in answer and ('<svg' in answer.get('chart', '')) == charted and
              ('no chart: 1001 steps, a chart takes at most 1000' in said) != charted,
              '%d steps: the chart %s' % (count, 'drawn' if charted else 'refused, the table kept'))
        check(len(answer.get('rows', [])) > count, '%d steps: a row each' % count)


def long_question(browser, server):
    """A long search holds neither the page nor the player: the dialog works
    while it runs, it can be stopped, and the next question is answered."""
    page = Page(browser, server, '', SHOTS)
    page.driver.get(server.url('index.html?ask=best&class=00&roll=1&goal=pa%2Bma%2Bsp&budget=50000'))
    WebDriverWait(page.driver, 30).until(lambda d: d.execute_script(
        "return document.body.dataset.dialog === 'open' && "
        "document.getElementById('answer').dataset.asking === 'best';"))
    page.el('#c1036').click()  # Base Class, while the search runs
    check(page.snapshot()['enabled']['1017'], 'the dialog answers while the search runs')
    WebDriverWait(page.driver, 10).until(lambda d: 'Working on best' in d.find_element(
        By.ID, 'answer').text)
    check(' s' in page.el('#answer').text, 'a long question shows its time: %r' % page.el('#answer').text)
    # and the part of the search it is at
    stages = ('bounding the best', 'trying roads of phases', 'searching every road')
    busy = WebDriverWait(page.driver, 30).until(lambda d: any(
        stage in d.find_element(By.ID, 'answer').text for stage in stages) and
        d.find_element(By.ID, 'answer').text)
    check('Working on best' in busy, 'the search says which part it is at: %r' % busy)
    # The phase search, most of a long question, shows how far it is, and that moves on.
    counted = re.compile(r'(trying|planning) roads of phases (\d+)%')

    def phase_count(driver):
        found = counted.search(driver.find_element(By.ID, 'answer').text)
        return found and (found.group(1) == 'planning', int(found.group(2)))
    first = WebDriverWait(page.driver, 30).until(phase_count)

    def moved_on(driver):
        now = phase_count(driver)
        return now if now and now > first else None
    later = WebDriverWait(page.driver, 30).until(moved_on)
    print('the phase search counted: %s, then %s' % (first, later))
    page.script("document.getElementById('answer').scrollIntoView({block: 'center'});")
    page.shot('long-best-progress')
    page.el('#stop-question').click()
    page.answered()
    check(page.el('#answer').text == 'Stopped.', 'Stop ends the search: %r' % page.el('#answer').text)
    page.ask(page.el('#rank-form'))
    check(len(page.driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr')) > 20,
          'the next question is answered after a stop')
    # A trade-off of phases is several searches: it says which it is at.
    page.driver.get(server.url('index.html?ask=best&class=00&roll=1&goal=pa%2Bma%2Bsp&budget=50000'
                               '&phases=3'))
    busy = WebDriverWait(page.driver, 60).until(lambda d: re.search(
        r'search [1-4] of 4, [a-z ]+', d.find_element(By.ID, 'answer').text))
    print('a trade-off says: %s' % busy.group(0))
    page.el('#stop-question').click()
    page.answered()


def main():
    os.makedirs(SHOTS, exist_ok=True)
    server = page_session.PageServer(SITE, TABLES)
    browser = page_session.Browser()
    try:
        offline_visit(browser)
        history(browser, server)
        player_tables(browser, server)
        address_limits(browser, server)
        refusal_names(browser, server)
        chart_cap(browser, server)
        long_question(browser, server)
    finally:
        browser.close()
        server.close()
    return verdict()


if __name__ == '__main__':
    sys.exit(main())
