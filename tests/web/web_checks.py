"""What the page's browser tests share: their checks, and the page as a
test opens it (loaded, its question answered) and looks at it."""

import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        sys.stderr.write('FAILED: %s\n' % what)
    return condition


def verdict():
    if failures:
        print('%d checks failed' % len(failures))
        return 1
    print('every check passed')
    return 0


def answer_lines(page):
    """The lines above the answer's table, whole however they wrap."""
    return [line.get_attribute('textContent')
            for line in page.driver.find_elements(By.CSS_SELECTOR, '#answer .answer-line')]


class Page:
    def __init__(self, browser, server, query='', shots=None):
        self.driver = browser.driver
        self.shots = shots
        self.driver.get(server.url('index.html' + query))
        self.started()

    def started(self):
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script(
            "var planner = document.getElementById('planner');"
            "return document.body.dataset.dialog !== 'loading' &&"
            " planner !== null && !planner.hidden;"))
        self.answered()

    def answered(self):
        """Waits for the planner's question, if one is being asked."""
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script(
            "return !('asking' in document.getElementById('answer').dataset);"))

    def ask(self, form):
        form.find_element(By.CSS_SELECTOR, 'button[type=submit]').click()
        self.answered()

    def el(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def field(self, control_id):
        return self.el('#c%d' % control_id).get_property('value')

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)

    def shot(self, name):
        path = os.path.join(self.shots, name + '.png')
        self.driver.save_screenshot(path)
        print('screenshot: ' + path)
        return path

    def snapshot(self):
        return self.script('return Module.dialogSnapshot();')

    def active_id(self):
        return self.script('return document.activeElement.id;')

    def answer_lines(self):
        return answer_lines(self)

    def errors(self, expected=lambda entry: False):
        return [entry for entry in self.driver.get_log('browser')
                if entry['level'] == 'SEVERE' and not expected(entry)]
