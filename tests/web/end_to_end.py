#!/usr/bin/python3
"""The page end to end in headless Chromium, as a player uses it: the dialog
(Base Class, Start, a preview, Update, typed statpoints, the keys), the
planner's road with its chart, its ranking, best road, a road as a recipe,
best's phases, stats, starts, odds, class table and read-back (each as
varnoth-cli prints it, when CLI names the program), the missing-file path,
and a malformed table opened through "Open tables...". Screenshots go to
SHOTS for a person to look at.

usage: end_to_end.py WEB_BUILD_DIR TABLES_DIR SHOTS_DIR [CLI]"""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

WEB_DIR, TABLES, SHOTS = sys.argv[1:4]
CLI = sys.argv[4] if len(sys.argv) > 4 else None
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
import page_session  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_checks  # noqa: E402
from web_checks import answer_lines, check  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

SITE = os.path.join(WEB_DIR, 'site')


class Page(web_checks.Page):
    def __init__(self, browser, server, query=''):
        super().__init__(browser, server, query, SHOTS)

    def keys(self, *keys):
        chain = ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def pick(self, control_id, index):
        self.el('[data-id="%d"] .v-list-arrow' % control_id).click()
        self.driver.find_elements(
            By.CSS_SELECTOR, '[data-id="%d"] .v-list-entry' % control_id)[index].click()

    def errors(self):
        """Severe console entries, less the 404 of a table the test left out."""
        return super().errors(lambda entry: entry['source'] == 'network' and any(
            '/%s - ' % name in entry['message'] for name in page_session.TABLE_NAMES))


