"""EPSG code -> our coordinate system, reference system, strip, unit, continent and country.

Used by make_tables.py. A projected CRS of proj.db is taken when its conversion equals one of
our coordinate systems (for zoned systems: one strip, with or without the strip number in the
easting) and its datum is one of our reference systems; geographic 2D/3D CRSs map to the decimal
degree notation 6, geocentric ones to system 500.

Reference for a datum, in this order: the system's standard reference when it has that datum;
a reference that a catalogue entry pairs with the system; the lowest-numbered reference of the
datum with known parameters; the lowest-numbered reference of the datum.

Continent and country, in this order:
1. catalogue entries (not "##") whose pairs hold the system and whose reference list holds the
   reference; among them the one whose country is named in the CRS's area of use (by the EPSG
   name input/countries.csv gives the entry's code, else by the entry's own name) and has the
   largest share of its own extent inside the CRS's area (ties: the larger country); else the
   first such entry of the worldwide systems, else the first multinational one (a "#" in the
   code, as "#M" or "US-#M"), else the first one;
2. countries named in the CRS's area of use (catalogue entry names and input/countries.csv),
   the one with the largest share of its own extent inside the CRS's area (ties: the larger);
3. otherwise the worldwide systems: continent "" and country "##".
"""

import csv
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

ARRAY_CONTINENT = {"kEurope": "EU", "kNorthAmerica": "NA", "kCentralAmerica": "MA", "kSouthAmerica": "SA",
                   "kAsia": "AS", "kNearEast": "NO", "kAfrica": "AF", "kAustralia": "AA", "kPacific": "PI",
                   "kWorldwide": ""}

ENTRY = re.compile(r'\{"([^"]*)",\s*"([^"]*)",\s*"([^"]*)",\s*(\d+),\s*(\d+),\s*((?:"[^"]*"\s*)+),\s*'
                   r'((?:"[^"]*"\s*)+)\}', re.S)


def joined(literals):
    return "".join(re.findall(r'"([^"]*)"', literals))


def runs(text, with_ref):
    for tok in text.split():
        ref = None
        if with_ref:
            tok, ref = tok.split(":")
            ref = int(ref)
        a, _, b = tok.partition("-")
        for n in range(int(a), int(b or a) + 1):
            yield n, ref


