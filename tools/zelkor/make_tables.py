#!/usr/bin/env python3
"""Writes the geodetic tables of data/zelkor/ from PROJ's EPSG database and the
hand-made input in tools/zelkor/input/.

Every value that EPSG holds (ellipsoid axes, Helmert parameters, grid files and
their direction, units) is read from proj.db by its EPSG code; the input files
give our numbering, the names and the choice of EPSG objects, but a reference
whose name names a place its EPSG operation does not serve is named after the
operation's area (see EpsgMapper.name_by_operation). Rows or values
that EPSG cannot give (notations, user systems, coupled reference systems,
composed or epoch-evaluated parameter sets) are taken from the input and marked
"hand" in the origin column.

Rows of data/catalogue/new-systems.csv (kind coord|ref, number, names, EPSG code, EPSG link
to WGS 84, standard reference, note), when that file exists, join the input; a row whose number
the input already holds for the same EPSG object is left to the input. epsg.csv maps EPSG
codes to our numbers and to a catalogue entry by the rules of epsg_table.py; epsg_areas.csv and
epsg_places.csv hold the areas of use and the places that placement was made from.

Usage: make_tables.py [--proj-db /usr/share/proj/proj.db] [--out data/zelkor]
The build never runs this script; the tables it writes are committed. It needs the Debian packages
gmt-dcw and python3-netcdf4 (the country outlines), and ends by printing the references renamed after
their operation's area, the codes refused for regional sets, the codes whose reference, entry or refusal
changed against the table it replaced, and the codes of one country with land in their area at which no
point counts.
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
import land
import proj_capi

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
UNIT_BY_NAME = {"metre": 1, "foot": 3, "US survey foot": 4, "Indian yard (1937)": 5}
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
UNIT_NAME_BY_EPSG = {9001: "metre", 9002: "foot", 9003: "US survey foot", 9085: "Indian yard (1937)"}
# Molodensky-Badekas methods, by the rotation convention of their parameters.
BADEKAS_CONVENTION = {9636: "cf", 1039: "cf", 1063: "cf", 1034: "pv", 1061: "pv", 1062: "pv"}
LONGITUDE_ROTATION = 9601
GEOGRAPHIC_OFFSETS = 9619
# Conversions PROJ has no string for, written as the plain method with the easting (and northing)
# counted the other way: the axis flip negates the false origin too, so it is given negated.
ORIENTED_METHODS = {9826: "lcc", 9828: "bonne"}


def number_text(v):
    """A parameter of a PROJ text: degrees and metres rounded below a micrometre, no trailing ".0"."""
    v = round(float(v), 12) + 0.0
    return str(int(v)) if v == int(v) else repr(v)


def projinfo_conversion(code, authority="EPSG", own_ellipsoid=False):
    """The PROJ conversion of authority:code without datum and units, or None; its ellipsoid only with
    own_ellipsoid (a conversion computed on another ellipsoid than its datum's)."""
    try:
        out = subprocess.run(["projinfo", f"{authority}:{code}", "-o", "PROJ", "-q"], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    return conversion_of(out, own_ellipsoid)


def conversion_of(out, own_ellipsoid=False):
    """The conversion of a PROJ text of a CRS: without datum and units, or None; its ellipsoid only
    with own_ellipsoid."""
    dropped = r"datum|towgs84|nadgrids|units|to_meter|no_defs|type|pm" + ("" if own_ellipsoid else r"|ellps|a|b|rf")
    keep = [t for t in out.split() if not re.match(rf"\+({dropped})(=|$)", t)]
    return " ".join(keep) if keep and keep[0].startswith("+proj=") else None


def angle_deg(epsg, value, uom):
    if int(uom) == 9110:
        return epsg_table.dms_to_deg(value)
    if int(uom) == 9102:
        return value
    if int(uom) == 9105:
        return value * 0.9
    return value * epsg.uom(uom) / epsg.uom(9102)


def prime_meridian_deg(epsg, datum):
    """Greenwich longitude of the datum's prime meridian in degrees (0 when unknown)."""
    row = epsg.one("select pm.longitude, pm.uom_code from geodetic_datum d join prime_meridian pm on "
                   "pm.auth_name=d.prime_meridian_auth_name and pm.code=d.prime_meridian_code "
                   "where d.auth_name='EPSG' and d.code=?", datum) if datum else None
    return angle_deg(epsg, row[0], row[1]) if row else 0.0


def oriented_conversion(epsg, code):
    """PROJ text of a west- or south-orientated conversion PROJ cannot write itself, or None."""
    row = epsg.one("select c.* from projected_crs p join conversion_table c on c.auth_name=p.conversion_auth_name "
                   "and c.code=p.conversion_code where p.auth_name='EPSG' and p.code=?", code)
    if row is None:
        return None
    cols = [d[0] for d in epsg.db.execute("select * from conversion_table limit 0").description]
    r = dict(zip(cols, row))
    name = ORIENTED_METHODS.get(int(r["method_code"]))
    if name is None:
        return None
    p = {}
    for i in range(1, 8):
        pc, v, u = r[f"param{i}_code"], r[f"param{i}_value"], r[f"param{i}_uom_code"]
        if pc is None or v is None:
            continue
        kind = epsg.one("select type from unit_of_measure where auth_name='EPSG' and code=?", u)[0]
        p[int(pc)] = angle_deg(epsg, v, u) if kind == "angle" else v * epsg.uom(u)
    lat, lon = p.get(8801, 0.0), p.get(8802, 0.0)
    fe, fn = p.get(8806, 0.0), p.get(8807, 0.0)
    if name == "lcc":
        return (f"+proj=lcc +lat_1={number_text(lat)} +lat_0={number_text(lat)} +lon_0={number_text(lon)} "
                f"+k_0={number_text(p.get(8805, 1.0))} +x_0={number_text(-fe)} +y_0={number_text(fn)} +axis=wnu")
    return (f"+proj=bonne +lat_1={number_text(lat)} +lon_0={number_text(lon)} +x_0={number_text(-fe)} "
            f"+y_0={number_text(-fn)} +axis=wsu")


def from_greenwich(definition, pm):
    """The definition with its central longitudes counted from Greenwich instead of the prime meridian."""
    def shifted(m):
        v = float(m.group(2)) + pm
        v = v - 360 if v > 180 else v + 360 if v <= -180 else v
        return f"+{m.group(1)}={number_text(v)}"
    return re.sub(r"\+(lon_0|lonc)=([-+0-9.eE]+)", shifted, definition)


def coord_definition(epsg, code, proj_text=None):
    """PROJ conversion of EPSG:code with Greenwich longitudes, or None when neither PROJ nor we can write it.
    proj_text: PROJ's text of the CRS when the caller has it already (else projinfo is asked)."""
    proj = (conversion_of(proj_text) if proj_text else projinfo_conversion(code)) or oriented_conversion(epsg, code)
    if proj is None:
        return None
    pm = prime_meridian_deg(epsg, epsg.datum_of_crs(int(code)))
    return from_greenwich(proj, pm) if pm else proj


def badekas_as_helmert(epsg, code):
    """An EPSG Molodensky-Badekas set as the equivalent 7-parameter set (same rotation and scale)."""
    row = epsg.one("select px, py, pz, pivot_uom_code from helmert_transformation_table "
                   "where auth_name='EPSG' and code=?", code)
    h = epsg.helmert(code)
    k = epsg.uom(row[3])
    pivot = [row[0] * k, row[1] * k, row[2] * k]
    t, (rx, ry, rz), ds = h["params"][:3], [math.radians(v / 3600) for v in h["params"][3:6]], h["params"][6]
    if BADEKAS_CONVENTION[h["method"]] == "pv":
        rx, ry, rz = -rx, -ry, -rz
    # Coordinate-frame matrix of the small-angle form, as both sets use it.
    m = [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]]
    scale = 1 + ds * 1e-6
    shift = [t[i] + pivot[i] - scale * sum(m[i][j] * pivot[j] for j in range(3)) for i in range(3)]
    params = shift + h["params"][3:7]
    return params, "helmert7_cf" if BADEKAS_CONVENTION[h["method"]] == "cf" else "helmert7_pv"


def resolve_link(epsg, op):
    """How an EPSG link to WGS 84 is kept in our tables: (method, params, extra) or None.

    A concatenated operation is resolved into its steps: longitude rotations drop out (our longitudes
    count from Greenwich already) and so do null translations; what remains must be one Helmert set,
    a grid or a geographic offset followed by the link of the partner datum (extra "partner_op").
    """
    steps = [s for (s,) in epsg.db.execute(
        "select step_code from concatenated_operation_step where operation_auth_name='EPSG' and operation_code=? "
        "order by step_number", (op,))] or [op]
    kept = []
    for s in steps:
        other = epsg.one("select method_code from other_transformation where auth_name='EPSG' and code=?", s)
        if other and int(other[0]) == LONGITUDE_ROTATION:
            continue
        h = epsg.helmert(s)
        if h and not any(h["params"]) and not h["rate"]:
            continue
        kept.append(int(s))
    if not kept:
        return "none", "", {}
    first, rest = kept[0], kept[1:]
    partner = {"partner_op": str(rest[0])} if len(rest) == 1 else {}
    if len(rest) > 1:
        return None
    h = epsg.helmert(first)
    if h and not rest:
        if h["method"] in BADEKAS_CONVENTION:
            params, method = badekas_as_helmert(epsg, first)
            return method, ";".join(repr(v) for v in params), {"op": str(first), "badekas": True}
        return HELMERT_INPUT_METHOD.get(h["method"], "helmert3"), "", {"op": str(first)}
    g = epsg.grid(first)
    if g:
        return "grid", g[0], partner
    other = epsg.one("select method_code, param1_value, param1_uom_code, param2_value, param2_uom_code "
                     "from other_transformation where auth_name='EPSG' and code=?", first)
    if other and int(other[0]) == GEOGRAPHIC_OFFSETS and partner:
        sec = epsg.uom(9104)
        offsets = {"dlat_sec": fmt(other[1] * epsg.uom(other[2]) / sec),
                   "dlon_sec": fmt(other[3] * epsg.uom(other[4]) / sec)}
        return "offset", "", dict(partner, **offsets)
    return None


def chained_offset(epsg, ops, ref_by_op):
    """An EPSG chain "A+B" of a longitude rotation or a geographic offset A and the link B of the datum A ends
    on: {dlat_sec, dlon_sec, partner} with the reference holding B as partner, or None. The rotation here
    corrects the datum's longitudes (Tokyo 1892); it counts from Greenwich on both sides."""
    steps = ops.split("+")
    if len(steps) != 2 or not all(s.isdigit() for s in steps) or steps[1] not in ref_by_op:
        return None
    row = epsg.one("select method_code, param1_value, param1_uom_code, param2_value, param2_uom_code "
                   "from other_transformation where auth_name='EPSG' and code=?", int(steps[0]))
    if row is None:
        return None
    sec = epsg.uom(9104)
    if int(row[0]) == LONGITUDE_ROTATION:
        dlat, dlon = 0.0, row[1] * epsg.uom(row[2]) / sec
    elif int(row[0]) == GEOGRAPHIC_OFFSETS:
        dlat, dlon = row[1] * epsg.uom(row[2]) / sec, row[3] * epsg.uom(row[4]) / sec
    else:
        return None
    return {"dlat_sec": fmt(dlat), "dlon_sec": fmt(dlon), "partner": ref_by_op[steps[1]]}


def read_new_systems(epsg):
    """Adds the rows of data/catalogue/new-systems.csv (kind coord|ref) to the input, if the file exists.

    A row whose number the hand-made input already holds for the same EPSG object is the same system and is
    left to the input; the same number for another object is an error."""
    path = os.path.join(ROOT, "data", "catalogue", "new-systems.csv")
    if not os.path.exists(path):
        return
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    given = {}
    for name, key in (("coordinate-systems.csv", "example_epsg"), ("reference-systems.csv", "epsg_datum")):
        with open(os.path.join(HERE, "input", name), newline="", encoding="utf-8") as f:
            given[name] = {r["number"]: r[key] for r in csv.DictReader(f)}
    for r in rows:
        code = r.get("epsg", "").strip()
        if r.get("kind") == "coord":
            if r["number"] in given["coordinate-systems.csv"]:
                if given["coordinate-systems.csv"][r["number"]] != code:
                    sys.exit(f"new coordinate system {r['number']}: the input gives that number to another system")
                continue
            proj = coord_definition(epsg, code) if code.isdigit() else None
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
                r.get("note", ""), "std_ref": r.get("std_ref", "")})
        elif r.get("kind") == "ref":
            datum = epsg.one("select code, ellipsoid_code from geodetic_datum where auth_name='EPSG' and code=?", code)
            if datum is None:
                crs = epsg.one("select datum_code from geodetic_crs where auth_name='EPSG' and code=?", code)
                datum = epsg.one("select code, ellipsoid_code from geodetic_datum where auth_name='EPSG' and "
                                 "code=?", crs[0]) if crs else None
            if r["number"] in given["reference-systems.csv"]:
                if datum is None or given["reference-systems.csv"][r["number"]] != str(datum[0]):
                    sys.exit(f"new reference {r['number']}: the input gives that number to another datum")
                continue
            op = r.get("to_wgs84_epsg", "").strip()
            method, params, extra = "helmert3", "", {}
            link = resolve_link(epsg, int(op)) if op.isdigit() else None
            if link:
                method, params, extra = link
            elif op.isdigit():
                warn(f"new reference {r['number']}: EPSG:{op} is neither a Helmert set nor a grid")
            note = r.get("note", "")
            if extra.get("badekas"):
                note += "; Molodensky-Badekas set converted exactly to an equivalent Helmert"
            row = {"number": r["number"], "name_en": r["name_en"], "name_de": r["name_de"],
                   "epsg_datum": str(datum[0]) if datum else "", "ellipsoid_epsg": str(datum[1]) if datum else "",
                   "to_wgs84_epsg": op, "method": method, "params": params, "grid": "", "area": "",
                   "confidence": "", "note": note}
            # The operation our parameters come from, when the link is a chain of which only one step counts.
            row["helmert_op"] = extra.get("op", op)
            for key in ("partner_op", "dlat_sec", "dlon_sec"):
                if key in extra:
                    row[key] = extra[key]
            pm = prime_meridian_deg(epsg, datum[0]) if datum else 0.0
            if pm:
                row["prime_meridian_deg"] = fmt(pm)
            EXTRA_INPUT.setdefault("reference-systems.csv", []).append(row)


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


