#!/usr/bin/python3
"""The page's server as a hostile client meets it: every request, however
odd its path, gets a status line and no traceback, and every answer carries
the page's policy against framing and sniffing, and headers that let the
page's worker keep it.

usage: page_server.py WEB_BUILD_DIR"""

import contextlib
import io
import os
import socket
import sys
import tempfile

WEB_DIR = sys.argv[1]
sys.path.insert(0, os.path.join(WEB_DIR, 'bin'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session  # noqa: E402
from web_checks import check, verdict  # noqa: E402

SITE = os.path.join(WEB_DIR, 'site')

# path, the statuses that answer it
REQUESTS = [
    ('/', {200}),
    ('/index.html?ask=plan&class=03', {200}),
    ('/beastlvl.txt', {200}),
    ('/service_worker.js', {200}),
    ('/varnoth.webmanifest', {200}),
    ('/page.js%00.html', {400, 404}),
    ('/%00', {400, 404}),
    ('/classxp.txt%00', {400, 404}),
    ('/../../../../etc/passwd', {404}),
    ('/%2e%2e/%2e%2e/etc/passwd', {404}),
    ('/no-such-file.txt', {404}),
    ('/%ff%fe', {404}),
    ('/' + 'a' * 5000, {404, 414}),
]


def request(port, path, method='GET'):
    """The status and headers of one request, on a connection of its own."""
    with socket.create_connection(('127.0.0.1', port), timeout=10) as connection:
        connection.sendall(('%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' %
                            (method, path)).encode('latin-1'))
        said = b''
        while True:
            part = connection.recv(65536)
            if not part:
                break
            said += part
    head = said.split(b'\r\n\r\n', 1)[0].decode('latin-1').split('\r\n')
    if not head or not head[0].startswith('HTTP/'):
        return None, {}
    headers = {}
    for line in head[1:]:
        name, _, value = line.partition(':')
        headers[name.strip().lower()] = value.strip()
    return int(head[0].split()[1]), headers


def main():
    errors = io.StringIO()
    # What the handler would print on a request it could not take.
    with contextlib.redirect_stderr(errors):
        server = page_session.PageServer(SITE, SITE)
        try:
            answers = [(path, statuses, request(server.port, path)) for path, statuses in REQUESTS]
            answers.append(('HEAD /', {200}, request(server.port, '/', 'HEAD')))
        finally:
            server.close()
    for path, statuses, (status, headers) in answers:
        check(status in statuses, '%s: status %s, one of %s' % (path[:40], status, sorted(statuses)))
        policy = headers.get('content-security-policy', '')
        check("frame-ancestors 'none'" in policy and "default-src 'self'" in policy,
              '%s: the policy is a header and refuses framing: %r' % (path[:40], policy))
        check(headers.get('x-content-type-options') == 'nosniff', '%s: nosniff' % path[:40])
        check('no-store' not in headers.get('cache-control', ''),
              '%s: an answer the worker may keep: %r' % (path[:40], headers.get('cache-control')))
    check('Traceback' not in errors.getvalue(), 'no traceback: %s' % errors.getvalue()[-500:])
    # The page holds a script inline that its own policy names by hash; the
    # header's policy must name it too, or it is refused all the same.
    with open(os.path.join(SITE, 'index.html'), encoding='utf-8') as page:
        meta = page.read().split('http-equiv="Content-Security-Policy" content="', 1)[-1].split('"', 1)[0]
    hashes = [word for word in meta.split() if word.startswith("'sha256-")]
    policy = answers[0][2][1].get('content-security-policy', '')
    check(hashes and all(word in policy.split() for word in hashes),
          'the header names the page\'s inline script as the page does: %r, %r' % (hashes, policy))
    # A folder whose page is missing or not text still gets the plain policy.
    with tempfile.TemporaryDirectory(prefix='varnoth-policy-') as folder:
        check(page_session.site_policy(folder) == page_session.CONTENT_SECURITY_POLICY,
              'a folder without a page: the plain policy')
        with open(os.path.join(folder, 'index.html'), 'wb') as page:
            page.write(b'\xff\xfe<meta http-equiv="Content-Security-Policy" content="x">')
        check(page_session.site_policy(folder) == page_session.CONTENT_SECURITY_POLICY,
              'a page that is not UTF-8: the plain policy')
    return verdict()


if __name__ == '__main__':
    sys.exit(main())
