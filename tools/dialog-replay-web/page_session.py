"""The page in a real browser, for the web driver, its end-to-end test and
its startup benchmark: the site served on 127.0.0.1 (a free port), the two
tables taken from a folder of the caller's, and headless Chromium (Debian's,
found on PATH) driven through chromedriver. Nothing is downloaded."""

import http.server
import os
import re
import shutil
import socket
import tempfile
import threading
import urllib.parse

TABLE_NAMES = ('classxp.txt', 'cvalue.txt')
# The page's policy, sent as a header so that framing is refused too (a
# <meta> policy cannot say frame-ancestors).
CONTENT_SECURITY_POLICY = (
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; connect-src 'self'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'")


def site_policy(site_dir):
    """The policy for a site: the page's, with the hashes by which its own
    policy lets in the scripts it holds inline (a header policy that lacked
    them would refuse them still)."""
    try:
        with open(os.path.join(site_dir, 'index.html'), encoding='utf-8') as page:
            meta = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page.read())
    except (OSError, ValueError):  # no page, or one that is not UTF-8
        meta = None
    hashes = re.findall(r"'sha256-[A-Za-z0-9+/]+=*'", meta.group(1)) if meta else []
    return CONTENT_SECURITY_POLICY.replace("'wasm-unsafe-eval'", ' '.join(["'wasm-unsafe-eval'"] + hashes), 1)


CHROMIUM_FLAGS = ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--disable-dev-shm-usage', '--window-size=1280,1024')


class PageServer:
    """Serves the site folder; the two table names come from tables_dir
    instead, and are missing (404) when that folder lacks them. Every
    request gets a status, a path the file system cannot take included."""

    def __init__(self, site_dir, tables_dir, port=0):
        site_dir = os.path.abspath(site_dir)
        tables_dir = os.path.abspath(tables_dir)
        policy = site_policy(site_dir)

        class Handler(http.server.SimpleHTTPRequestHandler):
            # One connection for all of a page's files, as a real server keeps.
            protocol_version = 'HTTP/1.1'
            extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                  **{'.wasm': 'application/wasm', '.js': 'text/javascript',
                                     '.webmanifest': 'application/manifest+json'})

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=site_dir, **kwargs)

            def setup(self):
                super().setup()
                # A kept connection sends the head and the body apart; without
                # this the body waits for the client's delayed acknowledgement.
                self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

            def translate_path(self, path):
                name = path.split('?', 1)[0].split('#', 1)[0].lstrip('/')
                if name in TABLE_NAMES:
                    return os.path.join(tables_dir, name)
                return super().translate_path(path)

            def send_head(self):
                if '\0' in urllib.parse.unquote(self.path):
                    self.send_error(400, 'A path holds no zero byte')
                    return None
                try:
                    return super().send_head()
                except (OSError, ValueError):
                    self.send_error(404)
                    return None

            def end_headers(self):
                # Asked again each time (a new build shows at once), yet kept,
                # so that the page's worker can serve it offline.
                self.send_header('Cache-Control', 'no-cache')
                self.send_header('Content-Security-Policy', policy)
                self.send_header('X-Content-Type-Options', 'nosniff')
                super().end_headers()

            def log_message(self, *args):
                pass

        # port: a server of the same origin as one before it, for a page
        # that comes back to it.
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path='index.html'):
        return 'http://127.0.0.1:%d/%s' % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class BrowserError(Exception):
    pass


def find_program(name):
    path = shutil.which(name)
    if not path:
        raise BrowserError('%s is not on PATH (Debian: apt-get install chromium chromium-driver)' % name)
    return path


class Browser:
    """Headless Chromium with a new, empty profile, removed on close."""

    def __init__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        chromium = find_program('chromium')
        chromedriver = find_program('chromedriver')
        self.profile = tempfile.mkdtemp(prefix='varnoth-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for flag in CHROMIUM_FLAGS:
            options.add_argument(flag)
        options.add_argument('--user-data-dir=' + self.profile)
        # The page's script errors, for the tests to read.
        options.set_capability('goog:loggingPrefs', {'browser': 'SEVERE'})
        # Chromium's sandbox cannot start as root.
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        try:
            self.driver = webdriver.Chrome(service=Service(executable_path=chromedriver),
                                           options=options)
        except Exception as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise BrowserError('cannot start Chromium: %s' % error) from error
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(60)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def serve(site_dir):
    """Serves the site with its own sample tables until Ctrl+C."""
    import signal
    import sys
    server = PageServer(site_dir, site_dir)
    sys.stdout.write('VARNOTH is served at %s (Ctrl+C stops it)\n' % server.url())
    sys.stdout.flush()
    stop = threading.Event()
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    while not stop.wait(3600):
        pass
    server.close()
    sys.stdout.write('stopped\n')


if __name__ == '__main__':
    import sys
    if len(sys.argv) != 2:
        sys.stderr.write('usage: page_session.py SITE_DIR\n')
        sys.exit(2)
    serve(sys.argv[1])