# EPSG's geographic 2D, geographic 3D and geocentric CRS of WGS 84.
WGS84_CRS = (4326, 4979, 4978)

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
    inputs = read_input("reference-systems.csv")
    ref_by_op = {}
    for r in inputs:
        if r["to_wgs84_epsg"].isdigit() and r["method"] not in ("grid", "coupled", "user", "offset"):
            ref_by_op.setdefault(r["to_wgs84_epsg"], r["number"])
    for r in inputs:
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
        if r.get("prime_meridian_deg"):
            out["prime_meridian_deg"] = r["prime_meridian_deg"]
        m = re.search(r"partner (\d+)", note)
        if m:
            out["ntv_partner"] = m.group(1)
        if r.get("partner_op"):
            out["ntv_partner"] = ref_by_op.get(r["partner_op"], "")
            if not out["ntv_partner"]:
                warn(f"reference {num}: no reference links its partner datum by EPSG:{r['partner_op']}")
        m = re.search(r"getntvrefequiv = (\d+)", note)
        if m:
            out["ntv_equiv"] = m.group(1)

        if method in ("coupled", "user"):
            out["method"] = method
        elif method == "offset":
            out["method"] = "offset"
            if r.get("dlat_sec") is None:
                chain = chained_offset(epsg, r["to_wgs84_epsg"], ref_by_op)
                if chain is None:
                    sys.exit(f"reference {num}: EPSG:{r['to_wgs84_epsg']} is no offset followed by a partner's link")
                r = dict(r, **chain)
                out["ntv_partner"] = chain["partner"]
            out["dlat_sec"], out["dlon_sec"] = r["dlat_sec"], r["dlon_sec"]
            out["origin"] = "epsg"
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


