#!/usr/bin/python3
"""Random session scripts played on two back ends, dump against dump: the
in-memory dialog gives the expected dumps, the other back end must print
the same. Picks far down the lists are frequent, since a dropped list must
bring any entry into view. A script that disagrees is kept for a person to
read.

usage: random_sessions.py COUNT SEED EXPECTED_REPLAY OTHER_REPLAY TABLES_DIR OUT_DIR [JOBS]"""

import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys

LISTS = {1015: 20, 1016: 4, 1027: 100}  # at most this many entries
BUTTONS = (1036, 1017, 1029, 1024)      # Base Class, Start, Update, Reset
FIELDS = (1003, 1004, 1005, 1006, 1007, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046,
          1047)


def index(rng, count):
    # The ends of a list and beyond, as often as the middle.
    return rng.choice([0, 1, count - 2, count - 1, count, rng.randrange(count + 1)])


def script(rng):
    lines = ['# seed: %d' % rng.randrange(1 << 32)]
    if rng.random() < 0.8:
        lines += ['pick 1016 %d' % rng.randrange(4), 'click 1036', 'click 1017']
    for _ in range(rng.randrange(4, 16)):
        kind = rng.random()
        if kind < 0.5:
            list_id = rng.choice(list(LISTS))
            lines.append('pick %d %d' % (list_id, index(rng, LISTS[list_id])))
        elif kind < 0.7:
            lines.append('click %d' % rng.choice(BUTTONS))
        elif kind < 0.8:
            lines.append('set %d %d' % (rng.choice(FIELDS), rng.choice([0, 1, 99, 500000,
                                                                        16777216])))
        elif kind < 0.88:
            lines.append('type %d %d' % (rng.choice(FIELDS), rng.randrange(100)))
        elif kind < 0.92:
            lines.append('edit %d %s' % (rng.choice(list(LISTS)), rng.choice(['5', '50', 'Fe', 'zz'])))
        elif kind < 0.96:
            lines.append('key %s %d' % (rng.choice(['down', 'up']), rng.choice(list(LISTS))))
        else:
            lines.append(rng.choice(['key enter', 'key escape']))
        if rng.random() < 0.4:
            lines.append('dump')
    lines.append('dump')
    return '\n'.join(lines) + '\n'


def play(replay, script_path, seed, tables, work):
    os.makedirs(work, exist_ok=True)
    for name in ('classxp.txt', 'cvalue.txt'):
        shutil.copy(os.path.join(tables, name), work)
    done = subprocess.run([replay, '--seed', seed, script_path], cwd=work, capture_output=True,
                          check=False, timeout=300)
    dumps = [json.loads(line) for line in done.stdout.decode().splitlines() if line.strip()]
    return done.returncode, dumps, done.stderr.decode(errors='replace').strip()


def session(args):
    number, text, expected_replay, other_replay, tables, out = args
    path = os.path.join(out, 'session%04d.script' % number)
    with open(path, 'w') as file:
        file.write(text)
    seed = text.split('\n', 1)[0].split(': ')[1]
    want = play(expected_replay, path, seed, tables, path + '.expected')
    got = play(other_replay, path, seed, tables, path + '.other')
    agree = want[:2] == got[:2]
    if agree:
        for leftover in (path, path + '.expected', path + '.other'):
            shutil.rmtree(leftover, ignore_errors=True) if os.path.isdir(leftover) else os.remove(
                leftover)
    return number, agree, got[2]


def main(argv):
    if len(argv) not in (7, 8):
        sys.stderr.write(__doc__)
        return 2
    count, seed = int(argv[1]), int(argv[2])
    expected_replay, other_replay, tables, out = (os.path.abspath(a) for a in argv[3:7])
    jobs = int(argv[7]) if len(argv) > 7 else 4
    os.makedirs(out, exist_ok=True)
    rng = random.Random(seed)
    work = [(k, script(rng), expected_replay, other_replay, tables, out) for k in range(count)]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for number, agree, errors in pool.map(session, work):
            if not agree:
                failed.append(number)
                sys.stderr.write('session %d disagrees: %s\n' % (number, errors[-300:]))
    print('%d of %d sessions agree' % (count - len(failed), count))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