def dialog_session(browser, server):
    page = Page(browser, server, '?seed=7')
    check(page.driver.title == 'VARNOTH', 'the page is titled VARNOTH')
    check(page.el('.v-title span').text == 'VARNOTH', 'the dialog caption is VARNOTH')
    check(page.active_id() == 'c1015', 'the focus opens on the Class/Character list')
    # The Note's lines below its box come after the first frame, untouched:
    # read from the field itself before anything asks the dialog for it.
    shown_note = page.driver.execute_script("return document.querySelector('.v-note').value;")
    shot = page.snapshot()
    check(shown_note.replace('\n', '\r\n') == shot['note'] and shot['note'].count('\r\n') > 80,
          'the Note holds its whole text once the page stands')
    check(len(shot['lists']['1015']['entries']) > 20, 'the class list holds the sample rows')
    check(shot['lists']['1016']['entries'] == ['Male', 'Female', 'Zodiac Beast', 'Monster'],
          'the gender list')
    check(shot['enabled']['1017'] is False, 'Start is disabled before Base Class')
    page.shot('01-opening')

    # Tab walks the tab stops that can take the focus, in the layout's order.
    visited = []
    for _ in range(14):
        page.keys(Keys.TAB)
        visited.append(page.active_id())
    check(visited == ['c1016', 'c1018', 'c1036', 'c1038', 'c1039', 'c1040', 'c1041', 'c1042',
                      'c1043', 'c1044', 'c1045', 'c1046', 'c1047', 'c1015'],
          'Tab order before Start: %s' % visited)

    page.el('#c1036').click()  # Base Class
    enabled = page.snapshot()['enabled']
    check(enabled['1017'] and not enabled['1036'] and not enabled['1016'],
          'Base Class enables Start and disables itself and the gender list: %s' % enabled)
    page.el('#c1017').click()  # Start
    check(page.field(1019) == '1', 'Start sets level 1')
    check(page.field(1003) != '' and page.field(1008) != '', 'Start rolls HPP and shows HP')
    rolled = [page.field(i) for i in range(1005, 1008)]
    check(rolled == ['81920', '81920', '98304'], 'the male PAP, MAP and SPP of row 00: %s' % rolled)
    page.shot('02-start')

    # Enter and Esc change nothing and end nothing.
    before = page.snapshot()
    page.el('.v-title span').click()
    page.keys(Keys.ENTER)
    page.keys(Keys.ESCAPE)
    check(page.snapshot() == before, 'Enter and Esc leave the dialog as it was')

    page.pick(1027, 10)
    check(page.field(1023) == '10' and page.field(1013) != '', 'a preview of level 10')
    preview_hpp = page.field(1025)
    page.shot('03-preview')
    page.el('#c1029').click()  # Update
    check(page.field(1019) == '10' and page.field(1003) == preview_hpp,
          'Update commits the preview')

    # A typed statpoint: digits go in and recompute at once; letters are refused.
    hpp = page.el('#c1003')
    hpp.click()
    ActionChains(page.driver).key_down(Keys.CONTROL).send_keys('a').key_up(Keys.CONTROL).perform()
    page.keys('9', '0', '0', '0', '0', '0', 'x')
    check(page.field(1003) == '900000', 'typed HPP, the letter refused: %r' % page.field(1003))
    hp_after = page.field(1008)
    check(hp_after != before['fields']['1008'], 'the HP follows the typed HPP')
    page.driver.execute_cdp_cmd('Input.insertText', {'text': '12a'})
    check(page.field(1003) == '900000', 'a pasted text with a letter is refused')
    page.shot('04-typed-statpoint')
    # Tab from a field that is no tab stop goes on from its place in the
    # template: after the statpoint and stat fields comes the class list.
    page.keys(Keys.TAB)
    check(page.active_id() == 'c1015', 'Tab from HPP reaches the class list: %s' % page.active_id())

    # Enter and Esc in the Note go to the dialog and change nothing there;
    # Ctrl+Enter starts a new line.
    note_before = page.snapshot()['note']
    page.el('#c1037').click()
    page.keys(Keys.ENTER)
    page.keys(Keys.ESCAPE)
    check(page.snapshot()['note'] == note_before, 'Enter and Esc leave the Note as it was')
    check(page.driver.execute_script("return document.body.dataset.dialog;") == 'open',
          'Enter and Esc in the Note end nothing')
    ActionChains(page.driver).key_down(Keys.CONTROL).send_keys(Keys.ENTER).key_up(
        Keys.CONTROL).perform()
    check(len(page.snapshot()['note']) == len(note_before) + 2, 'Ctrl+Enter adds a line break')

    # Alt+X presses Exit: the dialog ends and the page offers to go on.
    ActionChains(page.driver).key_down(Keys.ALT).send_keys('x').key_up(Keys.ALT).perform()
    check(page.driver.execute_script("return document.body.dataset.dialog;") == 'ended',
          'Alt+X ends the dialog')
    check(page.el('#dialog-ended').is_displayed(), 'the page says the dialog has ended')
    page.shot('05-ended')
    errors = page.errors()
    check(not errors, 'no script errors: %s' % errors)


def planner(browser, server):
    page = Page(browser, server)
    # The edit part of a list: typing clears its selection and adds nothing
    # to its entries.
    page.el('#c1016').click()
    page.keys(Keys.END, 'z')
    typed = page.snapshot()['lists']['1016']
    check(typed['selected'] == -1 and len(typed['entries']) == 4 and page.field(1016) == 'Malez',
          'typing into a list clears its pick: %s %r' % (typed, page.field(1016)))

    form = page.el('#plan-form')
    form.find_element(By.NAME, 'class').send_keys('03')
    form.find_element(By.NAME, 'roll').send_keys('5')
    form.find_element(By.NAME, 'steps').send_keys('03:10 4B:30 4C:60')
    page.ask(form)
    rows = page.driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr')
    check(len(rows) == 4, 'the road has its start and three steps (%d rows)' % len(rows))
    if len(rows) == 4:
        cells = [cell.text for cell in rows[3].find_elements(By.TAG_NAME, 'td')]
        # The same as varnoth-cli plan --class 03 --gender male --seed 5 ...
        check(cells[:3] == ['3', '60', '4C'] and cells[3] == '3027183',
              'the last step as the command line gives it: %s' % cells)
    panels = page.driver.find_elements(By.CSS_SELECTOR, '#chart svg polyline')
    check(len(panels) == 5, 'the chart has one line a stat (%d)' % len(panels))
    check('ask=plan' in page.driver.current_url and 'steps=' in page.driver.current_url,
          'the address keeps the question')
    page.shot('06-planner')

    # The address alone brings the same answer back.
    again = Page(browser, server, '?' + page.driver.current_url.split('?', 1)[1])
    rows_again = again.driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr')
    check(len(rows_again) == 4, 'a deep link asks the question again')

    # A refusal is worded, not thrown.
    form = again.el('#plan-form')
    steps = form.find_element(By.NAME, 'steps')
    steps.clear()
    steps.send_keys('ZZ:10')
    again.ask(form)
    refusal = again.el('#answer .refusal').text
    check('unknown class code' in refusal, 'an unknown class is refused: %r' % refusal)
    errors = again.errors()
    check(not errors, 'no script errors in the planner: %s' % errors)