def runs_towards(epsg, h, datum):
    """Whether the Helmert set h is defined towards the reference's datum, so that the way to WGS 84 is its
    reverse. Its source and target say so by their datums; a set between datums that are neither the
    reference's (another prime meridian on the same frame) runs the reference's way unless it starts at WGS 84."""
    source, target = epsg.datum_of_crs(int(h["src"])), epsg.datum_of_crs(int(h["tgt"]))
    if datum.isdigit() and int(datum) in (source, target):
        return target == int(datum) and source != int(datum)
    return int(h["src"]) in WGS84_CRS and int(h["tgt"]) not in WGS84_CRS


def composed_helmert(epsg, ops):
    """A chain "a+b" of Helmert sets without rates, each applied forwards, as one coordinate-frame set: the
    rotations and scales add (their products stay below 1e-11), the first set's translation goes through the
    second's rotation and scale. None when a step is no such set."""
    total_t, total_r, total_s = [0.0, 0.0, 0.0], [0.0, 0.0, 0.0], 0.0
    for step in ops.split("+"):
        h = epsg.helmert(int(step))
        if h is None or h["rate"] or h["method"] not in HELMERT_METHODS:
            return None
        t, rot, ds = h["params"][:3], list(h["params"][3:6]), h["params"][6]
        if HELMERT_METHODS[h["method"]] == "position_vector":
            rot = [-v for v in rot]
        rx, ry, rz = (math.radians(v / 3600) for v in rot)
        m = [[1, rz, -ry], [-rz, 1, rx], [ry, -rx, 1]]
        k = 1 + ds * 1e-6
        total_t = [t[i] + k * sum(m[i][j] * total_t[j] for j in range(3)) for i in range(3)]
        total_r = [a + b for a, b in zip(total_r, rot)]
        total_s += ds
    return total_t + total_r + [total_s]


