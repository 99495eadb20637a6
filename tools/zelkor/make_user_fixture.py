#!/usr/bin/env python3
"""Writes tests/fixtures/zelkor/user_systems.csv: expected results for user-defined systems,
user datum shifts and the active NTv2 grid, computed once with cs2cs and cct (proj-bin).

Columns: label, kind, args (";"-separated inputs as the test reads them), x, y, h, x2, y2, h2.
Run from anywhere: make_user_fixture.py [--out tests/fixtures/zelkor/user_systems.csv]
"""

import argparse
import csv
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def run(cmd, line):
    out = subprocess.run(cmd, input=line + "\n", capture_output=True, text=True, check=True).stdout.split()
    return [float(v) for v in out[:3]]


def cs2cs(src, dst, x, y, h=0.0):
    return run(["cs2cs", "-f", "%.10f", *src.split(), "+to", *dst.split()], f"{x} {y} {h}")


def cct(pipeline, x, y, z):
    return run(["cct", "-d", "6", *pipeline.split()], f"{x} {y} {z} 0")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "tests", "fixtures", "zelkor", "user_systems.csv"))
    args = ap.parse_args()
    rows = []
    # User type 2 with its defaults is UTM zone 1 (strip number not in the easting).
    for lon, lat in ((-177.5, 10.0), (-179.9, -33.0)):
        x, y, _ = cs2cs("+proj=longlat +ellps=WGS84", "+proj=utm +zone=1 +ellps=WGS84", lon, lat)
        rows.append(["UTM 1 by user type 2", "usercoord", "", lon, lat, 0, x, y, 0])
    # User datum shift between two user ellipsoids; geocentric X/Y/Z in and out through cct.
    bessel = (6377397.155, 6356078.962818)
    grs = (6378137.0, 6356752.314140356)
    p = (598.1, 73.7, 418.2, 0.202, 0.045, -2.455, 6.7)
    for method, conv in ((1, "coordinate_frame"), (2, "position_vector")):
        pipe = (f"+proj=pipeline +step +proj=cart +a={bessel[0]} +b={bessel[1]} +step +proj=helmert "
                f"+x={p[0]} +y={p[1]} +z={p[2]} +rx={p[3]} +ry={p[4]} +rz={p[5]} +s={p[6]} +convention={conv} "
                f"+step +inv +proj=cart +a={grs[0]} +b={grs[1]}")
        for lon, lat in ((9.0, 50.0), (13.5, 53.2)):
            out = run(["cct", "-d", "10", *pipe.split()], f"{lon} {lat} 100 0")
            rows.append([f"Helmert {conv}", "userref", f"{method};" + ";".join(map(str, p)), lon, lat, 100, *out])
    m = (-87.0, -98.0, -121.0)
    hayford = (6378388.0, 6356911.946128)
    pipe = (f"+proj=molodensky +a={hayford[0]} +b={hayford[1]} +da={grs[0] - hayford[0]} "
            f"+df={(1 - grs[1] / grs[0]) - (1 - hayford[1] / hayford[0])} +dx={m[0]} +dy={m[1]} +dz={m[2]}")
    for lon, lat in ((2.0, 48.0), (-3.7, 40.4)):
        out = run(["cct", "-d", "10", *pipe.split()], f"{lon} {lat} 100 0")
        rows.append(["Molodensky", "molodensky", ";".join(map(str, m)), lon, lat, 100, *out])
    # Active grid 208 -> 209: DHDN GK zone 3 -> ETRS89 UTM 32 and NTF Lambert II -> Lambert-93.
    gk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel"
    for grid, src, dst, system, strip, tsystem, tstrip, lon, lat in (
            ("BETA2007.gsb", gk3, "+proj=utm +zone=32 +ellps=GRS80", 2, 3, 3, 32, 9.2, 50.3),
            ("ntf_r93.gsb", "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=2.337229166666667 +k_0=0.99987742 "
             "+x_0=600000 +y_0=2200000 +a=6378249.2 +b=6356515", "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 "
             "+lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80", 9, 1000, 10, 1000, 2.35, 48.85)):
        ellipsoid = src[src.index("+ellps="):] if "+ellps=" in src else "+a=6378249.2 +b=6356515"
        x, y, _ = cs2cs("+proj=longlat " + ellipsoid, src, lon, lat)
        x, y = round(x, 3), round(y, 3)
        # The null grid on the target keeps the grid's geographic result (grid alone, no datum link).
        x2, y2, _ = cs2cs(src + f" +nadgrids={grid}", dst + " +nadgrids=@null", x, y)
        if tsystem == 3:
            x2 += tstrip * 1e6
        rows.append([f"active grid {grid}", "activegrid", f"{grid};{system};{strip};{tsystem};{tstrip}",
                     x, y, 0, x2, y2, 0])
    with open(args.out, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["label", "kind", "args", "x", "y", "h", "x2", "y2", "h2"])
        for r in rows:
            w.writerow([r[0], r[1], r[2]] + [repr(float(v)) for v in r[3:]])
    print(f"{len(rows)} cases written to {args.out}")


if __name__ == "__main__":
    main()
