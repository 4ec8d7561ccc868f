#!/usr/bin/python3
"""dialog-replay-web: plays a session script on the real page in headless
Chromium, as a person at the page would (key presses and clicks delivered
by the browser), and prints the dialog's state at every dump, exactly as
dialog-replay does. The tables are read from the working directory.

usage: dialog-replay-web [--seed N] [--backend web] SCRIPT"""

import json
import os
import subprocess
import sys
import tempfile

SITE = '@SITE@'
NODE = '@NODE@'
SCRIPT_ACTIONS = '@SCRIPT_ACTIONS@'

EXIT_PLAYED = 0
EXIT_FAILED = 1
EXIT_BAD_INVOCATION = 2
EXIT_BAD_SCRIPT = 3
# One notch of a mouse wheel.
WHEEL_NOTCH = 120
USAGE = 'usage: dialog-replay-web [--seed N] [--backend web] SCRIPT\n'

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def bad_invocation(message):
    sys.stderr.write('dialog-replay-web: %s\n%s' % (message, USAGE))
    return EXIT_BAD_INVOCATION


def read_actions(script_path, seed):
    """The script's actions, read by dialog-replay's own reader."""
    command = [NODE, SCRIPT_ACTIONS]
    if seed is not None:
        command += ['--seed', seed]
    command.append(script_path)
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        return None, done.stderr.decode('utf-8', 'replace').strip()
    return [json.loads(line) for line in done.stdout.decode('utf-8').splitlines()], None


def dump_line(snapshot):
    """The dump as dialog-replay prints it: one line of ASCII JSON, keys
    sorted, no blanks, each character above 127 as a \\u escape."""
    return json.dumps(snapshot, sort_keys=True, separators=(',', ':'), ensure_ascii=True)


