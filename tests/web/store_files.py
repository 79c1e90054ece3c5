#!/usr/bin/env python3
"""The store's files for the browser test, read and made with the machine's own SQLite.

  store_files.py read FOLDER        prints what the store in FOLDER holds, as JSON by key
  store_files.py old-layout FOLDER  makes in FOLDER a store as builds that kept a write-ahead
                                    log left it when their page went: every commit still in the
                                    log, none folded into the file; prints what it holds
  store_files.py settings FOLDER KEY=NUMBER...
                                    makes in FOLDER a store as the page keeps it that holds the
                                    settings given; prints what it holds
"""

import json
import os
import shutil
import sqlite3
import sys
import tempfile

NAME = 'prefs.sqlite3'

# A match under way with a named first seat, as the game saved it.
MATCH = [
    ('P1_Name', None, 'Player Annab'),
    ('P1_Type', 0, None),
    ('P2_Type', 1, None),
    ('P3_Type', 1, None),
    ('P4_Type', 1, None),
    ('currentPlayer', 0, None),
    ('currentStepIndex', None, '99999999999999999999999999459999'),
    ('diceSave', 4324, None),
    ('didPass6', None, '0000000000000000'),
    ('finishedTokens', None, '0000'),
    ('homeIndex', None, '9999999999999999'),
    ('isHome', None, '0000000000000000'),
    ('isInFinish', None, '0000000000000000'),
    ('isOnBoard', None, '0000000000000100'),
    ('language', 0, None),
    ('stepCount', None, '00000000000000000000000000040000'),
]


def read(folder):
    # A copy, so that SQLite folding a log into the file changes nothing the caller sees.
    with tempfile.TemporaryDirectory() as scratch:
        for name in os.listdir(folder):
            if name.startswith(NAME) and not name.endswith('-shm'):
                shutil.copy(os.path.join(folder, name), scratch)
        connection = sqlite3.connect(os.path.join(scratch, NAME))
        try:
            rows = connection.execute('SELECT key, int_value, text_value FROM prefs').fetchall()
        finally:
            connection.close()
    return {key: number if number is not None else text for key, number, text in rows}


def create(connection):
    connection.executescript(
        'BEGIN;'
        'CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,'
        ' CHECK ((int_value IS NULL) <> (text_value IS NULL))) WITHOUT ROWID;'
        'PRAGMA application_id = 1215133540;'
        'PRAGMA user_version = 1;'
        'COMMIT;')


def settings(folder, pairs):
    rows = []
    for pair in pairs:
        key, number = pair.split('=', 1)
        rows.append((key, int(number), None))
    connection = sqlite3.connect(os.path.join(folder, NAME), isolation_level=None)
    try:
        create(connection)
        connection.executemany('INSERT INTO prefs VALUES (?, ?, ?)', rows)
    finally:
        connection.close()
    return {key: number for key, number, _ in rows}


def old_layout(folder):
    with tempfile.TemporaryDirectory() as scratch:
        file = os.path.join(scratch, NAME)
        connection = sqlite3.connect(file, isolation_level=None)
        connection.execute('PRAGMA journal_mode = WAL')
        connection.execute('PRAGMA wal_autocheckpoint = 0')
        create(connection)
        connection.executemany('INSERT INTO prefs VALUES (?, ?, ?)', MATCH)
        # Taken while the connection is open, before closing folds the log into the file.
        for suffix in ('', '-wal', '-shm'):
            shutil.copy(file + suffix, folder)
        connection.close()
    return {key: number if number is not None else text for key, number, text in MATCH}


def main():
    command, folder = sys.argv[1:3]
    if command == 'read':
        held = read(folder)
    elif command == 'settings':
        held = settings(folder, sys.argv[3:])
    else:
        held = old_layout(folder)
    print(json.dumps(held, sort_keys=True))


if __name__ == '__main__':
    main()
