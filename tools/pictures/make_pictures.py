#!/usr/bin/env python3
"""Draws the program's own pictures (message pictures, application icon, button images) as PNG
files into src/controls/pictures/. Plain Python: shapes are rasterised with 4x4 supersampling and
written with zlib, so the pictures can be made again anywhere.

    python3 tools/pictures/make_pictures.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel side


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255)):
        self.w, self.h = width, height
        self.px = [[list(background) for _ in range(width)] for _ in range(height)]

    def fill(self, inside, colour, box=None):
        """Paints every pixel whose samples fall inside; `inside(x, y)` in pixel units."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(x1) + 2), min(self.h, int(y1) + 2)
        for y in range(y0, y1):
            row = self.px[y]
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    a = hits / (SS * SS)
                    p = row[x]
                    for i in range(3):
                        p[i] = round(p[i] * (1 - a) + colour[i] * a)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, colour,
                  (cx - rx, cy - ry, cx + rx, cy + ry))

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour, (x0, y0, x1, y1))

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            c = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    c = not c
            return c

        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, ax, ay, bx, by, width, colour):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= half * half

        self.fill(inside, colour, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half))

    def arc(self, cx, cy, r, a0, a1, width, colour, steps=24):
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            self.line(ax, ay, bx, by, width, colour)

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


RED, DARKRED, BLACK, WHITE = (214, 30, 30), (140, 10, 10), (20, 20, 20), (255, 255, 255)
SKIN, SKINDARK = (250, 205, 160), (200, 140, 90)
GREEN, BLUE, YELLOW, GREY = (40, 160, 60), (40, 90, 200), (250, 210, 40), (150, 150, 150)
LIGHT_GREY, PI_GREY = (214, 214, 214), (196, 196, 196)


def error_picture():
    c = Canvas(64, 64)
    c.line(52, 8, 52, 60, 3, GREY)                       # trident shaft
    c.line(45, 6, 59, 6, 3, GREY)
    for x in (45, 52, 59):
        c.polygon([(x - 2.5, 7), (x + 2.5, 7), (x, 1)], GREY)
    c.polygon([(14, 16), (20, 4), (24, 15)], DARKRED)    # horns
    c.polygon([(40, 15), (44, 4), (50, 16)], DARKRED)
    c.ellipse(32, 30, 17, 18, RED)                       # head
    c.polygon([(24, 44), (40, 44), (32, 58)], RED)       # beard
    c.polygon([(20, 22), (29, 26), (20, 28)], WHITE)     # angry eyes
    c.polygon([(44, 22), (35, 26), (44, 28)], WHITE)
    c.circle(23.5, 25.5, 1.6, BLACK)
    c.circle(40.5, 25.5, 1.6, BLACK)
    c.line(18, 18, 29, 23, 2, BLACK)                     # brows
    c.line(46, 18, 35, 23, 2, BLACK)
    c.arc(32, 30, 9, 30, 150, 2.2, BLACK)                # grin
    c.line(49, 40, 53, 34, 4, RED)                       # hand on the shaft
    return c


def thumb_picture():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, (225, 245, 225))
    c.rect(10, 30, 20, 56, BLUE)                         # cuff
    c.polygon([(20, 30), (34, 28), (36, 8), (42, 6), (45, 12), (43, 28),
               (54, 30), (54, 56), (20, 56)], SKIN)      # fist with thumb up
    for y in (36, 42, 48):
        c.line(34, y, 53, y, 1.2, SKINDARK)
    c.line(36, 28, 43, 28, 1.2, SKINDARK)
    return c


def finger_picture():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, (255, 245, 200))
    c.rect(20, 50, 44, 63, BLUE)                         # sleeve
    c.polygon([(22, 50), (22, 30), (28, 28), (28, 6), (31, 3), (34, 6),
               (35, 28), (42, 30), (44, 36), (44, 50)], SKIN)  # raised index finger
    for y in (34, 40):
        c.line(35, y, 43, y, 1.2, SKINDARK)
    c.line(28, 28, 35, 28, 1.2, SKINDARK)
    c.circle(50, 12, 4, YELLOW)                          # a small spark of attention
    return c