def plan_from_dialog(browser, server):
    """The dialog's character fills the plan's start, and the road from there is
    varnoth-cli's plan from the same level."""
    page = Page(browser, server, '?seed=7')
    form = page.el('#plan-form')
    page.el('#plan-from-dialog').click()
    note = page.el('#plan-from-dialog-note').text
    check('no character' in note and form.find_element(By.NAME, 'class').get_attribute('value') == '',
          'before Start there is nothing to fill: %r' % note)
    page.el('#c1036').click()  # Base Class
    page.el('#c1017').click()  # Start
    page.pick(1027, 10)
    page.el('#c1029').click()  # Update
    held = ','.join(page.field(i) for i in range(1003, 1008))
    page.el('#plan-from-dialog').click()
    filled = {name: form.find_element(By.NAME, name).get_attribute('value')
              for name in ('gender', 'class', 'roll', 'statpoints', 'level', 'steps')}
    check(filled == {'gender': 'male', 'class': '00', 'roll': '', 'statpoints': held,
                     'level': '10', 'steps': ''}, 'the plan is filled from the dialog: %s' % filled)
    form.find_element(By.NAME, 'steps').send_keys('4B:30')
    page.ask(form)
    cells = shown_cells(page)
    check(len(cells) == 3 and cells[1][1] == '10' and cells[2][1] == '30',
          'the road sets out from level 10: %s' % cells)
    printed = cli('plan', '--class', '00', '--gender', 'male', '--level', '10', '--statpoints',
                  held, '4B:30', '--format', 'json')
    if printed is not None:
        answer = json.loads(printed)
        check(answer_lines(page) == [answer['caption']],
              'the caption as varnoth-cli prints it: %s' % answer_lines(page))
        check([[json_cell(row[key]) for key in row] for row in answer['rows']] == cells[1:],
              'every cell as varnoth-cli prints it')
    page.shot('06b-plan-from-dialog')
    errors = page.errors()
    check(not errors, 'no script errors in plan from the dialog: %s' % errors)


def cli(*args):
    """varnoth-cli's answer on the same tables, or None without the program."""
    if not CLI:
        return None
    done = subprocess.run([CLI] + list(args) + ['--tables', TABLES], capture_output=True,
                          check=True)
    return done.stdout.decode('utf-8')


def cli_refusal(*args):
    """What varnoth-cli says when it refuses, less its name; None without the program."""
    if not CLI:
        return None
    done = subprocess.run([CLI] + list(args) + ['--tables', TABLES], capture_output=True)
    check(done.returncode != 0 and not done.stdout, 'varnoth-cli refuses %s' % (args,))
    return done.stderr.decode('utf-8').strip().replace('varnoth-cli: ', '', 1)


def shown_cells(page):
    return [[cell.text for cell in row.find_elements(By.CSS_SELECTOR, 'th, td')]
            for row in page.driver.find_elements(By.CSS_SELECTOR, '#answer tr')]


def json_cell(value):
    return '-' if value is None else str(value)


def fill(form, values):
    for name, value in values.items():
        field = form.find_element(By.NAME, name)
        if field.tag_name == 'select':
            field.find_element(By.CSS_SELECTOR, 'option[value="%s"]' % value).click()
        else:
            field.clear()
            field.send_keys(value)


