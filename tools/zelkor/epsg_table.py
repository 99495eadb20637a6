"""EPSG code -> our coordinate system, reference system, strip, unit, continent and country.

Used by make_tables.py; asks PROJ itself (proj_capi.py) what a CRS is and how it reaches WGS 84.

Coordinate system: a projected CRS maps when PROJ's text of its conversion (longitudes from
Greenwich) equals one of our systems (zoned systems: one strip, with or without the strip number in
the easting) and its axis unit is one of ours; geographic CRSs map to the notation of their angle
unit counted from their own prime meridian (decimal degrees, gon, radians from Greenwich; a
conversion of ours such as gon from Paris), geocentric ones to system 500. A geographic CRS on
another prime meridian that no notation of ours counts from is written as refused ("meridian").

Reference system: PROJ's operation from WGS 84 to the CRS at the centre of its area of use; the
references of the datum whose EPSG link (or grid) is that operation, when the library has one;
otherwise those with the datum's most general link (the widest area of use); a datum without any
usable link keeps all its references (the selection still serves without a datum change).

Continent and country: a catalogue entry that offers a candidate system and reference as the main
window searches the completed lists (the system in a pair, the reference in the entry's list): the
entry whose country holds that centre, the smallest such country; otherwise, by the names in the
CRS's area of use (input/countries.csv gives EPSG's name of an entry's country), a country entry, a
worldwide one, a multinational one; entries storing the system and reference before those that have
them from completion only. Otherwise the entry for all coordinate systems ("##") of the code's
continent, which offers every system and reference of the continent. A code that not even that
offers is written as refused ("reference"), with the continent and country it belongs to.
Among equivalent references and systems the system's standard reference, one a catalogue entry
pairs with the system, then the lowest number wins.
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


# Coordinate and reference systems that completion gives every catalogue entry.
COMPLETED_SYSTEMS = (6, 32, 1, 500, 1000, 1100)
COMPLETED_REFS = (10, 208, 209, 1100, 1200, 1150, 1000)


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
                # What completion adds to every entry belongs to the lists the main window searches.
                entries.append({"continent": continent, "code": code, "name": name_en, "pairs": pairs,
                                "stored": {s for s, _ in pairs}, "stored_refs": refs,
                                "systems": {s for s, _ in pairs} | set(COMPLETED_SYSTEMS),
                                "refs": refs | set(COMPLETED_REFS)})
    return entries


# ---- conversions --------------------------------------------------------------------------------

DEFAULTS = {"k": 1.0}


def parse_proj(definition):
    parts = dict(re.findall(r"\+(\w+)(?:=(\S+))?", definition))
    name = parts.pop("proj", None)
    if "towgs84" in parts:
        # A conversion bound to its own datum: its ellipsoid and link are the datum's, not the conversion's.
        for key in ("towgs84", "a", "rf"):
            parts.pop(key, None)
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
    if name == "merc" and "wktext" in values:
        # PROJ writes Web Mercator as spherical Mercator formulas on an ellipsoidal datum.
        values = {k: v for k, v in values.items() if k not in ("wktext", "lat_ts", "k")}
        name = "webmerc"
    if name == "utm" and isinstance(values.get("zone"), float):
        south = "south" in values
        values = {"lat_0": 0.0, "lon_0": values["zone"] * 6 - 183, "k": 0.9996, "x_0": 500000.0,
                  "y_0": 10000000.0 if south else 0.0}
        name = "tmerc"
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


# Angle units of geographic CRSs by EPSG unit code, as our notations name them.
ANGLE_UNIT = {9102: "deg", 9122: "deg", 9108: "deg", 9105: "grad", 9101: "rad"}
# Greenwich notations by unit: decimal degrees, gon, radians.
GREENWICH_NOTATION = {"deg": 6, "grad": 34, "rad": 33}
UNIT_DEGREES = {"deg": 1.0, "grad": 0.9, "rad": 180 / math.pi}
# Operation tables whose areas tell how general a link to WGS 84 is.
OPERATION_TABLES = ("helmert_transformation", "grid_transformation", "concatenated_operation",
                    "other_transformation")


def meridian_notations(coords):
    """{(unit, prime meridian in degrees rounded): system} of our geographic notations that count from another
    meridian: a conversion to the unit followed by an offset of the longitude."""
    out = {}
    for c in coords:
        m = re.search(r"\+xy_out=(grad|deg|rad)\b.*\+proj=affine \+xoff=([-+0-9.eE]+)\s*$", c.get("proj") or "")
        if m and c["kind"] == "single":
            out[(m.group(1), round(-float(m.group(2)) * UNIT_DEGREES[m.group(1)], 6))] = int(c["number"])
    return out


def sphere_area(box):
    """Area of a latitude/longitude rectangle (south, north, west, east) on the unit sphere."""
    s, n, w, e = box
    if e < w:
        e += 360
    return max(0.0, math.sin(math.radians(n)) - math.sin(math.radians(s))) * math.radians(e - w)


class EpsgMapper:
    """proj: a proj_capi.ProjApi; definition(code): our PROJ text of a projected CRS's conversion, or None."""

    def __init__(self, db, coords, refs, units, catalogue, countries, proj, definition, grid_dir="/usr/share/proj"):
        self.db = db
        self.grid_dir = grid_dir
        self.coords = coords
        self.refs = refs
        self.catalogue = catalogue
        self.countries = countries
        self.proj = proj
        self.definition = definition
        self.epsg_name_by_code = {c["code"]: c["epsg_name"] for c in countries}
        self.unit_by_epsg = {int(u["epsg"]): int(u["number"]) for u in units if str(u["epsg"]) != ""}
        self.system_by_number = {int(c["number"]): c for c in coords}
        self.meridian_notation = meridian_notations(coords)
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
        # Each continent's entry for all coordinate systems: every system and reference its entries offer.
        self.all_systems = {}
        for e in catalogue:
            whole = self.all_systems.setdefault(e["continent"], {"systems": set(), "refs": set()})
            whole["systems"] |= e["systems"]
            whole["refs"] |= e["refs"]
        self.paired = {}
        for e in catalogue:
            for sys_, r in e["pairs"]:
                self.paired.setdefault(sys_, set()).add(r)
        self.extent_cache = {}
        self.area_cache = {}

    def add(self, parsed, c, strip, without):
        self.index.setdefault(self.key(parsed), []).append((parsed, c, strip, without))

    @staticmethod
    def key(parsed):
        return parsed[0], round(parsed[1].get("lon_0", parsed[1].get("lonc", 0.0)), 4)

    def matches(self, parsed):
        """Every (system row, strip, without-strip flag) whose conversion equals parsed, in our order."""
        return [(c, strip, without) for ours, c, strip, without in self.index.get(self.key(parsed), [])
                if same(ours, parsed)]

    # ---- reference systems ----

    def usable(self, r):
        """Whether the library can compute a link to WGS 84 with the reference."""
        method = r.get("method")
        if method in ("none", "offset"):
            return True
        if method == "helmert":
            return str(r.get("tx_m", "")) != ""
        if method == "grid":
            return bool(r.get("grid")) and os.path.exists(os.path.join(self.grid_dir, r["grid"]))
        return False

    def grid_names(self, names):
        """The file names of grids as PROJ names them, with the names they replace (grid_alternatives)."""
        out = {n.lower() for n in names}
        for n in names:
            for row in self.db.execute("select original_grid_name, old_proj_grid_name from grid_alternatives "
                                       "where proj_grid_name=? or original_grid_name=?", (n, n)):
                out.update(v.lower() for v in row if v)
        return out

    def op_area(self, op):
        """Area (unit sphere) of the widest extent EPSG gives the operation; 0 when it has none."""
        if not op or not str(op).isdigit():
            return 0.0
        if op not in self.area_cache:
            rows = self.db.execute(
                "select e.south_lat, e.north_lat, e.west_lon, e.east_lon from usage u join extent e on "
                "u.extent_auth_name=e.auth_name and u.extent_code=e.code where u.object_auth_name='EPSG' and "
                "u.object_code=? and u.object_table_name in (%s)" % ",".join("?" * len(OPERATION_TABLES)),
                (str(op),) + OPERATION_TABLES).fetchall()
            self.area_cache[op] = max((sphere_area(r) for r in rows if None not in r), default=0.0)
        return self.area_cache[op]

    def ref_candidates(self, datum, operation):
        """References of the datum equivalent for the code: those holding the operation PROJ uses at the centre
        of its area of use; else those with the datum's most general link (widest area); else, when the datum
        has no usable link, all its references (a selection that works without a datum change)."""
        cands = [r for r in self.refs if r["epsg_datum"] and int(r["epsg_datum"]) == datum
                 and r.get("method") not in ("coupled", "user")]
        usable = [r for r in cands if self.usable(r)]
        if operation and not operation["ballpark"]:
            grids = self.grid_names(operation["grids"])
            held = [r for r in usable if (str(r.get("epsg_op", "")).isdigit() and int(r["epsg_op"]) in
                                          operation["steps"]) or (r["method"] == "grid" and r["grid"].lower() in grids)]
            if held:
                return [int(r["number"]) for r in held]
        general = [r for r in usable if r["method"] != "grid"]
        if general:
            widest = max(self.op_area(r.get("epsg_op")) for r in general)
            return [int(r["number"]) for r in general if self.op_area(r.get("epsg_op")) == widest]
        return [int(r["number"]) for r in cands]

    def preferred(self, refs, system):
        """Among equivalent references: the system's standard one, one a catalogue entry pairs with the system,
        the lowest number."""
        if system is not None:
            if int(system["std_ref"]) in refs:
                return int(system["std_ref"])
            for n in sorted(refs):
                if n in self.paired.get(int(system["number"]), ()):
                    return n
        return min(refs)

    # ---- catalogue entries ----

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
    def holds(box, point):
        s, n, w, e = box
        lon, lat = point
        if not s <= lat <= n:
            return False
        return w <= lon <= e if w <= e else (lon >= w or lon <= e)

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
        area = ext[2:6] if None not in ext[2:6] else (-90.0, 90.0, -180.0, 180.0)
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

    @staticmethod
    def offers(entry, system, ref):
        """The main window's test on the completed lists: the system stands in one of the entry's pairs and the
        reference in its list."""
        return ref in entry["refs"] and system in entry["systems"]

    def candidates(self, systems, refs):
        """(system choice, reference) in our order: the systems as given, each with its references by preference."""
        for choice in systems:
            rest = set(refs)
            while rest:
                ref = self.preferred(rest, choice[0])
                rest.discard(ref)
                yield choice, ref

    def choose(self, systems, refs, centre, ext):
        """(system choice, reference, continent, country, refused) for the candidate systems (our order) and
        equivalent references.
        1. The catalogue entry whose country holds the centre of the code's area of use (the smallest such
           country) and offers a candidate.
        2. Else an entry that offers a candidate: the country the area of use names, a worldwide entry, a
           multinational one, the first.
        Both steps first with the systems and references the entries store, then with what completion adds.
        3. Else the entry for all coordinate systems of the code's continent (that of the country the area names,
           or of the smallest country holding the centre), which offers every system and reference of the
           continent.
        4. Where that offers no candidate either, the code is refused, naming that continent and country: the
           catalogue offers none of its systems with its reference system there."""
        holding = []
        if centre is not None:
            for e in self.catalogue:
                box = None if "#" in e["code"] else self.country_box(self.entry_name(e))
                if box and self.holds(box, centre):
                    holding.append((sphere_area(box), e))
        for stored_only in (True, False):
            def offers(e, number, ref):
                if stored_only:
                    return number in e["stored"] and ref in e["stored_refs"]
                return self.offers(e, number, ref)
            best = None
            for key, e in holding:
                for choice in systems:
                    number = int(choice[0]["number"])
                    offered = [r for r in refs if offers(e, number, r)]
                    if offered:
                        if best is None or key < best[0]:
                            best = (key, choice, self.preferred(offered, choice[0]), e["continent"], e["code"])
                        break
            if best:
                return best[1:] + ("",)
            for choice, ref in self.candidates(systems, refs):
                number = int(choice[0]["number"])
                placed = self.place([e for e in self.catalogue if offers(e, number, ref)], ext)
                if placed:
                    return (choice, ref) + placed + ("",)
        continent, country = self.home(holding, ext)
        whole = self.all_systems.get(continent, {"systems": set(), "refs": set()})
        for choice, ref in self.candidates(systems, refs):
            if self.offers(whole, int(choice[0]["number"]), ref):
                return choice, ref, continent, "##", ""
        choice, ref = next(self.candidates(systems, refs))
        return choice, ref, continent, country, "reference"

    def place(self, entries, ext):
        """(continent, country) of the entry among those offering a candidate: the country the area of use names,
        else a worldwide entry, else a multinational one, else the first; None without one."""
        countries = [e for e in entries if "#" not in e["code"]]
        pick = self.best_named([(e["continent"], e["code"], self.entry_name(e)) for e in countries], ext)
        if pick:
            return pick[0], pick[1]
        first = ([e for e in entries if e["continent"] == ""] or [e for e in entries if "#" in e["code"]] or
                 entries)
        return (first[0]["continent"], first[0]["code"]) if first else None

    def home(self, holding, ext):
        """(continent, country) where the code belongs: the country its area of use names, else the smallest
        country holding the centre of that area, else the worldwide systems ("##" when no country is known)."""
        known = [(e["continent"], e["code"], self.entry_name(e)) for e in self.catalogue if "#" not in e["code"]]
        known += [(c["continent"], c["code"], c["epsg_name"]) for c in self.countries]
        pick = self.best_named(known, ext)
        if pick:
            return pick[0], pick[1]
        if holding:
            e = min(holding, key=lambda h: h[0])[1]
            return e["continent"], e["code"]
        return "", "##"

    # ---- EPSG objects ----

    def extent(self, table, code):
        return self.db.execute(
            "select e.name, e.description, e.south_lat, e.north_lat, e.west_lon, e.east_lon from usage u join "
            "extent e on u.extent_auth_name=e.auth_name and u.extent_code=e.code where u.object_table_name=? "
            "and u.object_auth_name='EPSG' and u.object_code=? order by e.code limit 1", (table, str(code))).fetchone()

    def axis_unit(self, cs_code):
        row = self.db.execute("select uom_code from axis where coordinate_system_auth_name='EPSG' and "
                              "coordinate_system_code=? order by coordinate_system_order limit 1",
                              (cs_code,)).fetchone()
        return int(row[0]) if row else None

    def prime_meridian(self, datum):
        """(name, Greenwich longitude in degrees) of the datum's prime meridian."""
        row = self.db.execute("select pm.name, pm.longitude, pm.uom_code from geodetic_datum d join prime_meridian pm "
                              "on pm.auth_name=d.prime_meridian_auth_name and pm.code=d.prime_meridian_code "
                              "where d.auth_name='EPSG' and d.code=?", (datum,)).fetchone()
        if not row:
            return "Greenwich", 0.0
        uom = int(row[2])
        if uom == 9110:
            return row[0], dms_to_deg(row[1])
        return row[0], row[1] * UNIT_DEGREES.get(ANGLE_UNIT.get(uom, "deg"), 1.0)

    def geographic_system(self, datum, cs_code):
        """Our notation of a geographic CRS (its unit, counted from its prime meridian), or None."""
        unit = ANGLE_UNIT.get(self.axis_unit(cs_code))
        if unit is None:
            return None
        _, pm = self.prime_meridian(datum)
        if abs(pm) < 1e-9:
            return GREENWICH_NOTATION[unit]
        return self.meridian_notation.get((unit, round(pm, 6)))

    def rows(self):
        out = []
        for code, name, cs_code, geod in self.db.execute(
                "select code, name, coordinate_system_code, geodetic_crs_code from projected_crs "
                "where auth_name='EPSG' and geodetic_crs_auth_name='EPSG' order by deprecated, code").fetchall():
            if not str(code).isdigit() or int(code) > 65535:
                continue
            definition = self.definition(int(code))
            systems = self.matches(parse_proj(definition)) if definition else []
            datum = self.db.execute("select datum_code from geodetic_crs where auth_name='EPSG' and code=?",
                                    (geod,)).fetchone()
            unit = self.unit_by_epsg.get(self.axis_unit(cs_code))
            if not systems or datum is None or unit is None:
                continue
            row = self.row(int(code), name, systems, int(datum[0]), False, unit, "projected_crs")
            if row:
                out.append(row)
        for code, name, kind, datum, cs_code in self.db.execute(
                "select code, name, type, datum_code, coordinate_system_code from geodetic_crs "
                "where auth_name='EPSG' and datum_auth_name='EPSG' order by deprecated, code").fetchall():
            if not str(code).isdigit() or int(code) > 65535:
                continue
            number = 500 if kind == "geocentric" else self.geographic_system(int(datum), cs_code)
            if number is None:
                pm_name, pm = self.prime_meridian(int(datum))
                if pm:
                    out.append(self.refusal(int(code), name, "meridian"))
                continue
            system = self.system_by_number[number]
            row = self.row(int(code), name, [(system, 1000, False)], int(datum), kind != "geographic 2D",
                           1 if number == 500 else 1000, "geodetic_crs")
            if row:
                out.append(row)
        out.sort(key=lambda r: int(r["epsg"]))
        return out

    def row(self, code, name, systems, datum, three_d, unit, table):
        operation = self.proj.operation_at_centre(code)
        refs = self.ref_candidates(datum, operation)
        if not refs:
            return None
        centre = operation["centre"] if operation else self.proj.centre(code)
        (system, strip, without), ref, continent, country, refused = self.choose(systems, refs, centre,
                                                                                self.extent(table, code))
        return {"epsg": code, "name": name, "system": int(system["number"]), "ref": ref, "strip": strip,
                "without_strip": 1 if without else 0, "three_d": 1 if three_d else 0, "unit": unit,
                "continent": continent, "country": country, "refused": refused}

    @staticmethod
    def refusal(code, name, reason):
        """A code the library knows but refuses, with the reason its text names."""
        return {"epsg": code, "name": name, "system": 0, "ref": 0, "strip": 1000, "without_strip": 0,
                "three_d": 0, "unit": 1000, "continent": "", "country": "", "refused": reason}


def read_countries():
    path = os.path.join(HERE, "input", "countries.csv")
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


HEADER = ["epsg", "name", "system", "ref", "strip", "without_strip", "three_d", "unit", "continent", "country",
          "refused"]