def read_catalogue(folder):
    """Entries of all continents: dicts with continent, code, name_en, pairs {(sys, ref)}, refs {ref}."""
    entries = []
    for name in sorted(os.listdir(folder)):
        if not (name.startswith("continents_") and name.endswith(".cpp")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        for m in re.finditer(r"constexpr EntryRow (k\w+)\[\] = \{(.*?)\n\};", text, re.S):
            continent = ARRAY_CONTINENT.get(m.group(1), "")
            for e in ENTRY.finditer(m.group(2)):
                code = e.group(1)
                if code == "##":
                    continue
                pairs = set(runs(joined(e.group(6)), True))
                refs = {n for n, _ in runs(joined(e.group(7)), False)}
                # "Germany (DE) - General" and "USA Alabama (US-AL)" name the country before the code.
                name_en = re.sub(r"\s*\([^)]*\).*$", "", e.group(3))
                entries.append({"continent": continent, "code": code, "name": name_en, "pairs": pairs,
                                "refs": refs})
    return entries


# ---- conversions --------------------------------------------------------------------------------

METHOD_PROJ = {9807: "tmerc", 9801: "lcc", 9802: "lcc", 9820: "laea", 9822: "aea", 9804: "merc",
               9805: "merc", 9809: "sterea", 9806: "cass", 9810: "stere", 9829: "stere", 9812: "omerc",
               9815: "omerc", 1024: "webmerc", 9818: "poly", 9842: "eqc", 1028: "eqc"}
PARAM_KEY = {8801: "lat_0", 8802: "lon_0", 8805: "k", 8806: "x_0", 8807: "y_0", 8821: "lat_0", 8822: "lon_0",
             8823: "lat_1", 8824: "lat_2", 8826: "x_0", 8827: "y_0", 8811: "lat_0", 8812: "lonc", 8813: "alpha",
             8814: "gamma", 8815: "k", 8816: "x_0", 8817: "y_0", 8832: "lat_ts", 8833: "lon_0", 8823.0: "lat_1"}
DEFAULTS = {"k": 1.0}


def parse_proj(definition):
    parts = dict(re.findall(r"\+(\w+)(?:=(\S+))?", definition))
    name = parts.pop("proj", None)
    values = {}
    for key, v in parts.items():
        if key == "k_0":
            key = "k"
        try:
            values[key] = float(v)
        except (TypeError, ValueError):
            values[key] = v
    if name == "lcc" and "lat_2" not in values and "lat_1" in values:
        values["lat_2"] = values["lat_1"]
    return name, values


def same(ours, theirs):
    name_a, a = ours
    name_b, b = theirs
    if name_a != name_b:
        return False
    # The order of the axes does not change a system, their direction does (westing, southing).
    if set(a.get("axis", "enu")[:2]) != set(b.get("axis", "enu")[:2]):
        return False
    for key in set(a) | set(b):
        if key in ("axis", "south", "units"):
            continue
        va = a.get(key, DEFAULTS.get(key, 0.0))
        vb = b.get(key, DEFAULTS.get(key, 0.0))
        if not isinstance(va, float) or not isinstance(vb, float):
            if va != vb:
                return False
            continue
        tol = 1e-3 if key in ("x_0", "y_0") else 1e-9 if key == "k" else 1e-7
        if abs(va - vb) > tol:
            return False
    return True


def expand(definition, strip, without_strip):
    if without_strip:
        definition = definition.replace("strip*1000000+", "")

    def value(m):
        v = eval(m.group(1), {"__builtins__": {}}, {"strip": strip})  # our own template text
        return repr(float(v)).rstrip("0").rstrip(".") if v != int(v) else str(int(v))

    return re.sub(r"\{([0-9a-z*+\- ]+)\}", value, definition)


def dms_to_deg(v):
    sign = -1 if v < 0 else 1
    v = abs(v)
    d = int(v)
    m = int(round((v - d) * 100, 8))
    s = (v - d - m / 100) * 10000
    return sign * (d + m / 60 + s / 3600)


class EpsgMapper:
    def __init__(self, db, coords, refs, units, catalogue, countries):
        self.db = db
        self.coords = coords
        self.refs = refs
        self.catalogue = catalogue
        self.countries = countries
        self.epsg_name_by_code = {c["code"]: c["epsg_name"] for c in countries}
        self.unit_by_epsg = {u["epsg"]: u["number"] for u in units if u["epsg"] != ""}
        self.uom = {int(c): (t, f) for c, t, f in db.execute(
            "select code, type, conv_factor from unit_of_measure where auth_name='EPSG'") if str(c).isdigit()}
        self.index = {}
        for c in coords:
            if not c.get("proj") or c["kind"] not in ("single", "family"):
                continue
            if c["strips"]:
                a, _, b = c["strips"].partition("-")
                for strip in range(int(a), int(b or a) + 1):
                    for without in ((False, True) if "strip*1000000" in c["proj"] else (False,)):
                        self.add(parse_proj(expand(c["proj"], strip, without)), c, strip, without)
            else:
                self.add(parse_proj(c["proj"]), c, 1000, False)
        self.paired = {}
        for e in catalogue:
            for s, r in e["pairs"]:
                self.paired.setdefault(s, set()).add(r)
        self.extent_cache = {}

    def add(self, parsed, c, strip, without):
        key = (parsed[0], round(parsed[1].get("lon_0", parsed[1].get("lonc", 0.0)), 4))
        self.index.setdefault(key, []).append((parsed, c, strip, without))

    def angle(self, v, uom):
        if uom == 9110:
            return dms_to_deg(v)
        t, f = self.uom[uom]
        return v * f / (math.pi / 180)

    def conversion(self, code):
        row = self.db.execute("select * from conversion_table where auth_name='EPSG' and code=?", (code,)).fetchone()
        if row is None:
            return None
        cols = [d[0] for d in self.db.execute("select * from conversion_table limit 0").description]
        r = dict(zip(cols, row))
        try:
            name = METHOD_PROJ.get(int(r["method_code"]))
        except (TypeError, ValueError):
            return None
        if name is None:
            return None
        values = {}
        for i in range(1, 8):
            pc, v, u = r.get(f"param{i}_code"), r.get(f"param{i}_value"), r.get(f"param{i}_uom_code")
            if pc is None or v is None:
                continue
            key = PARAM_KEY.get(int(pc))
            if key is None:
                return None
            u = int(u)
            t, f = self.uom[u] if u in self.uom else ("", 1.0)
            if t == "angle":
                v = self.angle(v, u)
            elif t == "length":
                v = v * f
            values[key] = v
        if int(r["method_code"]) == 9801:
            values["lat_1"] = values.get("lat_0", 0.0)
            values["lat_2"] = values["lat_1"]
        return name, values

    def match(self, parsed):
        key = (parsed[0], round(parsed[1].get("lon_0", parsed[1].get("lonc", 0.0)), 4))
        for ours, c, strip, without in self.index.get(key, []):
            if same(ours, parsed):
                return c, strip, without
        return None

    def ref_for(self, datum, system):
        cands = [r for r in self.refs if r["epsg_datum"] and int(r["epsg_datum"]) == datum
                 and r.get("method") not in ("coupled", "user")]
        if not cands:
            return None
        nums = [int(r["number"]) for r in cands]
        if system is not None:
            if int(system["std_ref"]) in nums:
                return int(system["std_ref"])
            for n in sorted(nums):
                if n in self.paired.get(int(system["number"]), ()):
                    return n
        usable = [int(r["number"]) for r in cands if r.get("method") == "none" or r.get("tx_m")]
        return min(usable) if usable else min(nums)

    def extent(self, table, code):
        row = self.db.execute(
            "select e.name, e.description, e.south_lat, e.north_lat, e.west_lon, e.east_lon from usage u join "
            "extent e on u.extent_auth_name=e.auth_name and u.extent_code=e.code where u.object_table_name=? "
            "and u.object_auth_name='EPSG' and u.object_code=? order by e.code limit 1", (table, str(code))).fetchone()
        return row

    def country_box(self, epsg_name):
        if epsg_name not in self.extent_cache:
            row = None
            for pattern in (epsg_name, epsg_name + " - onshore", epsg_name + " -%"):
                row = self.db.execute("select south_lat, north_lat, west_lon, east_lon from extent where "
                                      "name like ? and deprecated=0 order by code limit 1", (pattern,)).fetchone()
                if row:
                    break
            self.extent_cache[epsg_name] = row
        return self.extent_cache[epsg_name]

    @staticmethod
    def share(box, area):
        """Share of box's area (lat/lon rectangle) that lies inside area."""
        def span(w, e):
            return (w, e) if w <= e else (w, e + 360)
        s = max(box[0], area[0])
        n = min(box[1], area[1])
        bw, be = span(box[2], box[3])
        aw, ae = span(area[2], area[3])
        w, e = max(bw, aw), min(be, ae)
        if n <= s or e <= w or box[1] <= box[0]:
            return 0.0
        return (n - s) * (e - w) / ((box[1] - box[0]) * (be - bw))

    def named(self, text, epsg_name):
        short = epsg_name.split(" - ", 1)[1] if epsg_name.startswith(("USA - ", "Canada - ")) else epsg_name
        if not re.search(r"\b" + re.escape(short) + r"\b", text):
            return False
        if epsg_name.startswith("USA - "):
            return "USA" in text or "United States" in text
        if epsg_name.startswith("Canada - "):
            return "Canada" in text
        return True

    def best_named(self, candidates, ext):
        """The candidate (continent, code, name) named in ext with the largest share inside it."""
        if not ext:
            return None
        text = (ext[0] or "") + " " + (ext[1] or "")
        area = ext[2:6]
        best, best_key = None, None
        for cand in candidates:
            if not self.named(text, cand[2]):
                continue
            box = self.country_box(cand[2])
            key = (round(self.share(box, area), 6) if box else 0.0,
                   (box[1] - box[0]) * (box[3] - box[2]) if box else 0.0)
            if best_key is None or key > best_key:
                best, best_key = cand, key
        return best

    def entry_name(self, entry):
        """The name EPSG's areas use for the entry's country: from input/countries.csv when it lists the code."""
        return self.epsg_name_by_code.get(entry["code"], entry["name"])

    def place(self, system, ref, ext):
        entries = [e for e in self.catalogue if (system, ref) in e["pairs"] or
                   (any(s == system for s, _ in e["pairs"]) and ref in e["refs"])]
        if entries:
            countries = [e for e in entries if "#" not in e["code"]]
            pick = self.best_named([(e["continent"], e["code"], self.entry_name(e)) for e in countries], ext)
            if pick:
                return pick[0], pick[1]
            first = ([e for e in entries if e["continent"] == ""] or
                     [e for e in entries if "#" in e["code"]] or entries)[0]
            return first["continent"], first["code"]
        known = [(e["continent"], e["code"], self.entry_name(e)) for e in self.catalogue if "#" not in e["code"]]
        known += [(c["continent"], c["code"], c["epsg_name"]) for c in self.countries]
        pick = self.best_named(known, ext)
        if pick:
            return pick[0], pick[1]
        return "", "##"

    def axis_unit(self, cs_code):
        row = self.db.execute("select uom_code from axis where coordinate_system_auth_name='EPSG' and "
                              "coordinate_system_code=? order by coordinate_system_order limit 1",
                              (cs_code,)).fetchone()
        return int(row[0]) if row else None

    def rows(self):
        out = []
        geo = {int(c["number"]): c for c in self.coords}
        for code, name, cs_code, geod, conv in self.db.execute(
                "select code, name, coordinate_system_code, geodetic_crs_code, conversion_code from projected_crs "
                "where auth_name='EPSG' and deprecated=0 and geodetic_crs_auth_name='EPSG'").fetchall():
            if not str(code).isdigit():
                continue
            parsed = self.conversion(conv)
            if parsed is None:
                continue
            hit = self.match(parsed)
            if hit is None:
                continue
            system, strip, without = hit
            datum = self.db.execute("select datum_code from geodetic_crs where auth_name='EPSG' and code=?",
                                    (geod,)).fetchone()
            ref = self.ref_for(int(datum[0]), system) if datum else None
            unit = self.unit_by_epsg.get(self.axis_unit(cs_code))
            if ref is None or unit is None:
                continue
            out.append(self.row(int(code), name, int(system["number"]), ref, strip, without, False, unit,
                                self.extent("projected_crs", code)))
        for code, name, kind, datum in self.db.execute(
                "select code, name, type, datum_code from geodetic_crs where auth_name='EPSG' and deprecated=0 "
                "and datum_auth_name='EPSG'").fetchall():
            if not str(code).isdigit():
                continue
            system = 500 if kind == "geocentric" else 6
            ref = self.ref_for(int(datum), geo.get(system))
            if ref is None:
                continue
            out.append(self.row(int(code), name, system, ref, 1000, False, kind != "geographic 2D",
                                1 if system == 500 else 1000, self.extent("geodetic_crs", code)))
        out = [r for r in out if int(r["epsg"]) <= 65535]
        out.sort(key=lambda r: int(r["epsg"]))
        return out

    def row(self, code, name, system, ref, strip, without, three_d, unit, ext):
        continent, country = self.place(system, ref, ext)
        return {"epsg": code, "name": name, "system": system, "ref": ref, "strip": strip,
                "without_strip": 1 if without else 0, "three_d": 1 if three_d else 0, "unit": unit,
                "continent": continent, "country": country}


def read_countries():
    path = os.path.join(HERE, "input", "countries.csv")
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


HEADER = ["epsg", "name", "system", "ref", "strip", "without_strip", "three_d", "unit", "continent", "country"]