def rank(browser, server):
    page = Page(browser, server, '?ask=rank&stat=sp&gender=monster&from=50&to=10')
    cells = shown_cells(page)
    check(len(cells) > 20 and cells[0][-1] == 'note', 'the ranking has its note column: %s' %
          (cells[:1],))
    aligned = [cell.get_attribute('class') == 'text' for cell in
               page.driver.find_elements(By.CSS_SELECTOR, '#answer tbody tr:first-child td')]
    check(aligned == [False, True, True, False, False, False, False, False, True],
          'codes, names and notes to the left, numbers to the right: %s' % aligned)
    printed = cli('rank', '--stat', 'sp', '--gender', 'monster', '--from', '50', '--to', '10',
                  '--format', 'json')
    if printed is not None:
        answer = json.loads(printed)
        check(answer_lines(page) == [answer['caption']],
              'the ranking\'s caption as varnoth-cli prints it')
        check([[json_cell(row[key]) for key in row] for row in answer['rows']] == cells[1:],
              'the ranking as varnoth-cli prints it')
    page.shot('07-rank')


# Each question of a class on its own, asked by its address, against
# varnoth-cli's JSON of the same question: caption and every cell.
CLASS_QUESTIONS = [
    ('?ask=stats&statpoints=100000%2C200000%2C81920%2C81920%2C98304&class=03',
     ['stats', '--statpoints', '100000,200000,81920,81920,98304', '--class', '03']),
    ('?ask=stats&statpoints=1%2C2%2C3%2C4%2C5&multipliers=100%2C90%2C80%2C70%2C60&gender=female',
     ['stats', '--statpoints', '1,2,3,4,5', '--multipliers', '100,90,80,70,60', '--gender',
      'female']),
    ('?ask=start&class=00&roll=7&count=5',
     ['start', '--class', '00', '--gender', 'male', '--seed', '7', '--count', '5']),
    ('?ask=start&class=4B&gender=zodiac-beast&range=1',
     ['start', '--class', '4B', '--gender', 'zodiac-beast', '--range']),
    ('?ask=classes', ['classes']),
]


def class_questions(browser, server):
    for query, args in CLASS_QUESTIONS:
        page = Page(browser, server, query)
        cells = shown_cells(page)
        check(len(cells) > 1 and not page.driver.find_elements(By.CSS_SELECTOR, '#answer .refusal'),
              '%s: answered with a table' % query)
        printed = cli(*(args + ['--format', 'json']))
        if printed is not None:
            answer = json.loads(printed)
            check(answer_lines(page) == [answer['caption']],
                  '%s: the caption as varnoth-cli prints it: %s' % (query, answer_lines(page)))
            check([[json_cell(row[key]) for key in row] for row in answer['rows']] == cells[1:],
                  '%s: every cell as varnoth-cli prints it' % query)
    page.shot('12-classes')