def fill_helmert(epsg, r, out):
    method = r["method"]
    params = parse_params(r["params"])
    if method == "none":
        out["method"] = "none"
        out["origin"] = "epsg" if r["to_wgs84_epsg"] else "hand"
        return
    out["method"] = "helmert"
    chain = r["to_wgs84_epsg"]
    if re.fullmatch(r"\d+(\+\d+)+", chain) and method == "helmert7_cf" and params is None:
        composed = composed_helmert(epsg, chain)
        if composed is not None:
            for key, v in zip(("tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm"), composed):
                out[key] = fmt(v)
            out["convention"] = "coordinate_frame"
            out["origin"] = "epsg"
            return
    conv = {"helmert3": "position_vector", "helmert7_pv": "position_vector",
            "helmert7_cf": "coordinate_frame"}.get(method)
    if method == "helmert15_epoch":
        conv = "coordinate_frame" if "coordinate frame" in r["note"] else "position_vector"
    code = r.get("helmert_op") or r["to_wgs84_epsg"]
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
            if runs_towards(epsg, h, r["epsg_datum"]):
                # A set defined towards the datum (from WGS 84 or from a datum taken as WGS 84): our tables
                # hold the way to WGS 84. Negating every parameter inverts the small-angle set to well under
                # a millimetre.
                params = [-v for v in params]
    if params is None:
        out["origin"] = "hand"
        return  # no parameters: the library refuses the reference with a text
    params = params + [0.0] * (7 - len(params))
    for key, v in zip(("tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm"), params):
        out[key] = fmt(v)
    out["convention"] = conv