def app_icon():
    c = Canvas(32, 32, (0, 96, 160))
    c.circle(16, 16, 13, (70, 160, 230))                 # globe
    c.arc(16, 16, 13, 0, 360, 1.5, WHITE, 32)
    c.line(3, 16, 29, 16, 1.2, WHITE)
    c.ellipse(16, 16, 6, 13, (70, 160, 230))
    c.arc(16, 16, 6.5, -90, 90, 1.2, WHITE)
    c.arc(16, 16, 6.5, 90, 270, 1.2, WHITE)
    c.line(8, 24, 24, 8, 2.5, YELLOW)                    # a transformation arrow
    c.polygon([(26, 6), (18, 8), (24, 14)], YELLOW)
    return c


def gps_chart():
    c = Canvas(32, 32)
    c.line(4, 28, 29, 28, 1.5, BLACK)
    c.line(4, 28, 4, 3, 1.5, BLACK)
    pts = [(5, 22), (10, 16), (15, 19), (20, 9), (25, 12), (29, 5)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.line(ax, ay, bx, by, 2, RED)
    return c


def gps_monitor():
    c = Canvas(32, 32)
    c.rect(3, 4, 29, 23, GREY)
    c.rect(5, 6, 27, 21, (20, 60, 30))
    c.rect(12, 24, 20, 27, GREY)
    c.rect(8, 27, 24, 29, GREY)
    c.circle(16, 13.5, 4.5, GREEN)
    c.line(16, 13.5, 23, 8, 1.2, (150, 255, 150))
    return c


def zaruzizi():
    c = Canvas(320, 156, (235, 240, 250))
    for i in range(8):                                    # stylised river delta
        c.line(10 + i * 38, 150, 160, 10, 6 - i * 0.4, (60 + i * 10, 120 + i * 8, 220))
    c.circle(160, 14, 8, (230, 120, 40))
    return c


def pi_spirale():
    # Light grey only: the calculate buttons write their caption over the middle of this picture.
    c = Canvas(314, 79, WHITE)
    cx, cy = 157, 40
    for k in range(150):                                  # the digits of pi spiralling round the sign
        a = math.radians(k * 13)
        r = 30 + k * 0.9
        x, y = cx + r * math.cos(a), cy + 0.45 * r * math.sin(a)
        if 2 < x < 312 and 2 < y < 77:
            c.circle(x, y, 1.6, LIGHT_GREY)
    c.line(137, 22, 177, 22, 4, PI_GREY)                  # the letter pi
    c.line(147, 22, 145, 58, 4, PI_GREY)
    c.line(167, 22, 169, 58, 4, PI_GREY)
    return c


def smiley():
    c = Canvas(31, 31)
    c.circle(15.5, 15.5, 14.5, BLACK)
    c.circle(15.5, 15.5, 13, YELLOW)
    c.circle(11, 12, 2, BLACK)
    c.circle(20, 12, 2, BLACK)
    c.arc(15.5, 15.5, 8, 25, 155, 2, BLACK)
    return c


PICTURES = {
    "bmpFehler.png": error_picture,
    "bmpErfolg.png": thumb_picture,
    "bmpHinweis.png": finger_picture,
    "ICOAPP_VO.png": app_icon,
    "bmpGpsChart.png": gps_chart,
    "bmpGpsMonitor.png": gps_monitor,
    "bmpZaruzizi.png": zaruzizi,
    "bmpPiSpirale.png": pi_spirale,
    "bmpSmiley.png": smiley,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "controls", "pictures")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().save(os.path.join(out, name))
        print(name)


if __name__ == "__main__":
    main()