def best(browser, server):
    page = Page(browser, server)
    form = page.el('#best-form')
    question = {'class': '00', 'roll': '1', 'question': 'maximize', 'goal': 'pa+ma',
                'budget': '300'}
    fill(form, question)
    started = time.time()
    page.ask(form)
    print('best on the page: %.2f s' % (time.time() - started))
    lines = answer_lines(page)
    check(len(lines) == 4 and lines[1].startswith('road: ') and lines[2].startswith('cost: ') and
          lines[3].startswith('answer: value '), 'the best road with its cost and verdict: %s' %
          lines)
    cells = shown_cells(page)
    check(len(cells) == 2 and cells[1][0] == '99' and len(cells[1]) == 12,
          'the end row at level 99: %s' % cells)
    printed = cli('best', '--class', '00', '--gender', 'male', '--seed', '1', '--maximize',
                  'pa+ma', '--budget', '300')
    if printed is not None:
        said = printed.splitlines()
        check(lines == said[:4], 'the answer as varnoth-cli prints it: %s' % said[:4])
        check(cells == [line.split() for line in said[4:]], 'the end as varnoth-cli prints it')
    panels = page.driver.find_elements(By.CSS_SELECTOR, '#chart svg polyline')
    check(len(panels) == 5, 'the best road has its chart (%d lines)' % len(panels))
    title = page.driver.find_elements(By.CSS_SELECTOR, '#chart svg title')
    check(title and title[0].get_attribute('textContent').startswith('best: maximize pa+ma; '),
          'the chart is captioned with the question')
    url = page.driver.current_url
    check('ask=best' in url and 'goal=pa%2Bma' in url and 'budget=300' in url,
          'the address keeps the best question: %s' % url)
    page.shot('08-best')

    # The address alone asks it again, also for a road that is not to be had.
    again = Page(browser, server, '?' + url.split('?', 1)[1])
    check(answer_lines(again) == lines, 'a deep link asks the best question again')
    none = Page(browser, server, '?ask=best&class=00&roll=1&question=reach&goal=pa%3E%3D99'
                '&budget=5&cost=all&end=50')
    said = answer_lines(none)
    check(len(said) == 2 and said[1].startswith('answer: no road within the budget of 5') and
          not none.driver.find_elements(By.CSS_SELECTOR, '#answer table, #chart svg'),
          'a reach out of the budget says so, with no table or chart: %s' % said)
    printed = cli('best', '--class', '00', '--gender', 'male', '--seed', '1', '--reach', 'pa>=99',
                  '--budget', '5', '--cost', 'all', '--end-level', '50')
    if printed is not None:
        check(said == printed.splitlines(), 'the answer as varnoth-cli prints it: %s' % printed)
    fill(none.el('#best-form'), {'budget': '99999'})
    none.ask(none.el('#best-form'))
    refusal = none.el('#answer .refusal').text
    check(refusal.startswith('Budget: "99999" is out of range'), 'a budget too large: %r' % refusal)
    errors = none.errors()
    check(not errors, 'no script errors in best: %s' % errors)