# A conversion whose result is an angle, not a length.
ANGULAR = re.compile(r"\+xy_out=(grad|deg|rad)\b")
PURE_PROJ = re.compile(r"^(\+[A-Za-z_0-9]+(=[^\s{}]+|=\{[0-9a-z*+\- ]+\})?\s*)+$")


# Web Mercator of the Google/OSM systems: the sphere's circumference in metres at a = 6378137 m.
WEB_MERCATOR_CIRCUMFERENCE_M = 2 * math.pi * 6378137.0
TILE_INDEX = re.compile(r"^pixel coordinates of zoom (\d+) divided by 256")
# The county systems of Minnesota, kept in proj.db under ESRI names on NAD83(HARN).
MINNESOTA_COUNTY = re.compile(r"^MnDOT county zone (.+?):")
MINNESOTA_PREFIX = "NAD_1983_HARN_Adj_MN_"
NAD83_HARN_REF = 446


def tile_index_definition(zoom):
    """Web Mercator scaled to whole tiles of 256 pixels at zoom: 0..2^zoom from west and north."""
    tiles = 2 ** zoom
    k = tiles / WEB_MERCATOR_CIRCUMFERENCE_M
    return (f"+proj=pipeline +step +proj=webmerc +step +proj=affine +s11={k!r} +s22={-k!r} "
            f"+xoff={number_text(tiles / 2)} +yoff={number_text(tiles / 2)}")


def minnesota_county_codes(epsg):
    """ESRI codes of the county systems by the county's name in lower-case letters and digits only."""
    codes = {}
    for code, name in epsg.db.execute("select code, name from projected_crs where auth_name='ESRI' and name like ?",
                                      (MINNESOTA_PREFIX + "%_Meters",)):
        county = name[len(MINNESOTA_PREFIX):-len("_Meters")]
        codes[re.sub(r"[^a-z0-9]", "", county.lower())] = code
    return codes


# Projections computed on their own datum whatever reference is chosen, with that datum's link to WGS 84:
# system -> (EPSG projected CRS, EPSG operation to WGS 84).
OWN_DATUM = {35: (5513, 1623), 95: (5514, 1623), 885: (5515, 5227), 886: (5516, 5227)}
# The correction polynomial of the modified Krovak projection (EPSG methods 1042 and 1043): the
# evaluation point X0, Y0 (southing, westing in metres) and the coefficients C1..C10.
MODIFIED_KROVAK_ORIGIN = (1089000.0, 654000.0)
MODIFIED_KROVAK_C = (2.946529277E-02, 2.515965696E-02, 1.193845912E-07, -4.668270147E-07, 9.233980362E-12,
                     1.523735715E-12, 1.696780024E-18, 4.408314235E-18, -8.331083518E-24, -3.689471323E-24)
