#!/usr/bin/env python3
"""Writes tests/fixtures/zelkor/national_grids.csv: for each national or regional catalogue entry
of Europe and North America, where its main national grid puts the centre of that grid's EPSG
area of use, as cs2cs computes it from the EPSG projected system alone.

The entries taken are those whose table row carries a comment naming the EPSG systems they
reproduce. The main national grid of an entry is the first system of its pair list that stands
alone (a system divided into strips is a family, and its EPSG code names one member only) and
whose EPSG code is a projected system. The expected values come from
    cs2cs EPSG:<base geographic system> EPSG:<projected system>
a conversion on one datum, so they test the projection, its constants and its unit, not a datum
shift. Axis order, angle unit and prime meridian of both EPSG systems are taken from projinfo;
the fixture holds easting and northing in the projected system's own unit.

Needs projinfo and cs2cs (proj-bin). Run from anywhere:
    make_national_grid_fixture.py [--out tests/fixtures/zelkor/national_grids.csv]
"""

import argparse
import csv
import json
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data", "zelkor")

# Continent code as the catalogue loads it, source file of its entries.
CONTINENTS = [
    ("EU", os.path.join(ROOT, "src", "catalogue", "continents_europe.cpp")),
    ("NA", os.path.join(ROOT, "src", "catalogue", "continents_northamerica.cpp")),
]


def read_table(name):
    with open(os.path.join(DATA, name), newline="", encoding="utf-8") as f:
        return {int(r["number"]): r for r in csv.DictReader(f)}


def entry_fields(text):
    """The fields of one C++ entry initialiser: adjacent string literals joined, numbers as int."""
    fields, current = [], None
    for literal, number, comma in re.findall(r'"((?:[^"\\]|\\.)*)"|(-?\d+)|(,)', text):
        if comma:
            fields.append(current)
            current = None
        elif number:
            current = int(number)
        else:
            current = (current or "") + literal
    if current is not None:
        fields.append(current)
    return fields


def read_entries(path):
    """(code, pair text, comment above it) of every entry of a continent's table, in index order."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    start = next(i for i, line in enumerate(lines) if "constexpr EntryRow" in line)
    entries, comment, current = [], [], None
    for line in lines[start + 1:]:
        s = line.strip()
        if current is None:
            if s.startswith("};"):
                break
            if s.startswith("//"):
                comment.append(s[2:].strip())
                continue
            if not s.startswith("{"):
                comment = []
                continue
            current = []
        current.append(s)
        if s.endswith("},"):
            fields = entry_fields(" ".join(current).strip("{},"))
            if len(fields) != 7:
                sys.exit(f"{path}: cannot read entry {' '.join(current)}")
            entries.append((fields[0], fields[5], " ".join(comment)))
            comment, current = [], None
    return entries


def expand_pairs(text):
    pairs = []
    for token in text.split():
        systems, ref = token.split(":")
        first, _, last = systems.partition("-")
        pairs += [(s, int(ref)) for s in range(int(first), int(last or first) + 1)]
    return pairs


def projjson(code):
    out = subprocess.run(["projinfo", f"EPSG:{code}", "-o", "PROJJSON", "-q"], capture_output=True, text=True)
    return json.loads(out.stdout) if out.returncode == 0 and out.stdout.strip() else None


def area_centre(crs):
    """Centre of the first area of use, longitude and latitude in degrees (as proj_get_area_of_use gives it)."""
    box = crs.get("bbox") or next((u["bbox"] for u in crs.get("usages", []) if "bbox" in u), None)
    west, east = box["west_longitude"], box["east_longitude"]
    if east < west:
        east += 360
    lon = (west + east) / 2
    if lon > 180:
        lon -= 360
    return lon, (box["south_latitude"] + box["north_latitude"]) / 2


def unit_factor(unit):
    """Metres or radians per unit of a PROJJSON unit."""
    if isinstance(unit, dict):
        return unit["conversion_factor"]
    return {"metre": 1.0, "degree": math.pi / 180}[unit]


def geographic_input(base, lon, lat):
    """The base geographic system's coordinates of a Greenwich longitude and latitude in degrees."""
    pm = base["datum"].get("prime_meridian", {}) if "datum" in base else {}
    pm_lon = pm.get("longitude", 0)
    if isinstance(pm_lon, dict):
        pm_lon = pm_lon["value"] * unit_factor(pm_lon["unit"]) * 180 / math.pi
    values = []
    for axis in base["coordinate_system"]["axis"]:
        degrees = {"east": lon - pm_lon, "north": lat}[axis["direction"]]
        values.append(degrees * math.pi / 180 / unit_factor(axis["unit"]))
    return values


def projected_output(crs, values):
    """x (easting or westing) and y (northing or southing) from cs2cs output in the system's axis order,
    each as the system writes it: a westing stays a westing, as the library gives it."""
    result = {}
    for axis, value in zip(crs["coordinate_system"]["axis"], values):
        result["x" if axis["direction"] in ("east", "west") else "y"] = value
    return result["x"], result["y"]