def recipes(browser, server):
    """A road written as a recipe plans as varnoth-cli plans it, and best with
    a most of phases shows its road as a recipe and the value with each number
    of phases, line for line as varnoth-cli prints them."""
    page = Page(browser, server, '?ask=plan&class=00&roll=1&steps=%2856%3A2+52%3A1%29*3+5A%3A20')
    cells = shown_cells(page)
    check(len(cells) == 9 and cells[-1][1:3] == ['20', '5A'],
          'the recipe is taken as its seven steps: %s' % cells[-1:])
    printed = cli('plan', '--class', '00', '--gender', 'male', '--seed', '1', '(56:2', '52:1)*3',
                  '5A:20', '--format', 'json')
    if printed is not None:
        answer = json.loads(printed)
        check(answer_lines(page) == [answer['caption']], 'the recipe plan\'s caption as varnoth-cli '
              'prints it: %s' % answer_lines(page))
        check([[json_cell(row[key]) for key in row] for row in answer['rows']] == cells[1:],
              'the recipe plan as varnoth-cli prints it')
    check(len(page.driver.find_elements(By.CSS_SELECTOR, '#chart svg polyline')) == 5,
          'the recipe plan has its chart')
    page.shot('15-recipe-plan')

    page = Page(browser, server)
    form = page.el('#best-form')
    fill(form, {'class': '00', 'roll': '1', 'question': 'maximize', 'goal': 'pa+ma',
                'budget': '300', 'phases': '2'})
    page.ask(form)
    lines = answer_lines(page)
    check(len(lines) == 5 and lines[1].startswith('road: (') and ')*' in lines[1] and
          lines[4].startswith('phases: 1 phase: value ') and
          '; 2 phases: value ' in lines[4] and '; any number of phases: value ' in lines[4],
          'best with a most of phases: its recipe and the trade-off: %s' % lines)
    cells = shown_cells(page)
    printed = cli('best', '--class', '00', '--gender', 'male', '--seed', '1', '--maximize',
                  'pa+ma', '--budget', '300', '--max-phases', '2')
    if printed is not None:
        said = printed.splitlines()
        check(lines == said[:len(lines)], 'the phases as varnoth-cli prints them: %s' % said)
        check(cells == [line.split() for line in said[len(lines):]],
              'the end as varnoth-cli prints it')
    check('phases=2' in page.driver.current_url, 'the address keeps the most phases')
    check(len(page.driver.find_elements(By.CSS_SELECTOR, '#chart svg polyline')) == 5,
          'the phased road has its chart')
    page.shot('16-best-phases')
    fill(form, {'phases': '99'})
    page.ask(form)
    refusal = page.el('#answer .refusal').text
    check(refusal.startswith('Most phases: '), 'a most of phases out of range names its field: %r'
          % refusal)

    # A sum whose road keeps a condition, as varnoth-cli answers it; Keep's
    # own mistakes and a Keep beside a road to stats name Keep.
    fill(form, {'question': 'maximize', 'goal': 'pa', 'keep': 'hp>=500', 'budget': '300',
                'phases': ''})
    page.ask(form)
    lines = answer_lines(page)
    cells = shown_cells(page)
    printed = cli('best', '--class', '00', '--gender', 'male', '--seed', '1', '--maximize', 'pa',
                  '--reach', 'hp>=500', '--budget', '300')
    if printed is not None:
        said = printed.splitlines()
        check(lines == said[:len(lines)], 'a sum that keeps a condition as varnoth-cli prints '
              'it: %s\n%s' % (lines, said))
        check(cells == [line.split() for line in said[len(lines):]],
              'its end as varnoth-cli prints it')
    check(lines and 'keeping hp>=500' in lines[0], 'the question says what it keeps: %s' % lines)
    check('keep=hp%3E%3D500' in page.driver.current_url, 'the address keeps what it keeps')
    for keep, question in (('hp>>5', 'maximize'), ('hp>=500', 'reach')):
        fill(form, {'question': question, 'goal': 'pa' if question == 'maximize' else 'pa>=50',
                    'keep': keep})
        page.ask(form)
        refusal = page.el('#answer .refusal').text
        check(refusal.startswith('Keep'), 'Keep %r with %s names its field: %r'
              % (keep, question, refusal))
    # Of two mistakes the form's first is named, as varnoth-cli names its
    # first wrong argument: Keep beside a road to stats comes after the start
    # and Stats, before Budget.
    for values, field, argument, args in (
            ({'class': 'ZZ'}, 'Starting class', '--class',
             ['--class', 'ZZ', '--seed', '1', '--reach', 'pa>=50']),
            ({'class': '00', 'goal': 'pa>>5'}, 'Stats "pa>>5"', '--reach "pa>>5"',
             ['--class', '00', '--seed', '1', '--reach', 'pa>>5']),
            ({'goal': 'pa>=50', 'budget': '99999'}, 'Keep', None, None)):
        fill(form, dict(values, question='reach', keep='hp>=500'))
        page.ask(form)
        refusal = page.el('#answer .refusal').text
        check(refusal.startswith(field + ': '), 'with Keep beside a road to stats %s names %s: %r'
              % (values, field, refusal))
        said = cli_refusal('best', '--gender', 'male', *args) if args else None
        if said is not None:
            check(said.startswith(argument + ': ') and
                  refusal[len(field):] == said[len(argument):],
                  'the refusal as varnoth-cli says it: %r, %r' % (refusal, said))
    errors = page.errors()
    check(not errors, 'no script errors in the recipes: %s' % errors)


def shown_answer(page):
    """The answer as it reads, top to bottom: its lines, and its tables' rows."""
    said = []
    for item in page.driver.find_elements(By.CSS_SELECTOR, '#answer .answer-line, #answer tr'):
        if item.tag_name == 'p':
            said.append(item.get_attribute('textContent'))
        else:
            said.append([cell.get_attribute('textContent')
                         for cell in item.find_elements(By.CSS_SELECTOR, 'th, td')])
    return said


def markdown_answer(text):
    """varnoth-cli's Markdown read as shown_answer reads the page; an empty cell
    reads as the page's '-'."""
    said = []
    for line in text.splitlines():
        if not line:
            continue
        if not line.startswith('|'):
            said.append(line)
            continue
        if set(line) <= set('|-:'):
            continue  # the columns' alignments
        cells = [cell.strip() for cell in line[1:-1].split(' | ')]
        said.append([cell or '-' for cell in cells])
    return said


