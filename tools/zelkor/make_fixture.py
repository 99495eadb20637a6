#!/usr/bin/env python3
"""Writes tests/fixtures/zelkor/transformations.csv: expected results of the geodetic library,
computed by cs2cs from the same definitions (PROJ conversion, ellipsoid, +towgs84 in position
vector form or +nadgrids) that data/zelkor/ holds.

Each case names a point by longitude and latitude on the source datum; cs2cs first projects it
into the source system (giving the source coordinates, rounded to the millimetre), then
transforms those to the target. Needs cs2cs (proj-bin). Run from anywhere:
    make_fixture.py [--out tests/fixtures/zelkor/transformations.csv]
"""

import argparse
import csv
import math
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data", "zelkor")
GRID_DIR = "/usr/share/proj"

# label, dim, source (system, ref, unit, strip, without), target (…), lon, lat, h
# A strip of 0 on the source is taken from the easting; on the target from the longitude
# (the case then names the strip cs2cs must use after "=").
CASES = [
    ("DE GK3 DHDN 7p -> UTM32 ETRS89", 2, (2, 17, 1, 3, 0), (3, 4, 1, 32, 0), 9.5, 50.5, 0),
    ("DE UTM32 ETRS89 -> GK3 DHDN 7p", 2, (3, 4, 1, 32, 0), (2, 17, 1, 3, 0), 8.2, 49.1, 0),
    ("DE GK3 strip from easting -> UTM32", 2, (2, 17, 1, "0=3", 0), (3, 4, 1, 32, 0), 9.9, 53.5, 0),
    ("DE GK3 BeTA2007 grid -> UTM32", 2, (2, 117, 1, 3, 0), (3, 4, 1, 32, 0), 10.0, 51.0, 0),
    ("DE UTM33 -> GK3 BeTA2007 auto strip", 2, (3, 4, 1, 33, 0), (2, 117, 1, "0=4", 0), 13.0, 52.5, 0),
    ("DE GK3 DHDN CF set without strip -> UTM33", 2, (2, 1, 1, 4, 1), (3, 4, 1, 33, 1), 12.1, 51.3, 0),
    ("DE GK6 S-42/83 -> UTM33", 2, (4, 3, 1, 3, 0), (3, 4, 1, 33, 0), 14.2, 51.8, 0),
    ("FR Lambert-93 -> WGS84 deg", 2, (10, 24, 1, 1000, 0), (6, 10, 1000, 1000, 0), 2.35, 48.85, 0),
    ("FR NTF Lambert II 3p -> Lambert-93", 2, (9, 23, 1, 1000, 0), (10, 24, 1, 1000, 0), 1.2, 45.7, 0),
    ("FR NTF Lambert II grid ntf_r93 -> Lambert-93", 2, (9, 270, 1, 1000, 0), (10, 24, 1, 1000, 0), 4.8, 43.9, 0),
    ("CH LV95 -> WGS84 deg", 2, (36, 8, 1, 1000, 0), (6, 10, 1000, 1000, 0), 7.44, 46.95, 0),
    ("CH LV03 grid CHENyx06a -> LV95", 2, (7, 348, 1, 1000, 0), (36, 8, 1, 1000, 0), 8.5, 47.4, 0),
    ("CH LV03 7p -> UTM32 ETRS89", 2, (7, 26, 1, 1000, 0), (3, 4, 1, 32, 0), 9.8, 46.5, 0),
    ("GB National Grid -> WGS84 deg", 2, (5, 13, 1, 1000, 0), (6, 10, 1000, 1000, 0), -1.5, 53.8, 0),
    ("GB National Grid -> UTM30 ETRS89", 2, (5, 13, 1, 1000, 0), (3, 4, 1, 30, 1), -3.2, 55.9, 0),
    ("IE Irish Grid -> WGS84 deg", 2, (56, 35, 1, 1000, 0), (6, 10, 1000, 1000, 0), -6.26, 53.35, 0),
    ("AT Lambert MGI -> LAEA Europe", 2, (12, 5, 1, 1000, 0), (150, 4, 1, 1000, 0), 16.37, 48.2, 0),
    ("CZ Krovak S-JTSK -> WGS84 deg", 2, (95, 25, 1, 1000, 0), (6, 10, 1000, 1000, 0), 14.42, 50.08, 0),
    ("ES ED50 UTM30 -> ETRS89 UTM30", 2, (3, 2, 1, 30, 0), (3, 4, 1, 30, 0), -3.7, 40.4, 0),
    ("EU LCC Europe 3D -> WGS84 deg", 3, (151, 4, 1, 1000, 0), (6, 10, 1000, 1000, 0), 21.0, 52.2, 120.0),
    ("US California 1 NAD83 -> WGS84 deg", 2, (192, 72, 1, 1000, 0), (6, 10, 1000, 1000, 0), -122.4, 41.0, 0),
    ("US California II NAD27 ftUS -> UTM10 NAD83", 2, (195, 66, 4, 1000, 0), (3, 447, 1, 10, 1), -121.9, 39.4, 0),
    ("US Alaska 2 NAD27 ftUS -> WGS84 deg", 2, (164, 66, 4, 1000, 0), (6, 10, 1000, 1000, 0), -142.0, 61.0, 0),
    ("CA MTM 1 NAD83 -> WGS84 deg", 2, (413, 72, 1, 1000, 0), (6, 10, 1000, 1000, 0), -53.0, 47.5, 0),
    ("MX LCC ITRF2008 -> WGS84 deg", 2, (577, 580, 1, 1000, 0), (6, 10, 1000, 1000, 0), -99.13, 19.43, 0),
    ("BR Polyconic SIRGAS -> WGS84 deg", 2, (652, 264, 1, 1000, 0), (6, 10, 1000, 1000, 0), -47.9, -15.8, 0),
    ("CO MAGNA Far West -> WGS84 deg", 2, (665, 355, 1, 1000, 0), (6, 10, 1000, 1000, 0), -78.5, 1.2, 0),
    ("ZA Lo17 Hartebeesthoek -> WGS84 deg", 2, (626, 292, 1, 1000, 0), (6, 10, 1000, 1000, 0), 17.2, -33.0, 0),
    ("ZA Lo17 Cape 3p -> WGS84 deg", 2, (626, 293, 1, 1000, 0), (6, 10, 1000, 1000, 0), 18.4, -33.9, 0),
    ("MA Lambert Merchich -> WGS84 deg", 2, (738, 275, 1, 1000, 0), (6, 10, 1000, 1000, 0), -6.8, 34.0, 0),
    ("JP Plane I JGD2000 -> WGS84 deg", 2, (447, 93, 1, 1000, 0), (6, 10, 1000, 1000, 0), 129.5, 33.0, 0),
    ("IN zone 0 Kalianpur yards -> WGS84 deg", 2, (639, 297, 5, 1000, 0), (6, 10, 1000, 1000, 0), 68.5, 33.0, 0),
    ("KR Unified Korea 2000 -> WGS84 deg", 2, (871, 613, 1, 1000, 0), (6, 10, 1000, 1000, 0), 126.98, 37.57, 0),
    ("HK 1980 Grid -> WGS84 deg", 2, (975, 760, 1, 1000, 0), (6, 10, 1000, 1000, 0), 114.17, 22.3, 0),
    ("IL ITM Israel 1993 -> WGS84 deg", 2, (533, 201, 1, 1000, 0), (6, 10, 1000, 1000, 0), 35.2, 31.77, 0),
    ("SG SVY21 -> WGS84 deg", 2, (654, 553, 1, 1000, 0), (6, 10, 1000, 1000, 0), 103.85, 1.29, 0),
    ("AU MGA94 -> MGA2020 zone 55", 2, (587, 83, 1, 55, 1), (902, 640, 1, 55, 1), 145.0, -37.8, 0),
    ("AU Lambert GDA94 -> WGS84 deg", 2, (441, 83, 1, 1000, 0), (6, 10, 1000, 1000, 0), 133.9, -23.7, 0),
    ("NZ NZTM -> WGS84 deg", 2, (508, 180, 1, 1000, 0), (6, 10, 1000, 1000, 0), 174.78, -41.29, 0),
    ("NZ NZMG grid -> NZTM", 2, (536, 177, 1, 1000, 0), (508, 180, 1, 1000, 0), 172.6, -43.5, 0),
    ("NZ NZMG 7p -> WGS84 deg", 2, (536, 181, 1, 1000, 0), (6, 10, 1000, 1000, 0), 175.3, -37.8, 0),
    ("World Mercator -> Web Mercator", 2, (661, 10, 1, 1000, 0), (952, 10, 1, 1000, 0), 30.0, 60.0, 0),
    ("Geocentric ETRS89 -> UTM32 ETRS89 3D", 3, (500, 4, 1, 1000, 0), (3, 4, 1, 32, 0), 9.0, 48.0, 350.0),
    ("WGS84 deg 3D -> geocentric WGS84", 3, (6, 10, 1000, 1000, 0), (500, 10, 1, 1000, 0), 11.6, 48.1, 520.0),
    ("Geocentric DHDN -> GK3 DHDN 3D", 3, (500, 17, 1, 1000, 0), (2, 17, 1, 3, 0), 8.4, 49.0, 110.0),
    ("GK3 DHDN 3D -> UTM32 ETRS89 3D", 3, (2, 17, 1, 3, 0), (3, 4, 1, 32, 0), 9.2, 48.8, 250.0),
    ("GK3 BeTA2007 3D -> UTM32 ETRS89 3D", 3, (2, 117, 1, 3, 0), (3, 4, 1, 32, 0), 9.1, 50.0, 80.0),
    ("Packed DMS DHDN -> UTM32 ETRS89", 2, (1, 17, 1000, 1000, 0), (3, 4, 1, 32, 0), 8.6825, 50.1125, 0),
    ("Decimal minutes WGS84 -> GK3 DHDN", 2, (32, 10, 1000, 1000, 0), (2, 17, 1, "0=3", 0), 9.75, 52.375, 0),
]