MODIFIED_KROVAK_METHODS = {1042: False, 1043: True}  # method -> east-north orientated


def modified_krovak_corrections():
    """dX and dY of the modified Krovak as {(i, j): coefficient of Xr^i Yr^j}."""
    c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 = MODIFIED_KROVAK_C
    dx = {(0, 0): c1, (1, 0): c3, (0, 1): -c4, (2, 0): c5, (1, 1): -2 * c6, (0, 2): -c5, (3, 0): c7,
          (2, 1): -3 * c8, (1, 2): -3 * c7, (0, 3): c8, (4, 0): c10, (3, 1): 4 * c9, (2, 2): -6 * c10,
          (1, 3): -4 * c9, (0, 4): c10}
    dy = {(0, 0): c2, (0, 1): c3, (1, 0): c4, (1, 1): 2 * c5, (2, 0): c6, (0, 2): -c6, (3, 0): c8,
          (1, 2): -3 * c8, (2, 1): 3 * c7, (0, 3): -c7, (3, 1): -4 * c10, (1, 3): 4 * c10, (4, 0): c9,
          (2, 2): -6 * c9, (0, 4): c9}
    return dx, dy


def modified_krovak_step():
    """PROJ's polynomial step from Krovak southing and westing (false origin 0) to the modified ones:
    X = Xp - dX, Y = Yp - dY on the way there; the published reverse Xp = X + dX, Yp = Y + dY (the
    polynomial taken at the modified coordinates) on the way back."""
    dx, dy = modified_krovak_corrections()
    x0, y0 = MODIFIED_KROVAK_ORIGIN
    degree = 4

    def full(d, sign, origin, linear):
        p = {k: sign * v for k, v in d.items()}
        p[(0, 0)] += origin
        p[linear] += 1.0
        return p

    def u_order(p):  # powers of Yr in rows, of Xr ascending within a row
        return ",".join(repr(p.get((i, j), 0.0)) for j in range(degree + 1) for i in range(degree + 1 - j))

    def v_order(p):  # powers of Xr in rows, of Yr ascending within a row
        return ",".join(repr(p.get((i, j), 0.0)) for i in range(degree + 1) for j in range(degree + 1 - i))

    origin = f"{x0!r},{y0!r}"
    return (f"+proj=horner +deg={degree} +range=1000000 +fwd_origin={origin} +inv_origin={origin} "
            f"+fwd_u={u_order(full(dx, -1, x0, (1, 0)))} +fwd_v={v_order(full(dy, -1, y0, (0, 1)))} "
            f"+inv_u={u_order(full(dx, 1, x0, (1, 0)))} +inv_v={v_order(full(dy, 1, y0, (0, 1)))}")


def own_datum_suffix(epsg, crs, op):
    """The ellipsoid of the CRS's datum and the datum's position-vector link to WGS 84."""
    e = epsg.ellipsoid(epsg.one("select d.ellipsoid_code from geodetic_datum d where d.auth_name='EPSG' and "
                                "d.code=?", epsg.datum_of_crs(crs))[0])
    h = epsg.helmert(op)
    p = list(h["params"])
    if h["method"] in (9607, 1032):  # coordinate frame: the rotations turn the other way
        p[3:6] = [-v for v in p[3:6]]
    link = ",".join(number_text(v) for v in p)
    return f" +a={number_text(e['a'])} +rf={number_text(e['rf'])} +towgs84={link}"


def modified_krovak_definition(epsg, crs):
    """Krovak on the CRS's parameters with false origin 0 (PROJ's Krovak), then the correction polynomial,
    the false origin and, for the north orientated method, both axes counted the other way."""
    conv, method = epsg.one("select c.code, c.method_code from projected_crs p join conversion_table c on "
                            "c.auth_name=p.conversion_auth_name and c.code=p.conversion_code "
                            "where p.auth_name='EPSG' and p.code=?", crs)
    params = {}
    for k in range(1, 8):
        row = epsg.one(f"select param{k}_code, param{k}_value, param{k}_uom_code from conversion_table "
                       f"where auth_name='EPSG' and code=?", conv)
        params[int(row[0])] = (row[1], row[2])
    deg = {code: angle_deg(epsg, *params[code]) for code in (8811, 8833, 1036, 8818)}
    if abs(deg[8818] - 78.5) > 1e-12:
        raise ValueError(f"EPSG:{crs}: PROJ's Krovak takes the pseudo standard parallel as 78.5 degrees")
    east_north = MODIFIED_KROVAK_METHODS[int(method)]
    # PROJ's Krovak gives easting and northing (the negated westing and southing) unless told the axes;
    # the north orientated system is told none, so that its definition reads as east-north throughout.
    swap = "+proj=axisswap +order=-2,-1"
    krovak = (f"+proj=krovak{'' if east_north else ' +axis=swu'} +lat_0={number_text(deg[8811])} "
              f"+lon_0={number_text(deg[8833])} +alpha={number_text(deg[1036])} "
              f"+k={number_text(params[8819][0])} +x_0=0 +y_0=0")
    steps = [krovak] + ([swap] if east_north else []) + [
        modified_krovak_step(),
        f"+proj=affine +xoff={number_text(params[8807][0])} +yoff={number_text(params[8806][0])}"]
    if east_north:
        steps.append(swap)
    return "+proj=pipeline" + "".join(" +step " + s for s in steps)


