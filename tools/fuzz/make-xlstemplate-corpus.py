#!/usr/bin/env python3
"""Writes the corpus of xlstemplate_fuzz: small .xls templates built byte by byte (one whose workbook lives in
the mini stream, one in whole sectors) and copies with the damage a reader of compound files must refuse at
once. Usage: make-xlstemplate-corpus.py FOLDER"""
import os
import struct
import sys

END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def rec(rid, data):
    return struct.pack('<HH', rid, len(data)) + data


def short_text(s):
    return struct.pack('<BB', len(s), 0) + s.encode('latin-1')


def wide_text(s):
    return struct.pack('<HB', len(s), 1) + s.encode('utf-16-le')


def bof(kind):
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def workbook():
    font = struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + short_text('Arial')
    xf = struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0)
    # The shared strings; the second runs on into a CONTINUE record with a fresh option byte (two-byte
    # characters there).
    sst_head = struct.pack('<II', 3, 3) + struct.pack('<HB', 9, 0) + b'##filmy##' + struct.pack('<HB', 8, 0) + b'nazev'
    sst_more = b'\x01' + 'ěšč'.encode('utf-16-le') + struct.pack('<HB', 5, 1) + 'Název'.encode('utf-16-le')
    globals_ = bof(0x0005) + rec(0x0031, font) + rec(0x041E, struct.pack('<H', 164) + wide_text('0.00'))
    for _ in range(16):
        globals_ += rec(0x00E0, xf)
    globals_ += rec(0x0293, struct.pack('<HBB', 0x8000, 0, 0xFF)) + rec(0x0022, struct.pack('<H', 0))
    boundsheet_at = len(globals_)
    globals_ += rec(0x0085, struct.pack('<IBB', 0, 0, 0) + short_text('Filmy'))
    globals_ += rec(0x00FC, sst_head) + rec(0x003C, sst_more) + rec(0x000A, b'')
    sheet = bof(0x0010)
    sheet += rec(0x0225, struct.pack('<HH', 0, 255)) + rec(0x0055, struct.pack('<H', 8))
    sheet += rec(0x007D, struct.pack('<HHHHHH', 0, 3, 4000, 15, 0, 0))
    sheet += rec(0x0200, struct.pack('<IIHHH', 0, 6, 0, 6, 0))
    sheet += rec(0x0208, struct.pack('<HHHHHHI', 0, 0, 6, 600, 0, 0, 0x100))
    sheet += rec(0x00FD, struct.pack('<HHHI', 0, 0, 15, 0))
    sheet += rec(0x00FD, struct.pack('<HHHI', 0, 1, 15, 1))
    sheet += rec(0x00FD, struct.pack('<HHHI', 0, 2, 15, 2))
    sheet += rec(0x0204, struct.pack('<HHH', 1, 0, 15) + wide_text('##filmy##rok'))
    sheet += rec(0x0203, struct.pack('<HHHd', 2, 0, 15, 1999.5))
    sheet += rec(0x027E, struct.pack('<HHHI', 2, 1, 15, (1234 << 2) | 2 | 1))
    sheet += rec(0x00BD, struct.pack('<HHHIHIH', 3, 0, 15, (7 << 2) | 2, 15, (8 << 2) | 2, 1))
    sheet += rec(0x0201, struct.pack('<HHH', 4, 0, 15))
    sheet += rec(0x00BE, struct.pack('<HHHHHH', 4, 1, 15, 15, 15, 3))
    sheet += rec(0x0205, struct.pack('<HHHBB', 5, 0, 15, 1, 0))
    sheet += rec(0x0205, struct.pack('<HHHBB', 5, 1, 15, 7, 1))
    sheet += rec(0x0006, struct.pack('<HHH', 5, 2, 15) + struct.pack('<BBBBBBH', 0, 0, 0, 0, 0, 0, 0xFFFF) +
                 struct.pack('<HI', 0, 0) + struct.pack('<H', 0))
    sheet += rec(0x0207, wide_text('spočteno'))
    sheet += rec(0x0006, struct.pack('<HHHd', 5, 3, 15, 42.0) + struct.pack('<HI', 0, 0) + struct.pack('<H', 0))
    sheet += rec(0x00E5, struct.pack('<HHHHH', 1, 0, 0, 0, 2))
    sheet += rec(0x000A, b'')
    stream = bytearray(globals_ + sheet)
    struct.pack_into('<I', stream, boundsheet_at + 4, len(globals_))
    return bytes(stream)