def read_table(name):
    with open(os.path.join(DATA, name), newline="", encoding="utf-8") as f:
        return {int(r["number"]): r for r in csv.DictReader(f)}


COORDS = read_table("coordsystems.csv")
# Geocentric cases are same-datum pairs: cs2cs does not apply +towgs84 to a geocentric CRS.
COORDS_GEOCENTRIC_PAIR = False
REFS = read_table("refsystems.csv")
ELLS = read_table("ellipsoids.csv")
UNITS = read_table("units.csv")


def expand(template, strip, without):
    def value(m):
        expr = m.group(1)
        if without:
            expr = expr.replace("strip*1000000", "0")
        v = eval(expr, {"__builtins__": {}}, {"strip": strip})
        return repr(float(v)) if isinstance(v, float) else str(v)
    return re.sub(r"\{([^}]*)\}", value, template)


def ellipsoid(ref):
    e = ELLS[int(REFS[ref]["ellipsoid"])]
    return f"+a={e['a_m']} " + (f"+rf={e['inv_f']}" if e["inv_f"] else f"+b={e['b_m']}")


def datum(ref, other):
    """cs2cs datum terms of ref, given the reference of the other side."""
    r = REFS[ref]
    if r["method"] == "grid":
        if r["grid_inverse"] == "1":
            raise ValueError("inverse grids need a pipeline")
        return f"+nadgrids={os.path.join(GRID_DIR, r['grid'])}"
    if REFS[other]["method"] == "grid" and REFS[other]["ntv_partner"] == str(ref):
        # A grid towards its partner datum is the grid alone: the null grid keeps the
        # partner's geographic coordinates.
        return "+nadgrids=@null"
    if COORDS_GEOCENTRIC_PAIR:
        return ""
    if r["method"] == "none":
        # A null link keeps geocentric X/Y/Z. cs2cs takes an all-zero +towgs84 through
        # geographic coordinates on the source side only; a 1e-9 m shift makes it compose
        # through geocentric coordinates on both sides, as the library does.
        return "+towgs84=0,0,0.000000001"
    p = [float(r[k]) for k in ("tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm")]
    if r["convention"] == "coordinate_frame":
        p[3:6] = [-v for v in p[3:6]]
    return "+towgs84=" + ",".join(repr(v) for v in p)