def own_datum_on_first_step(definition, suffix):
    """The datum suffix on the definition's first step (the projection of a pipeline)."""
    if not definition.startswith("+proj=pipeline"):
        return definition + suffix
    at = definition.find(" +step ", definition.find(" +step ") + 1)
    return definition[:at] + suffix + definition[at:]


def make_coordsystems(epsg, refs):
    county_codes = minnesota_county_codes(epsg)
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
        if kind in ("notation", "text", "user", "tile") or ANGULAR.search(d):
            out["origin"] = "hand"
        unit = r["std_unit"]
        out["std_unit"] = UNIT_BY_NAME.get(unit, NO_UNIT if unit.startswith("none") else 1)
        # A system without a unit has nothing to fix: it offers no unit choice instead.
        out["unit_fixed"] = 1 if out["std_unit"] != NO_UNIT and (
            kind in ("notation", "text", "tile", "geocentric") or ANGULAR.search(d)) else 0
        out["no_unit_choice"] = 1 if out["std_unit"] == NO_UNIT else 0
        # A standard reference the row names itself wins over the first one of the system's datum.
        std_ref = int(r["std_ref"]) if r.get("std_ref") else None
        if std_ref is None and r["example_epsg"]:
            datum = epsg.datum_of_crs(int(r["example_epsg"]))
            std_ref = ref_by_datum.get(datum)
        if std_ref is None:
            m = re.search(r"\(ref (\d+)\)", r["note"]) or re.search(r"on ref (\d+)", r["note"])
            std_ref = int(m.group(1)) if m else 10
        if kind == "tile":
            std_ref = 265
        out["std_ref"] = std_ref
        out["fixed_ref"] = 1 if kind == "tile" else 0
        m = TILE_INDEX.match(d) if kind == "tile" else None
        if m:
            # A tile index is the whole part of the tile coordinates; the library floors and centres.
            out["kind"] = "tileindex"
            out["proj"] = tile_index_definition(int(m.group(1)))
            out.pop("remark", None)
        m = MINNESOTA_COUNTY.match(d)
        if m:
            code = county_codes.get(re.sub(r"[^a-z0-9]", "", m.group(1).lower()))
            proj = projinfo_conversion(code, "ESRI", own_ellipsoid=True) if code else None
            if proj:
                # The county's grid takes NAD83(HARN) latitudes and longitudes as they are and projects
                # them onto its own ellipsoid, enlarged to the county's height (or scales them for it).
                out["proj"] = proj
                out.pop("remark", None)
                out["std_ref"] = NAD83_HARN_REF
            else:
                warn(f"coordinate system {num}: no ESRI county system for {m.group(1)}")
        if num in OWN_DATUM:
            crs, op = OWN_DATUM[num]
            if not out.get("proj"):
                out["proj"] = modified_krovak_definition(epsg, crs)
                out.pop("remark", None)
            out["proj"] = own_datum_on_first_step(out["proj"], own_datum_suffix(epsg, crs, op))
        set_axes_and_forms(out, out.get("proj", d))
        rows.append(out)
    return rows