def dir_entry(name, kind, child, start, size):
    n = (name + '\0').encode('utf-16-le') if name else b''
    return (n.ljust(64, b'\0') + struct.pack('<HBB', len(n), kind, 1) + struct.pack('<III', FREE, FREE, child) +
            bytes(16) + bytes(4) + bytes(16) + struct.pack('<III', start, size, 0))


def header(fat_sectors, dir_start, mini_fat_start, mini_fat_count):
    h = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(16)
    h += struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    h += struct.pack('<IIIIIIIII', 0, len(fat_sectors), dir_start, 0, 4096, mini_fat_start, mini_fat_count, END,
                     0)
    h += b''.join(struct.pack('<I', s) for s in fat_sectors) + struct.pack('<I', FREE) * (109 - len(fat_sectors))
    return h


def sectors_of(data):
    data = data + bytes(-len(data) % 512)
    return [data[i:i + 512] for i in range(0, len(data), 512)]


def compound(stream, mini):
    """A compound file of 512-byte sectors holding the stream "Workbook"; sector numbers: FAT, directory, then
    the rest."""
    fat = [FATSECT, END]
    body = []
    if mini:
        mini_stream = stream + bytes(-len(stream) % 64)
        count = len(mini_stream) // 64
        mini_fat = [i + 1 for i in range(count - 1)] + [END]
        mini_fat_bytes = b''.join(struct.pack('<I', v) for v in mini_fat)
        mini_fat_sectors = sectors_of(mini_fat_bytes)
        first_mini_fat = 2
        fat += [2 + i + 1 for i in range(len(mini_fat_sectors) - 1)] + [END]
        container = sectors_of(mini_stream)
        first_container = len(fat)
        fat += [first_container + i + 1 for i in range(len(container) - 1)] + [END]
        body = mini_fat_sectors + container
        entries = dir_entry('Root Entry', 5, 1, first_container, len(mini_stream)) + \
            dir_entry('Workbook', 2, FREE, 0, len(stream))
        head = header([0], 1, first_mini_fat, len(mini_fat_sectors))
    else:
        padded = stream + bytes(max(0, 4100 - len(stream)))
        data = sectors_of(padded)
        first = 2
        fat += [first + i + 1 for i in range(len(data) - 1)] + [END]
        body = data
        entries = dir_entry('Root Entry', 5, 1, END, 0) + dir_entry('Workbook', 2, FREE, first, len(padded))
        head = header([0], 1, END, 0)
    entries += dir_entry('', 0, FREE, 0, 0) * 2
    fat += [FREE] * (128 - len(fat))
    fat_sector = b''.join(struct.pack('<I', v) for v in fat)
    return head + fat_sector + entries + b''.join(body)


def damaged(good, changes, extra=b''):
    out = bytearray(good + extra)
    for at, value in changes:
        struct.pack_into('<I' if value > 0xFFFF or at >= 0x2C else '<H', out, at, value)
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    stream = workbook()
    small = compound(stream, True)
    files = {
        'mini': small,
        'whole': compound(stream, False),
        # The extra list of allocation sectors starts far beyond the file.
        'difat-beyond': damaged(small, [(0x44, 1000), (0x48, 1)]),
        # The extra list's one sector names itself as the next.
        'difat-cycle': damaged(small, [(0x44, len(small) // 512 - 1), (0x48, 1)],
                               struct.pack('<I', FREE) * 127 + struct.pack('<I', len(small) // 512 - 1)),
        'sector-shift': damaged(small, [(0x1E, 40)]),
        'allocation-beyond': damaged(small, [(0x4C, 70000)]),
        # The directory's sector follows itself.
        'directory-cycle': damaged(small, [(512 + 4, 1)]),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