# Methods whose easting (and northing) run the other way, by the method they mirror: PROJ cannot
# compute them, so they are computed as the plain method with a false origin of zero and mirrored
# at the false origin, as their EPSG formulas (W = FE - r sin t, S = FN - ...) read.
MIRRORED_METHODS = {
    9826: (9801, "Lambert Conic Conformal (1SP)"),
    9828: (9827, "Bonne"),
}
FALSE_EASTING, FALSE_NORTHING = 8806, 8807


def run_cs2cs(source, target, values):
    line = " ".join(repr(v) for v in values) + "\n"
    out = subprocess.run(["cs2cs", "-f", "%.7f", source, target], input=line, capture_output=True, text=True,
                         check=True).stdout.split()
    return [float(v) for v in out[:2]] if len(out) >= 2 and "*" not in out[0] and "inf" not in out[:2] else None


def project(crs, base_code, values):
    """x and y of the projected system at the base system's coordinates, or None."""
    conversion = crs["conversion"]
    mirrored = MIRRORED_METHODS.get(conversion["method"].get("id", {}).get("code"))
    if mirrored is None:
        out = run_cs2cs(f"EPSG:{base_code}", f"EPSG:{crs['id']['code']}", values)
        return projected_output(crs, out) if out else None
    plain = json.loads(json.dumps(crs))
    plain.pop("id", None)
    plain["conversion"]["method"] = {"name": mirrored[1], "id": {"authority": "EPSG", "code": mirrored[0]}}
    false_origin = {}
    for parameter in plain["conversion"]["parameters"]:
        code = parameter.get("id", {}).get("code")
        if code in (FALSE_EASTING, FALSE_NORTHING):
            false_origin[code] = parameter["value"] * unit_factor(parameter["unit"])
            parameter["value"] = 0
    axes = crs["coordinate_system"]["axis"]
    plain["coordinate_system"]["axis"] = [
        {"name": "Easting", "abbreviation": "E", "direction": "east", "unit": axes[0]["unit"]},
        {"name": "Northing", "abbreviation": "N", "direction": "north", "unit": axes[0]["unit"]},
    ]
    out = run_cs2cs(f"EPSG:{base_code}", json.dumps(plain), values)
    if out is None:
        return None
    per_metre = 1 / unit_factor(axes[0]["unit"])
    fe, fn = false_origin.get(FALSE_EASTING, 0) * per_metre, false_origin.get(FALSE_NORTHING, 0) * per_metre
    directions = {axis["direction"] for axis in axes}
    return (fe - out[0] if "west" in directions else fe + out[0],
            fn - out[1] if "south" in directions else fn + out[1])


def main_grid(pairs, systems):
    """(system, reference, EPSG code, PROJJSON) of the entry's main national grid, or None."""
    for system, ref in pairs:
        row = systems.get(system)
        if row is None or row["strips"] or row["epsg"] in ("", "0"):
            continue
        crs = projjson(row["epsg"])
        if crs and crs.get("type") == "ProjectedCRS":
            return system, ref, int(row["epsg"]), crs
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "tests", "fixtures", "zelkor", "national_grids.csv"))
    args = parser.parse_args()
    systems = read_table("coordsystems.csv")
    units = read_table("units.csv")
    rows, problems = [], []
    for continent, path in CONTINENTS:
        for code, pair_text, comment in read_entries(path):
            if "EPSG" not in comment:
                continue
            grid = main_grid(expand_pairs(pair_text), systems)
            if grid is None:
                problems.append(f"{continent} {code}: no stand-alone system with an EPSG projected code")
                continue
            system, ref, epsg, crs = grid
            base = crs["base_crs"]
            if base.get("id", {}).get("authority") != "EPSG":
                problems.append(f"{continent} {code}: base of EPSG:{epsg} has no EPSG code")
                continue
            std_unit = int(systems[system]["std_unit"])
            axis_metres = unit_factor(crs["coordinate_system"]["axis"][0]["unit"])
            if not math.isclose(float(units[std_unit]["metres"]), axis_metres, rel_tol=1e-12):
                problems.append(f"{continent} {code}: system {system} has unit {std_unit}, EPSG:{epsg} "
                                f"{axis_metres} m")
            lon, lat = area_centre(crs)
            xy = project(crs, base["id"]["code"], geographic_input(base, lon, lat))
            if xy is None:
                problems.append(f"{continent} {code}: cs2cs cannot compute EPSG:{epsg}")
                continue
            x, y = xy
            rows.append([code, continent, system, ref, epsg, f"{lon:.9f}", f"{lat:.9f}", f"{x:.7f}", f"{y:.7f}"])
    with open(args.out, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["code", "continent", "system", "reference", "epsg", "lon", "lat", "x", "y"])
        w.writerows(rows)
    for p in problems:
        print("warning:", p, file=sys.stderr)
    print(f"{len(rows)} rows written to {args.out}")


if __name__ == "__main__":
    main()