# The odds, asked by address, against varnoth-cli's Markdown of the same
# question: each line and every cell, the notes and reasons under the first
# table.
ODDS_QUESTIONS = [
    ('?ask=odds&class=00&road=4B%3A30',
     ['odds', '--class', '00', '--gender', 'male', '--road', '4B:30']),
    ('?ask=odds&class=00&where=pap%3E%3D81920%2Chpp%3E%3D500000',
     ['odds', '--class', '00', '--gender', 'male', '--where', 'pap>=81920,hpp>=500000']),
    # Conditions no roll can meet, each with why under the first table.
    ('?ask=odds&class=00&where=pa%3E%3D100%2Cmpp%3E300000',
     ['odds', '--class', '00', '--gender', 'male', '--where', 'pa>=100,mpp>300000']),
]


def odds(browser, server):
    for query, args in ODDS_QUESTIONS:
        page = Page(browser, server, query)
        said = shown_answer(page)
        check(len(said) > 3 and not page.driver.find_elements(By.CSS_SELECTOR, '#answer .refusal'),
              '%s: answered with tables: %s' % (query, said[:2]))
        printed = cli(*(args + ['--format', 'markdown']))
        if printed is not None:
            check(said == markdown_answer(printed),
                  '%s: line for line as varnoth-cli prints it:\n%s\n%s' %
                  (query, said, markdown_answer(printed)))
    page.shot('13-odds')

    # A count over every state takes its time: it shows how far it is, and
    # Stop ends it, leaving the planner ready for the next question.
    page = Page(browser, server)
    form = page.el('#odds-form')
    fill(form, {'class': '00', 'where': 'hp>=31', 'presses': '10'})
    form.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
    busy = WebDriverWait(page.driver, 60).until(
        lambda d: '%' in d.find_element(By.CSS_SELECTOR, '#answer .answer-busy').text and
        d.find_element(By.CSS_SELECTOR, '#answer .answer-busy').text)
    check('Working on odds' in busy, 'the count shows its progress: %r' % busy)
    page.shot('14-odds-progress')
    page.el('#stop-question').click()
    page.answered()
    check(page.el('#answer').text == 'Stopped.', 'Stop ends the count: %r' % page.el('#answer').text)
    fill(form, {'where': '', 'presses': ''})
    page.ask(form)
    check(len(shown_answer(page)) > 3, 'the next question is answered after a Stop')
    errors = page.errors()
    check(not errors, 'no script errors in odds: %s' % errors)


def infer(browser, server):
    words = ['12=62,24,4,6,6', '4B:13', '13=65,24,4,6,6']
    page = Page(browser, server)
    fill(page.el('#infer-form'), {'gender': 'female', 'class': '4B', 'sightings': ' '.join(words)})
    page.ask(page.el('#infer-form'))
    lines = answer_lines(page)
    cells = shown_cells(page)
    check(len(lines) == 1 and 'exact' in lines[0] and len(cells) == 11,
          'the read-back gives each statpoint at the first and last sighting: %s' % lines)
    printed = cli('infer', '--class', '4B', '--gender', 'female', '--format', 'csv', *words)
    if printed is not None:
        rows = list(csv.reader(io.StringIO(printed)))[1:]
        check([[cell or '-' for cell in row] for row in rows] == cells[1:],
              'the read-back as varnoth-cli prints it')
    check('ask=infer' in page.driver.current_url, 'the address keeps the read-back')
    page.shot('12-infer')
    errors = page.errors()
    check(not errors, 'no script errors in the read-back: %s' % errors)


