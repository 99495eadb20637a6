#!/usr/bin/env python3
"""Writes tests/fixtures/zelkor/geodesic_inverse.csv: reference solutions of the inverse
geodetic problem computed by PROJ's `geod -I`, so the tests need no geod at run time.

Run from the repository root: python3 tools/zelkor/make_geodesic_fixture.py
"""
import subprocess
import sys
from pathlib import Path

# ellipsoid, lon1, lat1, lon2, lat2 (decimal degrees)
LINES = [
    ("GRS80", 8.0, 50.0, 9.0, 51.0),            # a degree in Germany
    ("GRS80", 13.4, 52.5, -74.0, 40.7),          # transatlantic
    ("GRS80", 151.2, -33.9, -0.1, 51.5),         # half the world
    ("GRS80", -70.0, -33.0, 121.5, 31.2),        # across the Pacific
    ("GRS80", 0.0, 0.0, 179.7, 0.5),             # nearly antipodal, near the equator
    ("GRS80", 0.0, 0.0, 179.5, 0.0),             # nearly antipodal on the equator
    ("GRS80", 0.0, 30.0, 180.0, -30.0),          # antipodal
    ("GRS80", 10.0, 89.9, -170.0, 89.8),         # across the north pole
    ("GRS80", 45.0, -90.0, 10.0, -60.0),         # from the south pole
    ("GRS80", 179.9, 10.0, -179.9, 10.0),        # across the antimeridian
    ("GRS80", 8.0, 50.0, 8.0, 50.000001),        # about 0.1 m north
    ("GRS80", 8.0, 50.0, 8.000000001, 50.0),     # about 0.07 mm east
    ("GRS80", 8.0, 50.0, 8.0000001, 49.9999999), # about 1.3 cm south-east
    ("GRS80", 8.0, 50.0, 8.0, 50.0),             # the same point
    ("WGS84", 10.0, 47.5, 10.00037, 47.50017),   # one step of a GPS track
    ("WGS84", -122.4, 37.8, 139.7, 35.7),        # transpacific
    ("WGS84", 0.0, 0.0, 179.8, 0.3),             # nearly antipodal
]


def solve(ellps, lon1, lat1, lon2, lat2):
    line = f"{lat1!r} {lon1!r} {lat2!r} {lon2!r}\n"
    out = subprocess.run(
        ["geod", "-I", f"+ellps={ellps}", "-f", "%.15f", "-F", "%.9f"],
        input=line, capture_output=True, text=True, check=True).stdout.split()
    azi1, back_azi, dist = (float(v) for v in out[:3])
    return azi1 % 360.0, back_azi % 360.0, dist


def main():
    target = Path("tests/fixtures/zelkor/geodesic_inverse.csv")
    rows = ["# ellps;lon1;lat1;lon2;lat2;forward_azimuth_deg;backward_azimuth_deg;distance_m (geod -I)"]
    for ellps, lon1, lat1, lon2, lat2 in LINES:
        azi1, back_azi, dist = solve(ellps, lon1, lat1, lon2, lat2)
        rows.append(f"{ellps};{lon1!r};{lat1!r};{lon2!r};{lat2!r};{azi1:.15f};{back_azi:.15f};{dist:.9f}")
    target.write_text("\n".join(rows) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
