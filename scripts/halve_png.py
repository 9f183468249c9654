#!/usr/bin/env python3
"""Halves a screenshot of the game (8-bit RGBA PNG, as --screenshot writes it)
into an RGB PNG of half the width and height, each pixel the mean of four,
for pictures kept in the repository.

    python3 scripts/halve_png.py shot.png docs/small.png
"""
import zlib, struct, sys
src, dst = sys.argv[1], sys.argv[2]
b = open(src, 'rb').read()
pos = 8; idat = b''; w = h = 0
while pos < len(b):
    n = struct.unpack('>I', b[pos:pos+4])[0]; t = b[pos+4:pos+8]; d = b[pos+8:pos+8+n]; pos += 12 + n
    if t == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', d[:10]); assert depth == 8 and ctype == 6
    elif t == b'IDAT': idat += d
raw = zlib.decompress(idat); bpp = 4; stride = w * bpp
rows = []; prev = bytearray(stride); p = 0
for y in range(h):
    f = raw[p]; line = bytearray(raw[p+1:p+1+stride]); p += 1 + stride
    for i in range(stride):
        a = line[i-bpp] if i >= bpp else 0; up = prev[i]; c = prev[i-bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + up) & 255
        elif f == 3: line[i] = (line[i] + ((a + up) >> 1)) & 255
        elif f == 4:
            pa, pb, pc = abs(up - c), abs(a - c), abs(a + up - 2*c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else up if pb <= pc else c)) & 255
    rows.append(line); prev = line
W, H = w // 2, h // 2
out = bytearray()
for y in range(H):
    r0, r1 = rows[2*y], rows[2*y+1]; out.append(0)
    for x in range(W):
        for ch in range(3):
            i = 8*x + ch
            out.append((r0[i] + r0[i+4] + r1[i] + r1[i+4] + 2) // 4)
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(bytes(out), 9)) + chunk(b'IEND', b'')
open(dst, 'wb').write(png)
