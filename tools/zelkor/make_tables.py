#!/usr/bin/env python3
"""Writes the geodetic tables of data/zelkor/ from PROJ's EPSG database and the
hand-made input in tools/zelkor/input/.

Every value that EPSG holds (ellipsoid axes, Helmert parameters, grid files and
their direction, units) is read from proj.db by its EPSG code; the input files
give our numbering, the names and the choice of EPSG objects. Rows or values
that EPSG cannot give (notations, user systems, coupled reference systems,
composed or epoch-evaluated parameter sets) are taken from the input and marked
"hand" in the origin column.

Rows of data/catalogue/new-systems.csv (kind coord|ref, number, names, EPSG code, EPSG link
to WGS 84, standard reference, note), when that file exists, join the input. epsg.csv maps EPSG
codes to our numbers and to a catalogue entry by the rules of epsg_table.py.

Usage: make_tables.py [--proj-db /usr/share/proj/proj.db] [--out data/zelkor]
The build never runs this script; the tables it writes are committed.
"""

import argparse
import csv
import math
import os
import re
import sqlite3
import subprocess
import sys

import epsg_table

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Our unit numbering: number, EPSG unit code, German name. English names come from EPSG.
UNITS = [
    (1, 9001, "Meter"),
    (2, 9036, "Kilometer"),
    (3, 9002, "Internationaler Fuß"),
    (4, 9003, "US-Survey-Fuß"),
    (5, 9085, "Indisches Yard (1937)"),
    (6, 9005, "Clarke-Fuß"),
    (7, 9094, "Goldküsten-Fuß"),
    (8, 9041, "Britischer Fuß (Sears 1922)"),
]
UNIT_BY_NAME = {"metre": 1, "US survey foot": 4, "Indian yard (1937)": 5}
NO_UNIT = 1000

warnings = []


def warn(text):
    warnings.append(text)