def missing_file(browser, tables_dir):
    folder = tempfile.mkdtemp(prefix='varnoth-e2e-')
    shutil.copyfile(os.path.join(tables_dir, 'classxp.txt'), os.path.join(folder, 'classxp.txt'))
    server = page_session.PageServer(SITE, folder)
    try:
        page = Page(browser, server, '?seed=1')
        box = page.el('#message-box')
        check(box.find_element(By.CSS_SELECTOR, '.v-title').text == 'ERROR', 'the box is titled ERROR')
        check(box.find_element(By.CSS_SELECTOR, '.v-msgtext').text == 'MISSING A FILE!!',
              'the box says MISSING A FILE!!')
        check(page.active_id() == 'message-ok', 'the box has the focus on OK')
        page.shot('09-missing-file')
        page.el('#message-ok').click()
        check(page.driver.execute_script("return document.body.dataset.dialog;") == 'ended',
              'the dialog ends after OK')
        check(page.el('#dialog-ended').is_displayed(), 'the page offers to open tables')
        page.shot('10-missing-file-ended')

        # A malformed class table, opened as a player's file, restarts the
        # dialog on it. The loader is lenient: whatever words it holds make
        # rows (here a zero byte, a byte 255 and too few words), and nothing
        # breaks.
        bad = os.path.join(folder, 'picked')
        os.mkdir(bad)
        with open(os.path.join(bad, 'classxp.txt'), 'wb') as broken:
            broken.write(b'\x00\xff garbage\nonly two\n\n')
        shutil.copyfile(os.path.join(tables_dir, 'cvalue.txt'), os.path.join(bad, 'cvalue.txt'))
        page.el('#table-files').send_keys(os.path.join(bad, 'classxp.txt') + '\n' +
                                         os.path.join(bad, 'cvalue.txt'))
        WebDriverWait(page.driver, 20).until(lambda d: d.execute_script(
            "return document.body.dataset.dialog === 'open';"))
        status = page.el('#table-status').text
        check('classxp.txt: your file' in status and 'cvalue.txt: your file' in status,
              'the status names the picked files: %r' % status)
        shot = page.snapshot()
        check(shot['messages'] == [] and len(shot['lists']['1015']['entries']) == 2 and
              shot['lists']['1015']['entries'][0].endswith('garbage only'),
              'the dialog opens on the malformed table: %s' % shot['lists']['1015'])
        page.shot('11-malformed-table')
        errors = page.errors()
        check(not errors, 'no script errors on the missing and malformed files: %s' % errors)
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


def refused_early_part(browser, server):
    """A host whose own policy refuses the page's inline part (the program's
    compile and the tables, asked for early) gets the same dialog: the
    page's script asks for them itself."""
    kept = page_session.site_policy
    page_session.site_policy = lambda site_dir: page_session.CONTENT_SECURITY_POLICY
    try:
        refusing = page_session.PageServer(SITE, TABLES)
    finally:
        page_session.site_policy = kept
    try:
        page = Page(browser, refusing, '?seed=1')
        status = page.el('#table-status').text
        check(status == "classxp.txt: this site's, cvalue.txt: this site's",
              'the refused page still takes the site\'s tables: %r' % status)
        errors = page.errors()
        check(errors and all('Content Security Policy' in entry['message'] for entry in errors),
              'the only errors are the refusal of the inline part: %s' % errors)
        refused = page.snapshot()
    finally:
        refusing.close()
    page = Page(browser, server, '?seed=1')
    check(page.snapshot() == refused, 'the refused page shows the dialog the page shows')
    errors = page.errors()
    check(not errors, 'the page\'s own policy lets its inline part run: %s' % errors)


def main():
    os.makedirs(SHOTS, exist_ok=True)
    server = page_session.PageServer(SITE, TABLES)
    browser = page_session.Browser()
    try:
        started = time.time()
        dialog_session(browser, server)
        planner(browser, server)
        plan_from_dialog(browser, server)
        rank(browser, server)
        class_questions(browser, server)
        best(browser, server)
        recipes(browser, server)
        odds(browser, server)
        infer(browser, server)
        missing_file(browser, TABLES)
        refused_early_part(browser, server)
        print('end to end: %.1f s' % (time.time() - started))
    finally:
        browser.close()
        server.close()
    return web_checks.verdict()


if __name__ == '__main__':
    sys.exit(main())
