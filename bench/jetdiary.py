#!/usr/bin/env python3
"""Writes an old Jet 4 diary with many rides for timing the take-over.

Usage: bench/jetdiary.py SAMPLE.mdb OUT.mdb RIDES

No writer of the old format is at hand, so the rides of the sample diary
(tests/fixtures/jet/diary.mdb) are multiplied: the data page of "Rad Training"
is appended as often as needed, the table's row count raised to match, and its
page map marked unknown, so that libmdb finds the pages by looking at each one
(its fallback for such maps). The other three tables stay as they are.
"""
import struct
import sys

PAGE = 4096


def main():
    sample, out, rides = sys.argv[1], sys.argv[2], int(sys.argv[3])
    data = bytearray(open(sample, 'rb').read())
    pages = len(data) // PAGE
    page = lambda n: data[n * PAGE:(n + 1) * PAGE]
    # The table definition whose column names hold "PulsMax" is the one of "Rad Training".
    tdef = next(n for n in range(pages)
                if page(n)[0] == 2 and 'PulsMax'.encode('utf-16-le') in page(n))
    own = [n for n in range(pages) if page(n)[0] == 1 and struct.unpack_from('<I', page(n), 4)[0] == tdef]
    per_page = [struct.unpack_from('<H', page(n), 12)[0] for n in own]
    rows = sum(per_page)
    copies = []
    while rows < rides:
        for n, count in zip(own, per_page):
            if rows >= rides:
                break
            copy = bytearray(page(n))
            # The last copy keeps only as many of its rows as are still wanted.
            count = min(count, rides - rows)
            struct.pack_into('<H', copy, 12, count)
            copies.append(bytes(copy))
            rows += count
    struct.pack_into('<I', data, tdef * PAGE + 16, rows)
    # The page map of the table's rows: row r of page p, the map's first byte its kind.
    pointer = struct.unpack_from('<I', data, tdef * PAGE + 55)[0]
    map_page, map_row = pointer >> 8, pointer & 0xff
    start = struct.unpack_from('<H', data, map_page * PAGE + 14 + 2 * map_row)[0] & 0x1fff
    data[map_page * PAGE + start] = 0xff
    with open(out, 'wb') as f:
        f.write(data)
        for c in copies:
            f.write(c)
    print(rows)


if __name__ == '__main__':
    main()