def read_input(name):
    with open(os.path.join(HERE, "input", name), newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    return rows + EXTRA_INPUT.get(name, [])


# Rows of data/catalogue/new-systems.csv turned into input rows, by input file name.
EXTRA_INPUT = {}

HELMERT_INPUT_METHOD = {9603: "helmert3", 9606: "helmert7_pv", 9607: "helmert7_cf"}
UNIT_NAME_BY_EPSG = {9001: "metre", 9003: "US survey foot", 9085: "Indian yard (1937)"}


def projinfo_conversion(code):
    """The PROJ conversion of EPSG:code without datum, ellipsoid and units, or None."""
    try:
        out = subprocess.run(["projinfo", f"EPSG:{code}", "-o", "PROJ", "-q"], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    keep = [t for t in out.split() if not re.match(
        r"\+(ellps|datum|towgs84|nadgrids|units|to_meter|no_defs|type|a|b|rf|pm)(=|$)", t)]
    return " ".join(keep) if keep and keep[0].startswith("+proj=") else None


def read_new_systems(epsg):
    """Adds the rows of data/catalogue/new-systems.csv (kind coord|ref) to the input, if the file exists."""
    path = os.path.join(ROOT, "data", "catalogue", "new-systems.csv")
    if not os.path.exists(path):
        return
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    for r in rows:
        code = r.get("epsg", "").strip()
        if r.get("kind") == "coord":
            proj = projinfo_conversion(code) if code.isdigit() else None
            if proj is None:
                warn(f"new coordinate system {r['number']}: EPSG:{code} has no PROJ conversion")
            unit = epsg.one("select a.uom_code from projected_crs p join axis a on "
                            "a.coordinate_system_code=p.coordinate_system_code where p.auth_name='EPSG' and p.code=? "
                            "order by a.coordinate_system_order limit 1", code) if code.isdigit() else None
            EXTRA_INPUT.setdefault("coordinate-systems.csv", []).append({
                "number": r["number"], "kind": "single", "name_en": r["name_en"], "name_de": r["name_de"],
                "proj_definition": proj or r.get("note", ""), "strips": "none", "example_epsg": code,
                "std_unit": UNIT_NAME_BY_EPSG.get(int(unit[0]) if unit else 9001, "metre"), "area": "",
                "confidence": "", "note": f"(ref {r['std_ref']}) " + r.get("note", "") if r.get("std_ref") else
                r.get("note", "")})
        elif r.get("kind") == "ref":
            datum = epsg.one("select code, ellipsoid_code from geodetic_datum where auth_name='EPSG' and code=?", code)
            if datum is None:
                crs = epsg.one("select datum_code from geodetic_crs where auth_name='EPSG' and code=?", code)
                datum = epsg.one("select code, ellipsoid_code from geodetic_datum where auth_name='EPSG' and "
                                 "code=?", crs[0]) if crs else None
            op = r.get("to_wgs84_epsg", "").strip()
            method, params = "helmert3", ""
            h = epsg.helmert(int(op)) if op.isdigit() else None
            g = epsg.grid(int(op)) if op.isdigit() and h is None else None
            if h and h["method"] in HELMERT_INPUT_METHOD:
                method = HELMERT_INPUT_METHOD[h["method"]]
            elif g:
                method, params = "grid", g[0]
            elif op.isdigit():
                warn(f"new reference {r['number']}: EPSG:{op} is neither a Helmert set nor a grid")
            EXTRA_INPUT.setdefault("reference-systems.csv", []).append({
                "number": r["number"], "name_en": r["name_en"], "name_de": r["name_de"],
                "epsg_datum": str(datum[0]) if datum else "", "ellipsoid_epsg": str(datum[1]) if datum else "",
                "to_wgs84_epsg": op, "method": method, "params": params, "grid": "", "area": "",
                "confidence": "", "note": r.get("note", "")})


def write_table(path, header, rows):
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        for r in rows:
            w.writerow([r.get(h, "") for h in header])


def fmt(v):
    """Shortest text that reads back as the same double."""
    if v is None or v == "":
        return ""
    v = float(v)
    if v == 0:
        return "0"
    return repr(v)


class Epsg:
    def __init__(self, path):
        self.db = sqlite3.connect(path)

    def one(self, sql, *args):
        return self.db.execute(sql, args).fetchone()

    def uom(self, code):
        row = self.one("select conv_factor from unit_of_measure where auth_name='EPSG' and code=?", code)
        if row is None or row[0] is None:
            raise ValueError(f"EPSG unit {code} unknown")
        return row[0]

    def unit(self, code):
        return self.one("select name, conv_factor from unit_of_measure where auth_name='EPSG' and code=?", code)

    def ellipsoid(self, code):
        row = self.one("select name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis "
                       "from ellipsoid where auth_name='EPSG' and code=?", code)
        if row is None:
            return None
        name, a, uom, rf, b = row
        k = self.uom(uom)
        return {"name": name, "a": a * k, "rf": rf if rf else None, "b": b * k if b else None}

    def helmert(self, code):
        row = self.one("select method_code, tx, ty, tz, translation_uom_code, rx, ry, rz, rotation_uom_code, "
                       "scale_difference, scale_difference_uom_code, source_crs_code, target_crs_code, "
                       "rate_tx from helmert_transformation_table where auth_name='EPSG' and code=?", code)
        if row is None:
            return None
        (method, tx, ty, tz, tu, rx, ry, rz, ru, ds, du, src, tgt, rate) = row
        kt = self.uom(tu)
        p = [tx * kt, ty * kt, tz * kt]
        if rx is not None:
            kr = self.uom(ru) / self.uom(9104)
            ks = self.uom(du) / self.uom(9202)
            p += [rx * kr, ry * kr, rz * kr, ds * ks]
        else:
            p += [0.0, 0.0, 0.0, 0.0]
        return {"method": int(method), "params": p, "src": src, "tgt": tgt, "rate": rate is not None}

    def grid(self, code):
        return self.one("select grid_name, source_crs_code, target_crs_code from grid_transformation "
                        "where auth_name='EPSG' and code=?", code)

    def grid_alternative(self, name):
        return self.one("select proj_grid_name, old_proj_grid_name, inverse_direction from grid_alternatives "
                        "where original_grid_name=?", name)

    def datum_of_crs(self, code):
        row = self.one("select geodetic_crs_code from projected_crs where auth_name='EPSG' and code=?", code)
        if row:
            code = row[0]
        row = self.one("select datum_code from geodetic_crs where auth_name='EPSG' and code=?", code)
        return int(row[0]) if row else None

    def crs_name(self, code):
        for table in ("projected_crs", "geodetic_crs"):
            row = self.one(f"select name from {table} where auth_name='EPSG' and code=?", code)
            if row:
                return row[0]
        return None


def find_grid_file(name, folder):
    """The file of that name in folder, matched without regard to case, or None."""
    try:
        for f in os.listdir(folder):
            if f.lower() == name.lower():
                return f
    except OSError:
        pass
    return None


HELMERT_METHODS = {9603: "position_vector", 9606: "position_vector", 9607: "coordinate_frame",
                   1031: "position_vector", 1035: "position_vector", 1037: "position_vector",
                   1032: "coordinate_frame", 1033: "position_vector"}


def make_ellipsoids(epsg):
    rows = []
    for r in read_input("ellipsoids.csv"):
        out = {"number": r["number"], "name_de": r["name_de"], "name_en": r["name_en"], "epsg": r["epsg"]}
        e = epsg.ellipsoid(int(r["epsg"])) if r["epsg"] else None
        if e:
            out["a_m"] = fmt(e["a"])
            out["inv_f"] = fmt(e["rf"]) if e["rf"] else ""
            out["b_m"] = "" if e["rf"] else fmt(e["b"])
            out["origin"] = "epsg"
            want_a = float(r["a"])
            if abs(want_a - e["a"]) > 1e-3:
                warn(f"ellipsoid {r['number']}: input a {want_a} differs from EPSG {e['a']}")
        else:
            out["origin"] = "hand"
        rows.append(out)
    return rows


def parse_params(text):
    if not text:
        return None
    try:
        return [float(v) for v in text.split(";")]
    except ValueError:
        return None


def make_refsystems(epsg, ellipsoids, grid_dir):
    ell_by_epsg = {e["epsg"]: e["number"] for e in ellipsoids if e["epsg"]}
    rows = []
    for r in read_input("reference-systems.csv"):
        num = r["number"]
        note = r["note"]
        method = r["method"]
        out = {"number": num, "name_de": r["name_de"], "name_en": r["name_en"],
               "epsg_datum": r["epsg_datum"], "epsg_op": r["to_wgs84_epsg"], "origin": "hand"}
        out["ellipsoid"] = ell_by_epsg.get(r["ellipsoid_epsg"], "")
        if r["ellipsoid_epsg"] and not out["ellipsoid"]:
            warn(f"reference {num}: ellipsoid EPSG {r['ellipsoid_epsg']} has no number")
        m = re.search(r"prime meridian \w+ (-?[\d.]+) (sexagesimal DMS|grad)", note)
        if m:
            v = float(m.group(1))
            if m.group(2) == "grad":
                deg = v * 0.9
            else:
                sign = -1 if v < 0 else 1
                v = abs(v)
                d = int(v)
                mm = int(round((v - d) * 100, 6))
                ss = (v - d - mm / 100) * 10000
                deg = sign * (d + mm / 60 + ss / 3600)
            out["prime_meridian_deg"] = fmt(deg)
        m = re.search(r"partner (\d+)", note)
        if m:
            out["ntv_partner"] = m.group(1)
        m = re.search(r"getntvrefequiv = (\d+)", note)
        if m:
            out["ntv_equiv"] = m.group(1)

        if method in ("coupled", "user"):
            out["method"] = method
        elif method == "grid":
            out["method"] = "grid"
            if r["params"] == "(active file)":
                out["grid"] = ""
                out["origin"] = "hand"
            else:
                fill_grid(epsg, r, out, grid_dir)
        else:
            fill_helmert(epsg, r, out)
        rows.append(out)
    return rows


def fill_grid(epsg, r, out, grid_dir):
    name = r["params"]
    op_inverse = "apply inversely" in r["note"]
    file_inverse = False
    present = find_grid_file(name, grid_dir)
    if present is None:
        alt = epsg.grid_alternative(name)
        if alt:
            for cand in (alt[1], alt[0]):
                if cand and find_grid_file(cand, grid_dir):
                    present = find_grid_file(cand, grid_dir)
                    file_inverse = bool(alt[2]) and cand == alt[1]
                    break
    code = r["to_wgs84_epsg"]
    if code.isdigit():
        g = epsg.grid(int(code))
        if g and g[0] != name:
            warn(f"reference {r['number']}: grid {name} differs from EPSG:{code} ({g[0]})")
        if g:
            out["origin"] = "epsg"
    out["grid"] = present if present else name
    out["grid_inverse"] = "1" if op_inverse != file_inverse else "0"
    second = re.search(r"second grid (\S+)", r["grid"])
    if second:
        out["grid2"] = second.group(1)


def fill_helmert(epsg, r, out):
    method = r["method"]
    params = parse_params(r["params"])
    if method == "none":
        out["method"] = "none"
        out["origin"] = "epsg" if r["to_wgs84_epsg"] else "hand"
        return
    out["method"] = "helmert"
    conv = {"helmert3": "position_vector", "helmert7_pv": "position_vector",
            "helmert7_cf": "coordinate_frame"}.get(method)
    if method == "helmert15_epoch":
        conv = "coordinate_frame" if "coordinate frame" in r["note"] else "position_vector"
    code = r["to_wgs84_epsg"]
    h = epsg.helmert(int(code)) if code.isdigit() else None
    if h and not h["rate"] and h["method"] in HELMERT_METHODS:
        p = h["params"]
        econv = HELMERT_METHODS[h["method"]]
        if econv != conv and any(p[3:6]):
            warn(f"reference {r['number']}: convention {conv} but EPSG:{code} is {econv}")
        # The input rounds EPSG values given in mas or ppb; a difference below that rounding is none.
        if params is not None and any(abs(a - b) > 1e-6 for a, b in zip(p, params + [0.0] * 7)):
            warn(f"reference {r['number']}: input parameters {params} differ from EPSG:{code} {p}; "
                 f"input kept")
        else:
            params, conv = p, econv
            out["origin"] = "epsg"
    if params is None:
        out["origin"] = "hand"
        return  # no parameters: the library refuses the reference with a text
    params = params + [0.0] * (7 - len(params))
    for key, v in zip(("tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm"), params):
        out[key] = fmt(v)
    out["convention"] = conv


PURE_PROJ = re.compile(r"^(\+[A-Za-z_0-9]+(=[^\s{}]+|=\{[0-9a-z*+\- ]+\})?\s*)+$")


def make_coordsystems(epsg, refs):
    ref_by_datum = {}
    for r in refs:
        if r["epsg_datum"] and r.get("method") in ("none", "helmert") and r.get("tx_m", "x") != "":
            ref_by_datum.setdefault(int(r["epsg_datum"]), int(r["number"]))
    rows = []
    for r in read_input("coordinate-systems.csv"):
        num = int(r["number"])
        kind = r["kind"]
        d = r["proj_definition"].strip()
        d = re.sub(r"\s*\((values in|then floor).*$", "", d)
        out = {"number": num, "kind": kind, "name_de": r["name_de"], "name_en": r["name_en"],
               "strips": "" if not re.match(r"^\d+(-\d+)?$", r["strips"]) else r["strips"],
               "epsg": r["example_epsg"], "origin": "epsg" if r["example_epsg"] else "hand"}
        if PURE_PROJ.match(d):
            out["proj"] = d
        else:
            out["remark"] = r["proj_definition"]
        if kind in ("notation", "text", "user", "tile"):
            out["origin"] = "hand"
        unit = r["std_unit"]
        out["std_unit"] = UNIT_BY_NAME.get(unit, NO_UNIT if unit.startswith("none") else 1)
        out["unit_fixed"] = 1 if kind in ("notation", "text", "tile", "geocentric") else 0
        out["no_unit_choice"] = 1 if out["std_unit"] == NO_UNIT else 0
        std_ref = None
        if r["example_epsg"]:
            datum = epsg.datum_of_crs(int(r["example_epsg"]))
            std_ref = ref_by_datum.get(datum)
        if std_ref is None:
            m = re.search(r"\(ref (\d+)\)", r["note"]) or re.search(r"on ref (\d+)", r["note"])
            std_ref = int(m.group(1)) if m else 10
        if kind == "tile":
            std_ref = 265
        out["std_ref"] = std_ref
        out["fixed_ref"] = 1 if kind == "tile" else 0
        set_axes_and_forms(out, d)
        rows.append(out)
    return rows


def set_axes_and_forms(out, d):
    kind = out["kind"]
    hde, hen = "Ell. Höhe", "Ell. height"
    if kind == "notation":
        n = out["number"]
        xde, yde, xen, yen = "Länge", "Breite", "Longitude", "Latitude"
        forms = {1: ("GGGMMSS", "GGMMSS"), 6: ("GGG", "GG"), 32: ("GGGMM", "GGMM"),
                 33: ("R", "R"), 34: ("GGG", "GGG")}.get(n, ("GGG", "GG"))
        fde = fen = forms
        fen = tuple(f.replace("G", "D") for f in forms)
    elif kind == "geocentric":
        xde = xen = "X"
        yde = yen = "Y"
        hde = hen = "Z"
        fde = fen = ("XXXXXXXX", "YYYYYYYY")
        return finish(out, xde, yde, hde, xen, yen, hen, fde, fen, "ZZZZZZZZ")
    elif kind in ("text", "tile") and not out.get("proj"):
        xde, yde, xen, yen = "Notation", "-", "Notation", "-"
        fde = fen = ("AAAAAAAAAAAA", "")
    else:
        xde, yde, xen, yen = "Rechtswert", "Hochwert", "Easting", "Northing"
        if "+axis=neu" in d:
            xde, yde, xen, yen = "Hochwert", "Rechtswert", "Northing", "Easting"
        elif "+axis=wsu" in d:
            xde, yde, xen, yen = "Westwert (Y)", "Südwert (X)", "Westing (Y)", "Southing (X)"
        elif "+axis=swu" in d:
            xde, yde, xen, yen = "Südwert (X)", "Westwert (Y)", "Southing (X)", "Westing (Y)"
        places = 7
        if out["strips"] and "strip*1000000" in d:
            places = 6 + len(out["strips"].split("-")[-1])
        if out["std_unit"] == 4:
            places = 8
        fde = ("R" * places, "H" * 7 if places < 8 else "H" * 8)
        fen = ("E" * places, "N" * 7 if places < 8 else "N" * 8)
    finish(out, xde, yde, hde, xen, yen, hen, fde, fen, None)


def finish(out, xde, yde, hde, xen, yen, hen, fde, fen, h_form):
    out["axes_de"] = "|".join((xde, yde, hde))
    out["axes_en"] = "|".join((xen, yen, hen))
    out["form_de"] = "|".join((fde[0], fde[1], h_form or "HHHHH"))
    out["form_en"] = "|".join((fen[0], fen[1], h_form or "HHHHH"))
    out["notation_type"] = 1 if out["kind"] == "text" else 0


def make_units(epsg):
    rows = []
    for num, code, de in UNITS:
        name, k = epsg.unit(code)
        en = name[0].upper() + name[1:]
        rows.append({"number": num, "name_de": de, "name_en": en, "metres": fmt(k), "epsg": code,
                     "origin": "epsg"})
    rows.append({"number": NO_UNIT, "name_de": "keine Einheit", "name_en": "no unit", "metres": "",
                 "epsg": "", "origin": "hand"})
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--proj-db", default="/usr/share/proj/proj.db")
    ap.add_argument("--grid-dir", default="/usr/share/proj")
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "zelkor"))
    args = ap.parse_args()
    epsg = Epsg(args.proj_db)
    os.makedirs(args.out, exist_ok=True)
    read_new_systems(epsg)

    ell = make_ellipsoids(epsg)
    refs = make_refsystems(epsg, ell, args.grid_dir)
    cs = make_coordsystems(epsg, refs)
    units = make_units(epsg)

    write_table(os.path.join(args.out, "ellipsoids.csv"),
                ["number", "name_de", "name_en", "a_m", "inv_f", "b_m", "epsg", "origin"], ell)
    write_table(os.path.join(args.out, "refsystems.csv"),
                ["number", "name_de", "name_en", "ellipsoid", "method", "tx_m", "ty_m", "tz_m", "rx_sec",
                 "ry_sec", "rz_sec", "ds_ppm", "convention", "grid", "grid_inverse", "grid2",
                 "prime_meridian_deg", "ntv_partner", "ntv_equiv", "epsg_datum", "epsg_op", "origin"], refs)
    write_table(os.path.join(args.out, "coordsystems.csv"),
                ["number", "kind", "name_de", "name_en", "proj", "strips", "std_unit", "unit_fixed",
                 "no_unit_choice", "std_ref", "fixed_ref", "axes_de", "axes_en", "form_de", "form_en",
                 "notation_type", "epsg", "origin", "remark"], cs)
    write_table(os.path.join(args.out, "units.csv"),
                ["number", "name_de", "name_en", "metres", "epsg", "origin"], units)
    mapper = epsg_table.EpsgMapper(epsg.db, cs, refs, units,
                                   epsg_table.read_catalogue(os.path.join(ROOT, "src", "catalogue")),
                                   epsg_table.read_countries())
    epsg_rows = mapper.rows()
    write_table(os.path.join(args.out, "epsg.csv"), epsg_table.HEADER, epsg_rows)
    for w in warnings:
        print("warning:", w, file=sys.stderr)
    print(f"{len(cs)} coordinate systems, {len(refs)} reference systems, {len(ell)} ellipsoids, "
          f"{len(units)} units, {len(epsg_rows)} EPSG codes written to {args.out}")


if __name__ == "__main__":
    main()