def crs(side, other_ref, geographic_only=False):
    cs, ref, unit, strip, without = side
    c = COORDS[cs]
    if c["kind"] == "notation" or geographic_only:
        proj = "+proj=longlat"
    elif c["kind"] == "geocentric":
        proj = "+proj=geocent"
    else:
        proj = expand(c["proj"], strip, without)
        if unit not in (1, 1000):
            proj += f" +to_meter={UNITS[unit]['metres']}"
    return f"{proj} {ellipsoid(ref)} {datum(ref, other_ref)}".split()


def cs2cs(src, tgt, x, y, h, three_d):
    opts = ["--3d"] if three_d else []
    out = subprocess.run(["cs2cs", "-f", "%.12f"] + opts + src + ["+to"] + tgt, input=f"{x!r} {y!r} {h!r}\n",
                         capture_output=True, text=True, check=True).stdout.split()
    return [float(v) for v in out[:3]]


def strips(side):
    """(strip for the library, strip for cs2cs)"""
    s = side[3]
    if isinstance(s, str):
        lib, real = s.split("=")
        return int(lib), int(real)
    return s, s


def to_notation(cs, deg):
    if cs == 1:
        a = abs(deg)
        d = int(a)
        m = int((a - d) * 60 + 1e-12)
        sec = (a - d - m / 60) * 3600
        return math.copysign(d * 10000 + m * 100 + round(sec, 6), deg)
    if cs == 32:
        a = abs(deg)
        d = int(a)
        return math.copysign(d * 100 + round((a - d) * 60, 9), deg)
    return deg


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "tests", "fixtures", "zelkor", "transformations.csv"))
    args = ap.parse_args()
    rows = []
    global COORDS_GEOCENTRIC_PAIR
    for label, dim, src, tgt, lon, lat, h in CASES:
        COORDS_GEOCENTRIC_PAIR = "geocentric" in (COORDS[src[0]]["kind"], COORDS[tgt[0]]["kind"])
        # cs2cs --3d drops +nadgrids; a grid leaves heights unchanged anyway.
        grid = "grid" in (REFS[src[1]]["method"], REFS[tgt[1]]["method"])
        s_lib, s_real = strips(src)
        t_lib, t_real = strips(tgt)
        src_real = (src[0], src[1], src[2], s_real, src[4])
        tgt_real = (tgt[0], tgt[1], tgt[2], t_real, tgt[4])
        # the point in source coordinates, on the source datum
        geo = crs(src_real, src[1], geographic_only=True)
        sx, sy, sh = cs2cs(geo, crs(src_real, src[1]), lon, lat, h, True)
        if COORDS[src[0]]["kind"] == "notation":
            sx, sy = to_notation(src[0], lon), to_notation(src[0], lat)
            qlon, qlat = lon, lat
        else:
            sx, sy, sh = round(sx, 3), round(sy, 3), round(sh, 3)
            qlon, qlat = sx, sy
        if dim == 2:
            sh = 0.0
        tx, ty, th = cs2cs(crs(src_real, tgt[1]), crs(tgt_real, src[1]), qlon, qlat, sh, dim == 3 and not grid)
        rows.append([label, dim, *src[:3], s_lib, src[4], repr(sx), repr(sy), repr(sh),
                     *tgt[:3], t_lib, tgt[4], f"{tx:.12f}", f"{ty:.12f}", f"{th:.12f}"])
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["label", "dim", "src_system", "src_ref", "src_unit", "src_strip", "src_without_strip", "x", "y",
                    "h", "tgt_system", "tgt_ref", "tgt_unit", "tgt_strip", "tgt_without_strip", "x2", "y2", "h2"])
        w.writerows(rows)
    print(f"{len(rows)} cases written to {args.out}")


if __name__ == "__main__":
    main()