class PagePlayer:
    """The user's actions on the page's dialog."""

    def __init__(self, driver):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        self.driver = driver
        self.ActionChains = ActionChains
        self.By = By
        self.Keys = Keys

    def find(self, selector):
        found = self.driver.find_elements(self.By.CSS_SELECTOR, selector)
        return found[0] if found else None

    def ended(self):
        return self.driver.execute_script("return document.body.dataset.dialog === 'ended';")

    def wait_open(self):
        from selenium.webdriver.support.ui import WebDriverWait
        WebDriverWait(self.driver, 60).until(lambda d: d.execute_script(
            "return document.body.dataset.dialog === 'open' || "
            "document.body.dataset.dialog === 'ended';"))
        self.settle()

    def settle(self):
        """Every message box the dialog shows is dismissed with OK at once."""
        # A user event shows a box or two at the most; more is a page fault.
        for _ in range(16):
            ok = self.find('#message-ok')
            if ok is None:
                return
            ok.click()
        raise RuntimeError('the message box does not go away with OK')

    def keys(self, *keys):
        chain = self.ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def chord(self, modifier, key):
        self.ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def usable(self, element):
        return element is not None and element.is_enabled() and element.is_displayed()

    def focus_end(self, element, multi_line):
        """A click into the field, then the caret to the end of its text."""
        element.click()
        if multi_line:
            self.chord(self.Keys.CONTROL, self.Keys.END)
        else:
            self.keys(self.Keys.END)

    def control(self, control_id, kind):
        """The focus element of control id when it is of that kind (a class
        of the page's: v-edit, v-note, v-list-edit, v-button), or None: a
        user's action on a control of another kind does nothing."""
        element = self.find('#c%d' % control_id)
        if element is None or kind not in element.get_attribute('class').split():
            return None
        return element

    def pick(self, control_id, index):
        edit = self.control(control_id, 'v-list-edit')
        if not self.usable(edit):
            return
        self.find('[data-id="%d"] .v-list-arrow' % control_id).click()
        entries = self.driver.find_elements(
            self.By.CSS_SELECTOR, '[data-id="%d"] .v-list-entry' % control_id)
        if 0 <= index < len(entries):
            self.bring_into_view(self.find('[data-id="%d"] .v-list-drop' % control_id),
                                 entries[index], len(entries))
            entries[index].click()
        else:
            self.keys(self.Keys.ESCAPE)  # closes the list, and nothing else

    def bring_into_view(self, drop, entry, count):
        """Wheel notches over the dropped list, towards the entry, until it
        shows whole: the click then never depends on where the list opened."""
        from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
        # Three rows a notch: more notches than that mean the list is stuck.
        for _ in range(count // 3 + 2):
            place = self.driver.execute_script(
                "var list = arguments[0], d = list.getBoundingClientRect(),"
                "  e = arguments[1].getBoundingClientRect(), scale = d.height / list.offsetHeight,"
                "  top = d.top + list.clientTop * scale, bottom = top + list.clientHeight * scale;"
                "return e.top < top - 0.5 ? -1 : e.bottom > bottom + 0.5 ? 1 : 0;", drop, entry)
            if place == 0:
                return
            self.ActionChains(self.driver).scroll_from_origin(
                ScrollOrigin.from_element(drop), 0, WHEEL_NOTCH * place).perform()
        raise RuntimeError('the dropped list does not bring entry %s into view'
                           % entry.get_attribute('data-index'))

    def click(self, control_id):
        button = self.control(control_id, 'v-button')
        # A hidden button cannot be clicked, a disabled one takes no click.
        if self.usable(button):
            button.click()

    def field(self, control_id):
        return self.control(control_id, 'v-edit') or self.control(control_id, 'v-note')

    def set_text(self, control_id, text):
        field = self.field(control_id)
        if not self.usable(field):
            return
        field.click()
        self.chord(self.Keys.CONTROL, 'a')
        if text:
            # One edit over the whole text, as a paste over a selection.
            self.driver.execute_cdp_cmd('Input.insertText', {'text': text})
        elif field.get_property('value'):
            self.keys(self.Keys.BACKSPACE)
        else:
            # Emptying an empty field changes nothing, so the page stays
            # quiet; a set is one edit all the same and raises its change.
            self.driver.execute_script(
                "arguments[0].dispatchEvent(new InputEvent('input', "
                "{inputType: 'deleteContentBackward'}));", field)

    def type_text(self, control_id, text, field=None):
        field = field or self.field(control_id)
        if not self.usable(field) or not text:
            return
        self.focus_end(field, field.tag_name.lower() == 'textarea')
        # One key press a character, in one go: each is handled to its end
        # before the browser delivers the next, and a dialog that has ended
        # (its window hidden) takes no more keys.
        self.keys(*text)

    def edit(self, control_id, text):
        edit_part = self.control(control_id, 'v-list-edit')
        if edit_part is not None:
            self.type_text(control_id, text, edit_part)

    def list_key(self, control_id, key):
        """The arrow key with the focus in the closed list's edit part."""
        edit_part = self.control(control_id, 'v-list-edit')
        if not self.usable(edit_part):
            return
        edit_part.click()
        self.keys(key)

    def press(self, key):
        # The key goes to the dialog with no button focused: a click on the
        # dialog's caption first, as a person would make.
        self.find('.v-window .v-title span').click()
        self.keys(key)

    def close(self):
        self.find('#dialog-close').click()

    def snapshot(self):
        return self.driver.execute_script('return Module.dialogSnapshot();')


def play(player, actions, out):
    for action in actions:
        if 'error' in action:
            out.flush()
            sys.stderr.write('line %d: %s\n' % (action['line'], action['error']))
            return EXIT_BAD_SCRIPT
        verb = action['verb']
        if verb == 'dump':
            out.write(dump_line(player.snapshot()) + '\n')
            out.flush()
            continue
        if player.ended():
            continue
        control_id, text = action['id'], action['text']
        if verb == 'pick':
            player.pick(control_id, action['index'])
        elif verb == 'click':
            player.click(control_id)
        elif verb == 'set':
            player.set_text(control_id, text)
        elif verb == 'type':
            player.type_text(control_id, text)
        elif verb == 'edit':
            player.edit(control_id, text)
        elif verb == 'key enter':
            player.press(player.Keys.ENTER)
        elif verb == 'key escape':
            player.press(player.Keys.ESCAPE)
        elif verb == 'key down':
            player.list_key(control_id, player.Keys.DOWN)
        elif verb == 'key up':
            player.list_key(control_id, player.Keys.UP)
        elif verb == 'close':
            player.close()
        else:
            out.flush()
            sys.stderr.write('line %d: this driver cannot play "%s"\n' % (action['line'], verb))
            return EXIT_FAILED
        player.settle()
    return EXIT_PLAYED


def main(argv):
    seed = None
    script = None
    k = 1
    while k < len(argv):
        arg = argv[k]
        if arg in ('-h', '--help'):
            sys.stdout.write(USAGE + 'back ends in this build: web\n')
            return EXIT_PLAYED
        if arg in ('--seed', '--backend'):
            if k + 1 >= len(argv):
                return bad_invocation(arg + ' needs a value')
            k += 1
            if arg == '--seed':
                seed = argv[k]
            elif argv[k] != 'web':
                return bad_invocation("the back end '%s' is not part of this build (it has: web)"
                                      % argv[k])
        elif len(arg) > 1 and arg.startswith('-'):
            return bad_invocation("unknown option '%s'" % arg)
        elif script is not None:
            return bad_invocation('only one SCRIPT may be given')
        else:
            script = arg
        k += 1
    if script is None:
        return bad_invocation('a SCRIPT (a path, or - for standard input) is needed')

    with tempfile.TemporaryDirectory(prefix='varnoth-replay-') as scratch:
        if script == '-':
            script = os.path.join(scratch, 'session.script')
            with open(script, 'wb') as copy:
                copy.write(sys.stdin.buffer.read())
        actions, error = read_actions(script, seed)
        if actions is None:
            return bad_invocation(error)
        if actions and 'seed' in actions[0]:
            seed = str(actions.pop(0)['seed'])

        import page_session
        server = page_session.PageServer(SITE, os.getcwd())
        try:
            browser = page_session.Browser()
        except page_session.BrowserError as failure:
            server.close()
            sys.stderr.write('dialog-replay-web: %s\n' % failure)
            return EXIT_FAILED
        try:
            page = 'index.html' if seed is None else 'index.html?seed=' + seed
            browser.driver.get(server.url(page))
            player = PagePlayer(browser.driver)
            player.wait_open()
            return play(player, actions, sys.stdout)
        finally:
            browser.close()
            server.close()


if __name__ == '__main__':
    sys.exit(main(sys.argv))