def set_axes_and_forms(out, d):
    kind = out["kind"]
    hde, hen = "Ell. Höhe", "Ell. height"
    if kind == "single" and ANGULAR.search(d):
        # A geographic notation of its own (another unit or meridian), written as a conversion.
        xde, yde, xen, yen = "Länge", "Breite", "Longitude", "Latitude"
        fde, fen = ("GGG", "GG"), ("DDD", "DD")
    elif kind == "notation":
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
    elif kind == "tileindex":
        xde, yde, xen, yen = "Kachel X", "Kachel Y", "Tile X", "Tile Y"
        fde = fen = ("XXXXXXX", "YYYYYYY")
    elif kind in ("text", "tile") and not out.get("proj"):
        xde, yde, xen, yen = "Notation", "-", "Notation", "-"
        fde = fen = ("AAAAAAAAAAAA", "")
    else:
        xde, yde, xen, yen = "Rechtswert", "Hochwert", "Easting", "Northing"
        if "+axis=neu" in d:
            xde, yde, xen, yen = "Hochwert", "Rechtswert", "Northing", "Easting"
        elif "+axis=wsu" in d:
            xde, yde, xen, yen = "Westwert (Y)", "Südwert (X)", "Westing (Y)", "Southing (X)"
        elif "+axis=wnu" in d:
            xde, yde, xen, yen = "Westwert", "Hochwert", "Westing", "Northing"
        elif "+axis=swu" in d:
            xde, yde, xen, yen = "Südwert (X)", "Westwert (Y)", "Southing (X)", "Westing (Y)"
        places = 7
        if out["strips"] and "strip*1000000" in d:
            places = 6 + len(out["strips"].split("-")[-1])
        if out["std_unit"] == 4:
            places = 8
        fde = ("R" * places, "H" * 7 if places < 8 else "H" * 8)
        fen = ("E" * places, "N" * 7 if places < 8 else "N" * 8)
        if re.search(r"\+axis=[ns]", d):
            # Northing first: the templates follow the captions, so the easting's template (with its
            # zone digits) stands in the second field.
            fde, fen = fde[::-1], fen[::-1]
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
    write_table(os.path.join(args.out, "coordsystems.csv"),
                ["number", "kind", "name_de", "name_en", "proj", "strips", "std_unit", "unit_fixed",
                 "no_unit_choice", "std_ref", "fixed_ref", "axes_de", "axes_en", "form_de", "form_en",
                 "notation_type", "epsg", "origin", "remark"], cs)
    write_table(os.path.join(args.out, "units.csv"),
                ["number", "name_de", "name_en", "metres", "epsg", "origin"], units)
    api = proj_capi.ProjApi()
    mapper = epsg_table.EpsgMapper(epsg.db, cs, refs, units,
                                   epsg_table.read_catalogue(os.path.join(ROOT, "src", "catalogue")),
                                   epsg_table.read_countries(), api,
                                   lambda code: coord_definition(epsg, code, api.proj_string(code)), land.Land(),
                                   args.grid_dir)
    # A set made for an entry from PROJ's candidates for the entry's box may serve other places than the entry's.
    renamed = mapper.name_by_operation()
    write_table(os.path.join(args.out, "refsystems.csv"),
                ["number", "name_de", "name_en", "ellipsoid", "method", "tx_m", "ty_m", "tz_m", "rx_sec",
                 "ry_sec", "rz_sec", "ds_ppm", "convention", "grid", "grid_inverse", "grid2", "dlat_sec", "dlon_sec",
                 "prime_meridian_deg", "ntv_partner", "ntv_equiv", "epsg_datum", "epsg_op", "origin"], refs)
    mapper.ellipsoids = {str(e["number"]): f"+a={e['a_m']} +rf={e['inv_f']}" if str(e.get("inv_f", "")) not in ("", "0")
                         else f"+a={e['a_m']} +b={e['b_m'] or e['a_m']}" for e in ell if str(e.get("a_m", "")) != ""}
    old_path = os.path.join(args.out, "epsg.csv")
    old_rows = []
    if os.path.exists(old_path):
        with open(old_path, newline="", encoding="utf-8") as f:
            old_rows = list(csv.DictReader(f))
    epsg_rows = mapper.rows()
    write_table(os.path.join(args.out, "epsg.csv"), epsg_table.HEADER, epsg_rows)
    write_table(os.path.join(args.out, "epsg_areas.csv"), epsg_table.AREA_HEADER, epsg_table.area_rows(mapper))
    write_table(os.path.join(args.out, "epsg_places.csv"), epsg_table.PLACE_HEADER, epsg_table.place_rows(mapper))
    for w in warnings:
        print("warning:", w, file=sys.stderr)
    print(f"{len(renamed)} references named after their operation's area, not their entry's place:")
    for number, before, after in renamed:
        print(f"  {number} {before} -> {after}")
    for line in epsg_table.summary(mapper, epsg_rows, old_rows):
        print(line)
    print(f"{len(cs)} coordinate systems, {len(refs)} reference systems, {len(ell)} ellipsoids, "
          f"{len(units)} units, {len(epsg_rows)} EPSG codes written to {args.out}")


if __name__ == "__main__":
    main()
