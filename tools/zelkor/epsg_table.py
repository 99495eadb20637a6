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
usable link keeps all its references (the selection still serves without a datum change). Once the
code's entry is known, the set is checked where its users stand: at up to 240 points on land inside the
country's outline (land.py) spread over each of the code's areas of use that names the country, and a few more
inside every part of such an area where an EPSG operation from or to the code's datum applies (a regional set's
sliver of coast or island is then always seen); in each area and each such part also the land points nearest its
corners and the middles of its edges (the distance between two sets grows across a region and is largest at its
far edges and corners: a cape the part's edge cuts off); an area that names a part of a place the outline file
stores whole (Labrador) is sampled on that part alone; with a table of islands the outlines miss or give to another
country; there PROJ is asked as cs2cs asks for a user's 2D point (one transformation from the code to WGS 84 for
the pair, the operation picked per point, no coordinate time; through the code's geographic CRS where PROJ
cannot run its projection). A point counts unless PROJ's operation there is a ballpark shift or specific to
another country: its areas of use (and its steps') name the code's country (for a state or province: it, or
the nation without another of its parts; in an entry for several countries, the one the point lies in), or no
country at all. A reference is within at a counted point when its answer lies within max(2 m, the accuracy EPSG
gives PROJ's operation) of PROJ's, or when its own operation is one for the country whose area of use holds the
point and the distance is within that operation's own accuracy (EPSG says the set serves there to that
accuracy). A code of one country carries, among the references its entry offers with the datum, one within at
every counted point of its country and of the other places its areas name (as below) where there is one, else
one within at every counted point of its country: within by PROJ's bound first, by the set's own stated accuracy
only where none is; of several, the one lying nearest PROJ's answer at its worst point, then the one whose EPSG
area holds most of the points, then the one chosen so far. Where none is within in its country, the code's area
spans regional sets lying further apart than their accuracy and the code is written as refused ("regional"),
with its entry and the closest reference: one fixed set would put some of its users metres off without a word. A
code of one country without a counted point where PROJ applies a set of the datum on its land all the same
(another province's, which PROJ's box test lets in) carries, among the offered references within at every such
point and at every counted point of the other places its areas name, the one nearest PROJ at its worst point;
where none is, or where PROJ has only a ballpark or nothing on its land, EPSG's set of its datum for its country
whose area lies nearest the code's area, else the datum's set nearest it. A code over several countries carries one set for all of them: among the
references its entry offers with the datum that are within at every counted point of every place its areas
name, weighed together (by PROJ's bound first, by the set's own stated accuracy only where none is), the one
lying nearest PROJ's answer at its worst point; where none is, the one chosen at the centre, or the datum's most
general set where its worst point over the land of all the countries its areas name (beyond their accuracy) is
closer. The places a code is weighed in (besides its own country's) are those its areas name, the places of the
outlines no catalogue entry stands for included (input/measured-places.csv: Svalbard, the Isle of Man), and for
a nation with parts named without any of them each part its area meets. An area in one country whose centre's
operation no entry of the country offers (the sea beside the western Aleutians) takes its references from the
operations PROJ uses at its land points.

Continent and country, by the code's area of use (its EPSG extent): the places it covers are those of
the catalogue and of input/countries.csv (EPSG's names of a place, its extent) that the area's name and
description name and whose extent meets the area's box (a US state, Canadian province or Australian
state only with its nation named); an area that names none (a sea) covers the place whose extent takes
most of it. A code whose area lies in one country goes to that country's entry, its national system (for
the USA, Canada and Australia several states or provinces go to the nation's multinational entry first);
one whose area spans several countries goes to the worldwide entries when the area is the world's or
spans continents, else to its continents' multinational entries (in North America the USA's or
Canada's), else, unless its area is wide (the world's, or four countries or more), to the country
holding the largest part of it that offers the code. Each entry is tried with the systems and
references it stores before those completion adds; the main window's test decides (the system in a
pair, the reference in the entry's list). Otherwise the code goes to the entry for all coordinate
systems ("##") of its continent, which offers every system and reference of the continent; a code that
not even that offers is written as refused ("reference"), with the continent and the catalogue country
it belongs to. The areas and places are written beside the table for the test that holds every code's
entry against its area.
Among equivalent references and systems the system's standard reference, one a catalogue entry
pairs with the system, then the lowest number wins.

Reference names: a name that names a place (as EPSG's areas name it) names one the areas of use of its EPSG
operation name; a reference whose name names only others (a set made for a catalogue entry from PROJ's
candidates for the entry's box) takes the true name of another reference of the datum with that operation,
else one of the datum, the operation's place and the operation (see EpsgMapper.name_by_operation).
"""

import csv
import math
import os
import re

import land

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
                name_de = re.sub(r"\s*\([^)]*\).*$", "", e.group(2))
                # What completion adds to every entry belongs to the lists the main window searches.
                entries.append({"continent": continent, "code": code, "name": name_en, "name_de": name_de,
                                "pairs": pairs,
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


# Nations whose catalogue entries are their parts (states, provinces, territories), with the words that name them
# in EPSG's areas; their parts' EPSG names read "USA - Alaska".
NATION_WORDS = {"USA": r"\bUSA\b|United States", "Canada": r"\bCanada\b", "Australia": r"\bAustralia\b"}
SUBDIVIDED = tuple(n + " - " for n in NATION_WORDS)
SUBDIVIDED_CODES = ("US", "CA", "AU")
# US territories on other continents than the states count as nations of their own.
OWN_NATIONS = ("US-PR", "US-VI", "US-GU", "US-AS")
# The states EPSG's areas call "CONUS" (all but Alaska, Hawaii and the territories).
CONUS_STATES = frozenset("US-" + s for s in (
    "AL AZ AR CA CO CT DE FL GA ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND OH OK OR PA RI SC "
    "SD TN TX UT VT VA WA WV WI WY").split())
# The worldwide entries in the order they are tried: international systems, GPS measurements, map services.
WORLDWIDE = ("#I", "#W", "#G")
# An area naming this many nations is a continent's (or a strip of the world's) rather than a few neighbours'.
WIDE_NATIONS = 4


def nation_of(code):
    """The nation of a place code: "US" for "US-CA" and "US-#M", the code itself for a country."""
    if code in OWN_NATIONS:
        return code
    head, _, rest = code.partition("-")
    return head if rest and head in SUBDIVIDED_CODES else code


# The continents an area's name gives it ("Latin America - 120°W to 114°W"), where its places do not.
NAME_CONTINENTS = (("Europe", ("EU",)), ("North America", ("NA",)), ("Latin America", ("MA", "SA")),
                   ("South America", ("SA",)), ("Central America", ("MA",)), ("Caribbean", ("MA",)),
                   ("Asia", ("AS",)), ("Africa", ("AF",)), ("Australasia", ("AA",)), ("Pacific", ("PI",)),
                   ("Antarctica", ("",)))
# The worldwide systems first, then the continents as the catalogue's files list them.
CONTINENT_ORDER = ("", "AF", "NO", "MA", "SA", "AS", "EU", "NA", "AA", "PI")


def area_continents(ext, found):
    """The continents of the places an area covers, by their shares, then those its name gives."""
    out = []
    for p in found:
        if p["continent"] not in out:
            out.append(p["continent"])
    name = ext[0] if ext else ""
    for prefix, continents in NAME_CONTINENTS:
        if name.startswith(prefix):
            out += [k for k in continents if k not in out]
    return out


def is_world(ext, continents):
    """An area of the world: EPSG names it so, or it covers places of several continents."""
    return bool(ext and (ext[0] or "").startswith("World")) or len(continents) > 1


def wide(ext, nations, continents):
    """An area of a continent or of the world, which no single country's entry should hold."""
    return is_world(ext, continents) or len(nations) >= WIDE_NATIONS


def spans(box):
    """The box's runs of longitude (west, east) within -180..180: two where it crosses the antimeridian."""
    w, e = box[2], box[3]
    return [(w, e)] if w <= e else [(w, 180.0), (-180.0, e)]


def intersection(a, b):
    """The boxes (south, north, west, east) two boxes have in common, none where they only touch."""
    s, n = max(a[0], b[0]), min(a[1], b[1])
    if n <= s:
        return []
    out = []
    for aw, ae in spans(a):
        for bw, be in spans(b):
            w, e = max(aw, bw), min(ae, be)
            if w < e:
                out.append((s, n, w, e))
    return out


def in_box(box, lon, lat):
    return box[0] <= lat <= box[1] and any(w <= lon <= e for w, e in spans(box))


def box_distance(a, b):
    """How far apart two boxes lie, roughly in degrees of arc: 0 where they meet."""
    dlat = max(0.0, a[0] - b[1], b[0] - a[1])
    dlon = 180.0
    for aw, ae in spans(a):
        for bw, be in spans(b):
            gap = max(0.0, aw - be, bw - ae)
            if gap > 0:
                # The other way round the globe may be shorter.
                gap = min(gap, 360.0 - (max(ae, be) - min(aw, bw)))
            dlon = min(dlon, gap)
    mid = math.radians((max(a[0], b[0]) + min(a[1], b[1])) / 2)
    return math.hypot(dlat, dlon * math.cos(mid))


def overlap(a, b):
    """Area (unit sphere) of the intersection of two latitude/longitude boxes (south, north, west, east); a box
    whose west lies east of its east crosses the antimeridian."""
    s, n = max(a[0], b[0]), min(a[1], b[1])
    if n < s:
        return 0.0
    total = 0.0
    touching = False
    for aw, ae in spans(a):
        for bw, be in spans(b):
            w, e = max(aw, bw), min(ae, be)
            if w <= e:
                touching = True
                total += sphere_area((s, n, w, e))
    # Boxes that only touch (a shared border) still meet: a tiny positive share.
    return max(total, 1e-12) if touching else 0.0


# A set fits where its answer lies within PROJ's operation's accuracy (at least FLOOR_M) of PROJ's answer; for a
# code over several countries the datum's most general set replaces the one chosen only when closer by CLOSER_M.
CLOSER_M = 0.01
# Land points of a code over several countries, spread over all of them.
MULTINATIONAL_POINTS = 120
FLOOR_M = 2.0
METRES_PER_DEGREE = 111319.49
# EPSG's accuracy of an operation whose accuracy nobody knows.
UNKNOWN_ACCURACY_M = 999.0
# Land points of a code inside each region where another operation from its datum applies (a sliver of coast,
# an island), besides those spread over its area: a regional set's small area is then always seen.
OPERATION_POINTS = 8
# Land points spread over each area of use of a code of one country's entry in each other country the area lies
# in (besides the land points reaching farthest and those of the regions of other operations).
OTHER_COUNTRY_POINTS = 60
# Parts of a place the outline file stores with the rest of it, sampled alone where an area of use names the part
# but not the rest: {place: ((the part's name, names of the rest, the part's outline code (land.PARTS)), ...)}.
PARTS_OF_PLACE = {
    "CA-NL": (("Canada - Labrador", ("Canada - Newfoundland",), "CA.NL/LB"),),
}
# Islands the outlines miss or give to another country, each with a point of its land: (the catalogue's
# country, longitude, latitude).
ISLANDS = (
    ("KR", 130.8656, 37.4895),      # Ulleungdo
    ("KR", 131.8680, 37.2410),      # Dokdo
    ("JP", 136.0818, 20.4253),      # Okinotorishima
    ("JP", 153.9807, 24.2853),      # Minamitorishima
    ("NZ", -176.5500, -43.9500),    # Chatham Island
    ("NZ", -176.2000, -44.3000),    # Pitt Island
    ("NZ", 169.1500, -52.5400),     # Campbell Island
    ("NZ", 178.7700, -49.6800),     # Antipodes Island
    ("NZ", -177.9200, -29.2600),    # Raoul Island
    ("X-STMARTIN", -63.0700, 18.0700),
    ("X-STBARTHELEMY", -62.8400, 17.9000),
    ("GP", -63.0700, 18.0700),      # St Martin, once part of Guadeloupe
    ("GP", -62.8400, 17.9000),      # St Barthelemy, likewise
    ("GB", -2.1300, 49.2100),       # Jersey
    ("GB", -2.5800, 49.4600),       # Guernsey
)
# Land an outline holds that belongs to another country: (outline code, box south, north, west, east).
NOT_OF_COUNTRY = (("JP", (37.35, 37.6, 130.7, 131.0)),)   # Ulleungdo, Korean


def within_verdict(groups, two_sided):
    """(excess, largest distance) of a reference's distances (see EpsgMapper.distances): by how much its worst
    point lies beyond what that point allows (PROJ's bound; with two_sided the set's own bound where larger)."""
    excess, far = -math.inf, 0.0
    for group in groups:
        for d, bound, own, _ in group:
            excess = max(excess, d - max(bound, own if two_sided else 0.0))
            far = max(far, d)
    return excess, far


class EpsgMapper:
    """proj: a proj_capi.ProjApi; definition(code): our PROJ text of a projected CRS's conversion, or None."""

    def __init__(self, db, coords, refs, units, catalogue, countries, proj, definition, land,
                 grid_dir="/usr/share/proj"):
        self.db = db
        self.land = land  # a land.Land: points on land inside a place's outline
        self.op_name_cache = {}
        self.count_cache = {}
        self.named_cache = {}
        self.measured = {}  # code of one country -> (land points, counted points)
        self.worst_of = {}  # code of one country -> (excess, distance) of its reference at its worst point
        self.sampled_on = {}  # land point -> the outlines it was taken from, where an area names some of an entry's
        self.largest_of = {}  # code of one country -> {reference: its largest distance at the counted points}
        self.grid_dir = grid_dir
        self.code_exts = {}  # code -> every area of use of it
        self.datum_op_areas = {}  # datum -> boxes of its operations' areas of use
        self.op_usage_cache = {}
        self.coords = coords
        self.refs = refs
        self.catalogue = catalogue
        self.countries = countries
        self.proj = proj
        self.definition = definition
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
        self.area_cache = {}
        self.places = self.read_places(countries)
        self.other_names = {n for p in self.places.values() for n in p["names"] if not n.startswith(SUBDIVIDED)}
        self.areas = {}  # EPSG extent code -> its row of the area table, for the codes written
        self.ellipsoids = {}  # our ellipsoid number -> its PROJ text (+a, +rf or +b), for the sets compared with PROJ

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

    # ---- places and catalogue entries ----

    def extent_box(self, codes):
        """The box around EPSG extents (codes separated by blanks): (south, north, west, east), or None."""
        boxes = []
        for code in codes.split():
            row = self.db.execute("select south_lat, north_lat, west_lon, east_lon from extent where auth_name='EPSG' "
                                  "and code=?", (code,)).fetchone()
            if row and None not in row:
                boxes.append(row)
        if not boxes:
            return None
        s, n = min(b[0] for b in boxes), max(b[1] for b in boxes)
        if len(boxes) == 1:
            return boxes[0]
        wests = [b[2] for b in boxes]
        easts = [b[3] + (360 if b[3] < b[2] else 0) for b in boxes]
        w, e = min(wests), max(easts)
        return s, n, w, e - 360 if e > 180 else e

    def named_box(self, name):
        """The box of the EPSG extent called name (or name - onshore, name - ...), or None."""
        for pattern in (name, name + " - onshore", name + " -%"):
            row = self.db.execute("select south_lat, north_lat, west_lon, east_lon from extent where name like ? "
                                  "and deprecated=0 order by code limit 1", (pattern,)).fetchone()
            if row:
                return row
        return None

    def read_places(self, countries):
        """Every place the catalogue or input/countries.csv knows: {code: place}. A place has its continent, the
        names EPSG's areas call it, its box and its nation (US-CA is in the USA, US-#M is the USA itself)."""
        places = {}
        for c in countries:
            names = c["epsg_name"].split("|")
            box = None
            if c.get("box"):
                box = tuple(float(v) for v in c["box"].split())
            elif c.get("extent"):
                box = self.extent_box(c["extent"])
            else:
                box = self.named_box(names[0])
            # The outline's DCW codes, each with the other names EPSG's areas give that country ("AE=UAE").
            dcw = [d.partition("=") for d in c.get("dcw", "").split()]
            places[c["code"]] = {"code": c["code"], "continent": c["continent"], "names": names, "box": box,
                                 "nation": nation_of(c["code"]), "whole": c["code"].endswith("#M"),
                                 "dcw": " ".join(d for d, _, _ in dcw)}
            # An entry for several countries (the Gulf's): a point of its land counts for the country it lies in.
            if len(dcw) > 1:
                places[c["code"]]["parts"] = [
                    {"code": d, "names": [self.land.country_name(d)] + [a for a in aliases.split("|") if a],
                     "nation": d, "whole": False, "dcw": d} for d, _, aliases in dcw]
        # Places of the outlines that no entry stands for and that place no code (Svalbard, the Isle of Man):
        # a code whose areas name them is measured there all the same, its users standing there too.
        for c in read_countries(MEASURED_PLACES):
            places[c["code"]] = {"code": c["code"], "continent": c["continent"], "names": c["epsg_name"].split("|"),
                                 "box": self.land.box(c["dcw"]), "nation": c["code"], "whole": False,
                                 "dcw": c["dcw"], "placed": False}
        for e in self.catalogue:
            if "#" not in e["code"] and e["code"] not in places:
                places[e["code"]] = {"code": e["code"], "continent": e["continent"], "names": [e["name"]],
                                     "box": self.named_box(e["name"]), "nation": nation_of(e["code"]), "whole": False}
        return places

    def named(self, text, place, flags=0):
        """Whether the area's text names the place: a part of a nation ("USA - Alaska") needs the nation named
        as well; "New Mexico", "West Virginia", "South Georgia" or "Republic of China" do not name Mexico,
        Virginia, Georgia or China, nor does "China - Hong Kong" name China, a place before another one."""
        for name in place["names"]:
            nation, _, part = name.partition(" - ") if name.startswith(SUBDIVIDED) else ("", "", name)
            if nation and not re.search(NATION_WORDS[nation], text, flags):
                continue
            for m in re.finditer(r"(?<!New )(?<!West )(?<!South )(?<!North )(?<!Republic of )(?<!Gulf of )\b" + re.escape(part) +
                                 r"\b", text, flags):
                rest = re.sub(r"^(\s*\([^)]*\)|\))", "", text[m.end():])
                if not (rest.startswith(" - ") and any(rest.startswith(" - " + n) for n in self.other_names)):
                    return True
        return False

    def area_places(self, ext, weighing=False):
        """The places an area of use covers, by their shares of it (largest first): those its name and
        description name whose box meets it; a nation only where none of its parts is named. An area that
        names no place (a sea) covers the place whose box takes the largest share of it. The places only
        measured (see read_places) count when weighing a code's sets only, not when placing it."""
        area = self.area_box(ext)
        text = (ext[0] or "") + " " + (ext[1] or "") if ext else ""
        pool = [p for p in self.places.values() if weighing or p.get("placed", True)]
        found = [p for p in pool if self.named(text, p) and (p["box"] is None or overlap(p["box"], area))]
        parts = {p["nation"] for p in found if not p["whole"]}
        found = [p for p in found if not (p["whole"] and p["nation"] in parts)]
        if not found and not (ext and ext[0].startswith(("World", "Not specified"))):
            # Sea areas: the place whose box takes the largest share of the area's.
            meeting = [(overlap(p["box"], area), p) for p in pool if p["box"] and not p["whole"]]
            meeting = [m for m in meeting if m[0] > 0]
            found = [max(meeting, key=lambda m: (m[0], m[1]["code"]))[1]] if meeting else []
        shares = {p["code"]: overlap(p["box"], area) if p["box"] else 0.0 for p in found}
        return sorted(found, key=lambda p: (-shares[p["code"]], p["code"]))

    @staticmethod
    def area_box(ext):
        if ext and None not in ext[2:6]:
            return tuple(ext[2:6])
        return -90.0, 90.0, -180.0, 180.0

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

    def entries(self, continent=None, code=None, codes=()):
        return [e for e in self.catalogue if (continent is None or e["continent"] == continent) and
                (code is None or e["code"] == code) and (not codes or e["code"] in codes)]

    def groups(self, found, ext):
        """The catalogue entries to try, group by group, for an area covering the places found (largest share
        first):
        1. An area within one nation: the entry of the one place it covers; for a nation with parts (US, CA,
           AU), several parts go to the nation's multinational entry first, then to the parts by their shares.
        2. An area over several nations: the worldwide entries (for an area of the world or of several
           continents), then the multinational entries of its continents, then (unless it is wide) the countries
           by their shares.
        Last the entry for all coordinate systems of the continent holding the largest share."""
        nations = []
        for p in found:
            if p["nation"] not in nations:
                nations.append(p["nation"])
        continents = area_continents(ext, found)
        own = [k for k in continents if any(p["continent"] == k for p in found)]
        world = is_world(ext, own) or not continents
        groups = []
        if len(nations) == 1 and not world and not wide(ext, nations, continents):
            nation = nations[0]
            parts = [p for p in found if not p["whole"]]
            if nation in SUBDIVIDED_CODES:
                multi = self.entries(code=nation + "-#M")
                if len(parts) == 1:
                    groups += [self.entries(code=parts[0]["code"]), multi]
                else:
                    groups += [multi] + [self.entries(code=p["code"]) for p in parts]
            else:
                groups.append(self.entries(code=found[0]["code"]))
            # A country's system its country does not offer: the continent's multinational entries.
            groups += [self.entries(continent=k, codes=("#M", "#W")) for k in continents]
        else:
            if world:
                groups += [self.entries(continent="", code=code) for code in WORLDWIDE]
            for k in own or [k for k in CONTINENT_ORDER if k]:
                nation_multis = [n + "-#M" for n in nations if n in SUBDIVIDED_CODES]
                groups.append([e for code in nation_multis for e in self.entries(continent=k, code=code)] +
                              self.entries(continent=k, codes=("#M", "#W")))
            if not world and not wide(ext, nations, own):
                groups += [self.entries(code=p["code"]) for p in found if not p["whole"]]
            # The continents the area's name gives besides its places' ("Latin America").
            groups += [self.entries(continent=k, codes=("#M", "#W")) for k in continents if k not in own]
        return groups, continents

    def choose(self, systems, refs, ext):
        """(system choice, reference, continent, country, refused) for the candidate systems (our order) and
        equivalent references: the first group of entries (see groups) with an entry that offers a candidate,
        first among what the entries store, then with what completion adds; else the entry for all coordinate
        systems of the code's continent, which offers every system and reference of the continent; where that
        offers none either, the code is refused, naming that continent and the place holding the largest part
        of its area: the catalogue offers none of its systems with its reference system there."""
        found = self.area_places(ext)
        groups, continents = self.groups(found, ext)
        for group in groups:
            for stored_only in (True, False):
                for e in group:
                    for choice in systems:
                        number = int(choice[0]["number"])
                        offered = [r for r in refs if ((number in e["stored"] and r in e["stored_refs"])
                                                       if stored_only else self.offers(e, number, r))]
                        if offered:
                            return choice, self.preferred(offered, choice[0]), e["continent"], e["code"], ""
        for continent in continents or CONTINENT_ORDER:
            whole = self.all_systems.get(continent, {"systems": set(), "refs": set()})
            for choice, ref in self.candidates(systems, refs):
                if self.offers(whole, int(choice[0]["number"]), ref):
                    return choice, ref, continent, "##", ""
        choice, ref = next(self.candidates(systems, refs))
        country = next((p["code"] for p in found if not p["whole"] and self.entries(code=p["code"])), "##")
        return choice, ref, continents[0] if continents else "", country, "reference"

    # ---- EPSG objects ----

    def extents(self, table, code):
        """Every area of use of the code, its first one (lowest extent code) first."""
        return self.db.execute(
            "select e.name, e.description, e.south_lat, e.north_lat, e.west_lon, e.east_lon, e.code from usage u join "
            "extent e on u.extent_auth_name=e.auth_name and u.extent_code=e.code where u.object_table_name=? "
            "and u.object_auth_name='EPSG' and u.object_code=? order by e.code", (table, str(code))).fetchall()

    def extent(self, table, code):
        return self.db.execute(
            "select e.name, e.description, e.south_lat, e.north_lat, e.west_lon, e.east_lon, e.code from usage u join "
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

    # ---- the closest set within a country ----

    def op_names(self, found):
        """The names of the areas of use of an operation PROJ used and of each of its steps (EPSG's usages); the
        name PROJ gives its area where the operation has no such record."""
        names = []
        for auth, ident in found["ids"]:
            auth = re.sub(r"^(?:INVERSE|DERIVED_FROM)\((.*)\)$", r"\1", auth)
            key = (auth, ident)
            if key not in self.op_name_cache:
                self.op_name_cache[key] = tuple(r[0] for r in self.db.execute(
                    "select e.name from usage u join extent e on u.extent_auth_name=e.auth_name and "
                    "u.extent_code=e.code where u.object_auth_name=? and u.object_code=? and u.object_table_name in "
                    "(%s) order by e.code" % ",".join("?" * len(OPERATION_TABLES)), key + OPERATION_TABLES))
            names += [n for n in self.op_name_cache[key] if n not in names]
        if not names and found["area"]:
            names.append(found["area"])
        return tuple(names)

    def counts_in(self, names, country):
        """Whether a point of a code placed in the country counts, given the names of the areas of use of the
        operation PROJ used there: they name the country (for a state or province: it, or its nation without
        another of the nation's parts), or they name no country at all (a continent, a region, the world). An
        operation specific to another country, which PROJ's box test lets in near a border, does not count."""
        key = (names, country)
        if key in self.count_cache:
            return self.count_cache[key]
        named = set(self.places_named(names))
        nation = nation_of(country)
        if country in CONUS_STATES and any(re.search(r"\bCONUS\b", n) for n in names):
            named.add(country)  # the conterminous states, or those east or west of the Mississippi
        if country in named:
            result = True
        elif nation != country and nation + "-#M" in named:
            result = not any(p != country and nation_of(p) == nation and not p.endswith("#M") for p in named)
        else:
            result = not named
        self.count_cache[key] = result
        return result

    def counts_at(self, names, country, lon, lat):
        """counts_in for a land point: in an entry for several countries, for the country the point lies in (its
        operation names that country or no country at all); a neighbour's set that PROJ's box test lets in
        across a border between two of them does not count."""
        parts = self.places.get(country, {}).get("parts")
        if not parts:
            return self.counts_in(names, country)
        code = self.land.part_of(self.sampled_on.get((lon, lat), self.places[country]["dcw"]), lon, lat)
        part = next((p for p in parts if p["code"] == code), None)
        if part is None:
            return self.counts_in(names, country)
        key = (names, country, code)
        if key not in self.count_cache:
            self.count_cache[key] = any(self.named(n, part) for n in names) or not self.places_named(names)
        return self.count_cache[key]

    def places_named(self, names, flags=0):
        """The codes of the places that the names of an operation's areas of use name."""
        if (names, flags) not in self.named_cache:
            self.named_cache[(names, flags)] = frozenset(p["code"] for p in self.places.values()
                                                         if any(self.named(n, p, flags) for n in names))
        return self.named_cache[(names, flags)]

    @staticmethod
    def specific(codes):
        """The places without a nation whose parts are among them too ("Canada British Columbia" names the
        province, not all of Canada)."""
        parts = {nation_of(c) for c in codes if not c.endswith("#M")}
        return {c for c in codes if not (c.endswith("#M") and nation_of(c) in parts)}

    def names_operation_area(self, name, op):
        """Whether a reference's name names no place its EPSG operation does not serve: it names no place at all,
        its operation's areas name none, or one of the places it names lies in them (a nation it names in a
        part of that nation the areas name, a part in a nation they name whole)."""
        named = self.specific(self.places_named((name,)))
        served = self.served_places(op)
        if not named or not served:
            return True
        return any(n == s or (nation_of(n) == nation_of(s) and (n.endswith("#M") or s.endswith("#M")))
                   for n in named for s in served)

    def served_places(self, op):
        """The places the areas of use of an EPSG operation name; a nation only where they name it on its own
        ("Australia including Norfolk Island"), not only before its parts ("Canada - NWT; Nunavut")."""
        names = self.op_usages(op)[1]
        # EPSG's descriptions spell some names in lower case ("Faroe islands").
        found = self.places_named(names, re.I)

        def on_its_own(code):
            return any(re.search(r"\b" + re.escape(word) + r"\b(?![)\s]*(?:\([^)]*\)\s*)?-)", text)
                       for word in self.places[code]["names"] for text in names)
        return self.specific(found) | {c for c in found if c.endswith("#M") and on_its_own(c)}

    def operation_names(self, op):
        """(EPSG's name of the operation, EPSG's name of its first area of use)."""
        name = next((row[0] for table in OPERATION_TABLES for row in self.db.execute(
            f"select name from {table} where auth_name='EPSG' and code=?", (str(op),))), "")
        area = self.db.execute(
            "select e.name from usage u join extent e on u.extent_auth_name=e.auth_name and u.extent_code=e.code "
            "where u.object_auth_name='EPSG' and u.object_code=? and u.object_table_name in (%s) order by e.code" %
            ",".join("?" * len(OPERATION_TABLES)), (str(op),) + OPERATION_TABLES).fetchone()
        return name, area[0] if area else ""

    def name_by_operation(self):
        """Renames each reference whose name names a place its EPSG operation does not serve (a set made for a
        catalogue entry from PROJ's candidates for the entry's box: the Northwest Territories' NAD27 set as
        British Columbia's) after the operation's area: the name of another reference of the datum with the
        same operation whose name is true, one naming no place first (the name the hand-made input gives the
        set of that area: "NAD27 (NWT, Nunavut, Saskatchewan)"), then the lowest number; else the datum, the
        place the operation's areas name (as its catalogue entry names it in both languages where one stands for
        that place alone, else EPSG's name of the area) and EPSG's name of the operation. Returns [(number, old
        name, new name)] of the references renamed."""
        def op_of(r):
            op = str(r.get("epsg_op", ""))
            return int(op) if op.isdigit() else None

        true = [r for r in self.refs if op_of(r) is None or self.names_operation_area(r["name_en"], op_of(r))]
        wrong = [r for r in self.refs if not any(r is t for t in true)]
        entries = {e["code"]: e for e in self.catalogue}
        by_number = {int(r["number"]): r for r in self.refs}
        renamed = []
        for r in wrong:
            op = op_of(r)
            # A list shows no name twice: a name another reference of an entry offering this one has is taken.
            taken = {by_number[n]["name_en"] for e in self.catalogue if int(r["number"]) in e["refs"]
                     for n in e["refs"] if n in by_number and n != int(r["number"])}
            same = [t for t in true if op_of(t) == op and t["epsg_datum"] == r["epsg_datum"] and
                    t["name_en"] not in taken]
            if same:
                best = min(same, key=lambda t: (bool(self.places_named((t["name_en"],))), int(t["number"])))
                en, de = best["name_en"], best["name_de"]
            else:
                op_en, area = self.operation_names(op)
                served = sorted(self.served_places(op))
                entry = entries.get(served[0]) if len(served) == 1 else None
                place_en, place_de = (entry["name"], entry["name_de"]) if entry else (area, area)
                # The datum's name: the reference's name without its last bracket ("Monte Mario (Rome) (Italy)").
                datum_en, datum_de = (re.sub(r"\s*\((?:[^()]|\([^()]*\))*\)$", "", n) for n in
                                      (r["name_en"], r["name_de"]))
                en = f"{datum_en} ({place_en}, {op_en})"
                de = f"{datum_de} ({place_de}, {op_en.replace(' to ', ' nach ')})"
            renamed.append((int(r["number"]), r["name_en"], en))
            r["name_en"], r["name_de"] = en, de
        return renamed

    def code_areas(self, code, ext, country):
        """The areas of use a code is sampled in for the country: each of them that covers the country (a code
        is sampled only on land its areas name), or all of them where none does (a sea beside it)."""
        exts = [x for x in self.code_exts.get(code) or ([ext] if ext else []) if x and None not in x[2:6]]
        own = [x for x in exts if any(p["code"] == country for p in self.area_places(x))]
        return own or exts

    def operation_areas(self, datum):
        """The boxes of the areas of use of every EPSG operation from or to the datum (to WGS 84 directly or to
        another datum on the way): where PROJ may pick another operation for a code of the datum."""
        if datum not in self.datum_op_areas:
            crs = [r[0] for r in self.db.execute("select code from geodetic_crs where auth_name='EPSG' and "
                                                 "datum_auth_name='EPSG' and datum_code=?", (str(datum),))]
            boxes = set()
            marks = ",".join("?" * len(crs))
            for table in OPERATION_TABLES if crs else ():
                boxes.update(self.db.execute(
                    f"select e.south_lat, e.north_lat, e.west_lon, e.east_lon from {table} t join usage u on "
                    f"u.object_table_name='{table}' and u.object_auth_name=t.auth_name and u.object_code=t.code "
                    f"join extent e on e.auth_name=u.extent_auth_name and e.code=u.extent_code where "
                    f"t.auth_name='EPSG' and t.deprecated=0 and ((t.source_crs_auth_name='EPSG' and "
                    f"t.source_crs_code in ({marks})) or (t.target_crs_auth_name='EPSG' and "
                    f"t.target_crs_code in ({marks})))", crs + crs).fetchall())
            self.datum_op_areas[datum] = sorted(b for b in boxes if None not in b)
        return self.datum_op_areas[datum]

    def land_points(self, code, ext, country, datum, limit=None):
        """Points on land inside the country's outline within the code's areas of use: spread over each area
        (at most limit of them in each where given), and inside every part of it where an operation of the datum
        applies (coasts and islands included), with the islands the outlines miss."""
        place = self.places.get(country)
        if not place or not place.get("dcw"):
            return []
        out = []
        for x in self.code_areas(code, ext, country):
            box = tuple(x[2:6])
            dcw = self.outline_of(place, x)
            spread_points = self.land.points(dcw, box)
            found = (land.spread(spread_points, limit) if limit else spread_points) + self.land.extremes(dcw, box)
            for op_box in self.operation_areas(datum):
                for inner in intersection(box, op_box):
                    found += land.spread(self.land.points(dcw, inner), OPERATION_POINTS)
                    found += self.land.extremes(dcw, inner)
            if dcw != place["dcw"]:
                # Taken from the land of the countries the area names: a point on a border with another
                # of the entry's countries counts for the one it was taken from.
                self.sampled_on.update((pt, dcw) for pt in found)
            out += found
            out += [(lon, lat) for where, lon, lat in ISLANDS if where == country and in_box(box, lon, lat)]
        outlines = place["dcw"].split()
        return [pt for pt in dict.fromkeys(out)
                if not any(o in outlines and in_box(b, pt[0], pt[1]) for o, b in NOT_OF_COUNTRY)]

    def outline_of(self, place, ext):
        """The outline a code's area of use is sampled on in the place: a part of it that the outline file stores
        with the rest, where the area names that part alone (Labrador, not the island of Newfoundland); in an
        entry for several countries, those the area names (the UAE, not Saudi Arabia beside it in its box)."""
        text = (ext[0] or "") + " " + (ext[1] or "")
        named = [p["dcw"] for p in place.get("parts", ()) if self.named(text, p)]
        if named:
            return " ".join(named)
        for name, others, dcw in PARTS_OF_PLACE.get(place["code"], ()):
            if self.named(text, {"names": [name]}) and not any(self.named(text, {"names": [o]}) for o in others):
                return dcw
        return place["dcw"]

    def weighed_places(self, x):
        """The places a code's area of use x is measured in: those it covers (area_places, the places only
        measured included), a nation with parts (USA, Canada, Australia) named without any of them as each of
        its parts whose box meets the area (its users stand in a state or province)."""
        out = []
        for p in self.area_places(x, weighing=True):
            if not p["whole"]:
                out.append(p)
                continue
            out += [q for q in self.places.values() if q["nation"] == p["nation"] and not q["whole"] and
                    q.get("dcw") and q["box"] and overlap(q["box"], tuple(x[2:6]))]
        return list(dict.fromkeys(p["code"] for p in out))

    def covered_countries(self, code, ext):
        """The countries (and states and provinces) a code's areas of use cover, as weighed_places."""
        countries = []
        for x in self.code_areas(code, ext, None):
            countries += [p for p in self.weighed_places(x) if p not in countries]
        return countries

    def spread_points(self, code, ext, datum):
        """country_points over the land of all the countries a code's areas cover, at most MULTINATIONAL_POINTS
        of them spread over it, by the country each lies in: [(country, counted points)]."""
        where = {}
        for country in self.covered_countries(code, ext):
            for pt in self.land_points(code, ext, country, datum):
                where.setdefault(pt, country)
        groups = {}
        for pt in land.spread(list(where), MULTINATIONAL_POINTS):
            groups.setdefault(where[pt], []).extend(self.counted(code, [pt], where[pt]))
        return [(country, points) for country, points in groups.items() if points]

    def other_places(self, code, ext, country):
        """The places besides the code's country (and the countries of its entry) where its areas of use lie:
        those they name, and where an area says "rest of South America" (or of another continent) the
        continent's other countries its box meets. A code of one country's entry serves its users there too."""
        mine = set(self.places.get(country, {}).get("dcw", "").split())
        out = []
        for x in self.code_exts.get(code) or ([ext] if ext else []):
            if not x or None in x[2:6]:
                continue
            found = [self.places[p] for p in self.weighed_places(x)]
            text = (x[0] or "") + " " + (x[1] or "")
            for words, continents in NAME_CONTINENTS:
                if re.search(r"\brest of " + words + r"\b", text):
                    found += [p for p in self.places.values() if p["continent"] in continents and not p["whole"]
                              and p["box"] and overlap(p["box"], tuple(x[2:6]))]
            for p in found:
                if p["code"] != country and p.get("dcw") and not set(p["dcw"].split()) & mine and p not in out:
                    out.append(p)
        return sorted(out, key=lambda p: p["code"])

    def country_points(self, code, ext, country, datum):
        """PROJ's answers for users' points of the code on land in the country, as cs2cs gives them, each kept
        where the operation PROJ used there counts for that country (see counts_in) and is no ballpark shift;
        with the number of land points asked."""
        points = self.land_points(code, ext, country, datum)
        return self.counted(code, points, country), len(points)

    def counted(self, code, points, country):
        out = []
        for lon, lat in points:
            answer = self.proj.user_point(code, lon, lat)
            if answer is None or answer["ballpark"]:
                continue
            if self.counts_at(self.op_names(answer), country, lon, lat):
                out.append(((lon, lat), answer))
        return out

    def op_usages(self, op):
        """(boxes of its areas of use, the names and descriptions of those areas ("Europe - FSU onshore" lists
        its countries only in its description), its accuracy in metres or None) of an EPSG operation."""
        if op not in self.op_usage_cache:
            rows = self.db.execute(
                "select e.south_lat, e.north_lat, e.west_lon, e.east_lon, e.name || ' ' || coalesce(e.description, '') "
                "from usage u join extent e on "
                "u.extent_auth_name=e.auth_name and u.extent_code=e.code where u.object_auth_name='EPSG' and "
                "u.object_code=? and u.object_table_name in (%s)" % ",".join("?" * len(OPERATION_TABLES)),
                (str(op),) + OPERATION_TABLES).fetchall()
            accuracy = None
            for table in OPERATION_TABLES:
                row = self.db.execute(f"select accuracy, deprecated from {table} where auth_name='EPSG' and code=?",
                                      (str(op),)).fetchone()
                if row:
                    # A deprecated or superseded operation is no longer EPSG's word on where a set serves.
                    replaced = row[1] or self.db.execute(
                        "select 1 from supersession where superseded_auth_name='EPSG' and superseded_code=? and "
                        "superseded_table_name=?", (str(op), table)).fetchone()
                    accuracy = None if replaced else row[0]
                    break
            self.op_usage_cache[op] = ([r[:4] for r in rows if None not in r[:4]] if accuracy is not None else [],
                                       tuple(r[4] for r in rows), accuracy)
        return self.op_usage_cache[op]

    def own_bound(self, r, country, lon, lat):
        """The accuracy EPSG states for the reference's own operation where that operation is one for the
        country (its areas name it) whose area of use holds the point: EPSG says the set serves there to that
        accuracy. None elsewhere."""
        op = str(r.get("epsg_op", ""))
        if not country or "#" in country or not op.isdigit():
            return None
        boxes, names, accuracy = self.op_usages(int(op))
        if accuracy is None or accuracy >= UNKNOWN_ACCURACY_M or not any(in_box(b, lon, lat) for b in boxes):
            return None
        if not self.places_named(names) or not self.counts_at(names, country, lon, lat):
            return None
        return accuracy

    def nearest_set(self, code, ext, country, datum, offered):
        """The set of the datum for a code whose land has no counted point: EPSG's set of the datum for the
        code's country (one whose areas name it, or a country of its entry) whose area lies nearest the code's
        area, else the datum's set nearest it (deprecated and superseded operations left out); among sets that
        meet the code's area, the one sharing most of it. None where the entry offers no set of an EPSG
        operation."""
        sets = []
        for r in self.datum_refs(datum, offered):
            op = str(r.get("epsg_op", ""))
            if op.isdigit() and self.op_usages(int(op))[0]:
                sets.append((r, self.op_usages(int(op))))
        if not sets:
            return None
        areas = [tuple(x[2:6]) for x in self.code_areas(code, ext, country)]
        parts = self.places.get(country, {}).get("parts", [])
        named = [(r, u) for r, u in sets if country in self.places_named(u[1]) or
                 any(self.named(n, p) for n in u[1] for p in parts)]

        def key(item):
            r, (boxes, _, _) = item
            far = min(box_distance(a, b) for a in areas for b in boxes) if areas else 0.0
            return far, -sum(overlap(a, b) for a in areas for b in boxes), int(r["number"])
        return int(min(named or sets, key=key)[0]["number"])

    def helmert_text(self, r):
        """PROJ text of the reference's datum as a geographic CRS with its Helmert set towards WGS 84."""
        ell = self.ellipsoids.get(str(r["ellipsoid"]))
        if not ell:
            return None
        p = [float(r[k] or 0) for k in ("tx_m", "ty_m", "tz_m", "rx_sec", "ry_sec", "rz_sec", "ds_ppm")]
        if r.get("convention") == "coordinate_frame":
            p[3:6] = [-v for v in p[3:6]]
        return (f"+proj=longlat {ell} +towgs84=" + ",".join(repr(v) for v in p) +
                " +no_defs +type=crs")

    def worst(self, r, points, country=None):
        """(excess, distance): at the reference's worst point, by how much its answer in WGS 84 lies further from
        PROJ's than the point allows, and that distance, in metres; None when the reference is no set that can be
        evaluated here (a grid, an offset). A point allows the accuracy EPSG gives PROJ's operation there (at least
        FLOOR_M), or, where the reference's own operation is one for the country whose area holds the point,
        that operation's own accuracy if larger (see own_bound)."""
        measured = self.distances(r, [(country, points)])
        if measured is None:
            return None
        worst = None
        for d, bound, own, _ in measured[0]:
            excess = d - max(bound, own)
            if worst is None or excess > worst[0]:
                worst = (excess, d)
        return worst

    def offered_refs(self, continent, country):
        """The references the entry a code went to offers (for "##" every reference of its continent), or None."""
        if country == "##":
            return self.all_systems.get(continent, {}).get("refs")
        entry = next(iter(self.entries(continent=continent if "#" in country else None, code=country)), None)
        return entry["refs"] if entry else None

    def datum_refs(self, datum, offered):
        """The references of the datum the entry offers that the library computes a link with, by number."""
        return [r for r in self.refs if r["epsg_datum"] and int(r["epsg_datum"]) == datum and
                int(r["number"]) in offered and r.get("method") not in ("coupled", "user") and self.usable(r)]

    def closest(self, code, ext, continent, country, datum, ref):
        """(reference, worst) for a code whose entry is known. A code of one country: the reference
        within_everywhere takes at the counted points of its land in the country and of the other places its
        areas name, with its (excess, largest distance) as worst (the excess positive where none is within in
        the country: the caller refuses the code); without a counted point, the one nearest_where_answered takes,
        else nearest_set's, worst None. A code over several countries carries one set for all of them: the one
        nearest_within_all takes where one of its entry is within at every counted point of every country its
        areas cover; else the one chosen so far, or the datum's most general set where that is closer by more
        than CLOSER_M over the points of all its countries (see pick). worst is None when nothing was
        measured."""
        offered = self.offered_refs(continent, country)
        if not offered:
            return ref, None
        if "#" in country:
            groups = self.spread_points(code, ext, datum)
            points = [p for _, group in groups for p in group]
        else:
            points, land = self.country_points(code, ext, country, datum)
            self.measured[code] = (land, len(points))
            if not points:
                # What its users get from PROJ there all the same (another province's set that PROJ's box test
                # lets in: NAD27 in British Columbia): the offered set nearest it where one is within at every
                # such point and in the other places its areas name; else the set EPSG gives the datum nearest
                # the code's area.
                return self.nearest_where_answered(code, ext, country, datum, ref, offered) or \
                    self.nearest_set(code, ext, country, datum, offered) or ref, None
        if not points:
            return ref, None
        if "#" in country:
            chosen, worst = self.pick(ref, points, datum, offered, None, set(self.ref_candidates(datum, None)))
            # Weighed in each country on as many of its land points as a code of one country is in the other
            # places its areas name: a small country has few of the spread's points, if any.
            each = [(other, self.counted(code, self.land_points(code, ext, other, datum, OTHER_COUNTRY_POINTS),
                                         other)) for other in self.covered_countries(code, ext)]
            return self.nearest_within_all(code, chosen, [g for g in each if g[1]], datum, offered) or \
                (chosen, worst)
        return self.within_everywhere(code, ref, self.with_other_places(code, ext, country, datum, points), datum,
                                      offered)

    def with_other_places(self, code, ext, country, datum, points):
        """[(place, counted points)]: the code's own country's points, then those of the other places its areas
        name where any counts."""
        groups = [(country, points)]
        for other in self.other_places(code, ext, country):
            counted = self.counted(code, self.land_points(code, ext, other["code"], datum, OTHER_COUNTRY_POINTS),
                                   other["code"])
            if counted:
                groups.append((other["code"], counted))
        return groups

    def nearest_where_answered(self, code, ext, country, datum, ref, offered):
        """For a code of one country without a counted point: the offered set nearest_within_all takes at the land
        points where PROJ applies a set of the datum (no ballpark) though none counts for the country together
        with the counted points of the other places its areas name; None where PROJ applies none there or no
        offered set is within at all of these points (a set within at the country's points alone is not taken)."""
        answered = [(pt, a) for pt in self.land_points(code, ext, country, datum)
                    for a in [self.proj.user_point(code, pt[0], pt[1])] if a is not None and not a["ballpark"]]
        if not answered:
            return None
        found = self.nearest_within_all(code, ref, self.with_other_places(code, ext, country, datum, answered),
                                        datum, offered)
        return found[0] if found else None

    def nearest_within_all(self, code, ref, groups, datum, offered):
        """Given a code's counted points by country or place: the (reference, (excess, largest distance))
        within_everywhere takes among the references its entry offers with the datum that are within at every
        counted point of all of them, weighed together (by PROJ's bound, else by the set's own stated accuracy
        too where EPSG gives it for the country), the one lying nearest PROJ's answer at its worst point; None
        where none is (for a code over several countries the set chosen so far then stays)."""
        by_number = {int(r["number"]): r for r in self.refs}
        if not groups or ref not in by_number:
            return None
        best, _ = self.within_everywhere(code, ref, groups, datum, offered, own_first=False)
        # Where none is within, within_everywhere gives the one with the most room in the first country alone.
        found = self.distances(by_number[best], groups) if best in by_number else None
        verdict = within_verdict(found, True) if found is not None else None
        return (best, verdict) if verdict is not None and verdict[0] <= 0 else None

    def within_everywhere(self, code, ref, groups, datum, offered, own_first=True):
        """(reference, (excess, largest distance)) for a code of one country, given its counted points by
        country, its own country's first. Among the references its entry offers with the datum, those within at
        every counted point of all the countries; where none is, those within at every one of its own country's
        (the others then stay as far as the closest of these lies). Within by PROJ's bound first, and only where
        no reference is, by EPSG's word for a set itself (see worst). Of several within, the one with the
        smallest largest distance from PROJ's answer, then the one whose EPSG area holds most counted points,
        then the one chosen so far. Where none is within in its own country, the one with the most room there
        (its excess positive: the caller refuses the code); without own_first (a code over several countries, none
        of them its own) the countries are weighed together only. A reference that is no set evaluated here (a
        grid) is kept as it is."""
        by_number = {int(r["number"]): r for r in self.refs}
        if ref not in by_number or self.distances(by_number[ref], groups) is None:
            return ref, None
        measured = {}
        for r in [by_number[ref]] + self.datum_refs(datum, offered):
            n = int(r["number"])
            if n not in measured:
                found = self.distances(r, groups)
                if found is not None:
                    measured[n] = found
        self.largest_of[code] = {n: max(d for group in found for d, _, _, _ in group) for n, found in measured.items()}
        scopes = (len(groups), 1) if len(groups) > 1 and own_first else (len(groups),)
        for scope in scopes:
            for two_sided in (False, True):
                within = {n: v for n, v in ((n, within_verdict(found[:scope], two_sided))
                                            for n, found in measured.items()) if v[0] <= 0}
                if within:
                    best = min(within, key=lambda n: (round(within[n][1], 3),
                                                      -self.held(by_number[n], groups[:scope]), n != ref, n))
                    return best, within[best]
        best = min(measured, key=lambda n: (within_verdict(measured[n][:1], True)[0], n != ref, n))
        return best, within_verdict(measured[best][:1], True)

    def distances(self, r, groups):
        """For each country's counted points: (distance from PROJ's answer, PROJ's bound, the set's own bound
        there (see own_bound) or 0, the point) of the reference; None when it is no set evaluated here."""
        method = r.get("method")
        if method == "helmert" and str(r.get("tx_m", "")) != "":
            text = self.helmert_text(r)
            if text is None:
                return None
        elif method == "none":
            text = None
        else:
            return None
        out = []
        for country, points in groups:
            group = []
            for (lon, lat), answer in points:
                ours = (lon, lat) if text is None else self.proj.helmert_to_wgs84(text, lon, lat)
                if ours is None:
                    return None
                dx = (ours[0] - answer["lon"] + 180) % 360 - 180
                d = math.hypot(dx * METRES_PER_DEGREE * math.cos(math.radians(lat)),
                               (ours[1] - answer["lat"]) * METRES_PER_DEGREE)
                own = self.own_bound(r, country, lon, lat) if text is not None else None
                group.append((d, max(FLOOR_M, answer["accuracy"]), own or 0.0, (lon, lat)))
            out.append(group)
        return out

    def held(self, r, groups):
        """How many of the counted points the areas of use of the reference's EPSG operation hold."""
        op = str(r.get("epsg_op", ""))
        boxes = self.op_usages(int(op))[0] if op.isdigit() else []
        return sum(1 for _, points in groups for (lon, lat), _ in points if any(in_box(b, lon, lat) for b in boxes))

    def pick(self, ref, points, datum, offered, country, general):
        """(reference, worst) among the references offered with the datum at the counted points: the one chosen
        so far where it is within everywhere (for a code of one country), else the one with the most room; for a
        code over several countries (general: the datum's most general sets) the one chosen so far unless one
        of those is closer by more than CLOSER_M. country: whose own sets may count their own accuracy."""
        by_number = {int(r["number"]): r for r in self.refs}
        current = self.worst(by_number[ref], points, country) if ref in by_number else None
        if current is None:
            return ref, None
        if general is None and current[0] <= 0:
            return ref, current
        best, best_d = ref, current
        for r in self.datum_refs(datum, offered):
            n = int(r["number"])
            if n == ref or (general is not None and n not in general):
                continue
            d = self.worst(r, points, country)
            if d is None:
                continue
            margin = CLOSER_M if general is not None else 0.0
            if d[0] < best_d[0] - margin or (abs(d[0] - best_d[0]) <= margin and best != ref and n < best):
                best, best_d = n, d
        return best, best_d

    def land_operation(self, code, ext, country, datum):
        """The operations PROJ uses for the code at its land points in the country where they count there, as
        one operation of ref_candidates' form; None where no point counts."""
        points = self.country_points(code, ext, country, datum)[0]
        if not points:
            return None
        steps = set()
        for _, answer in points:
            steps |= {int(i) for a, i in answer["ids"] if "EPSG" in a and i.isdigit()}
        return {"steps": steps, "grids": set(), "ballpark": False}

    def row(self, code, name, systems, datum, three_d, unit, table):
        operation = self.proj.operation_at_centre(code)
        refs = self.ref_candidates(datum, operation)
        if not refs:
            return None
        ext = self.extent(table, code)
        self.code_exts[code] = self.extents(table, code)
        (system, strip, without), ref, continent, country, refused = self.choose(systems, refs, ext)
        if not refused and country == "##":
            # An area in one country whose centre lies off its land (the sea beside an island chain): the
            # operations its land points use there choose the references, and so the entry.
            places = [p for p in self.area_places(ext) if not p["whole"]]
            land_op = self.land_operation(code, ext, places[0]["code"], datum) if len(places) == 1 else None
            held = self.ref_candidates(datum, land_op) if land_op else None
            if held and held != refs:
                again = self.choose(systems, held, ext)
                if not again[4] and again[3] != "##":
                    (system, strip, without), ref, continent, country, refused = again
        if not refused and country:
            ref, worst = self.closest(code, ext, continent, country, datum, ref)
            if worst is not None and "#" not in country:
                self.worst_of[code] = worst
                if worst[0] > 0:
                    refused = "regional"
        area = ""
        if ext:
            area = str(ext[6])
            if area not in self.areas:
                found = self.area_places(ext)
                self.areas[area] = {"area": area, "name": ext[0], "south": ext[2], "north": ext[3], "west": ext[4],
                                    "east": ext[5], "places": " ".join(p["code"] for p in found),
                                    "continents": " ".join(k or "world" for k in area_continents(ext, found))}
        return {"epsg": code, "name": name, "system": int(system["number"]), "ref": ref, "strip": strip,
                "without_strip": 1 if without else 0, "three_d": 1 if three_d else 0, "unit": unit,
                "continent": continent, "country": country, "refused": refused, "area": area}

    @staticmethod
    def refusal(code, name, reason):
        """A code the library knows but refuses, with the reason its text names."""
        return {"epsg": code, "name": name, "system": 0, "ref": 0, "strip": 1000, "without_strip": 0,
                "three_d": 0, "unit": 1000, "continent": "", "country": "", "refused": reason}


def summary(mapper, rows, old_rows):
    """Lines telling what a run decided: the codes refused for regional sets with their worst distance, the
    codes whose reference or refusal changed against the table before, and the codes of one country with land in
    their area at which no point counts (nothing checks their reference there)."""
    old = {int(r["epsg"]): r for r in old_rows}
    lines = []
    regional = [r for r in rows if r["refused"] == "regional"]
    lines.append(f"{len(regional)} codes refused for regional sets (reference, largest distance, beyond a bound by):")
    for r in regional:
        excess, d = mapper.worst_of.get(r["epsg"], (0.0, 0.0))
        lines.append(f"  {r['epsg']} {r['name']}: {r['ref']}, {d:.1f} m, {excess:.1f} m")
    changed = []
    for r in rows:
        before = old.get(r["epsg"])
        if before and (str(before["ref"]) != str(r["ref"]) or before["refused"] != r["refused"] or
                       before["country"] != r["country"]):
            worst = mapper.worst_of.get(r["epsg"])
            far = f" (worst {worst[1]:.2f} m)" if worst else " (no counted point)"
            largest = mapper.largest_of.get(r["epsg"], {})
            if str(before["ref"]).isdigit() and int(before["ref"]) in largest and r["ref"] in largest:
                far += f" largest distance {largest[int(before['ref'])]:.2f} m -> {largest[r['ref']]:.2f} m"
            changed.append(f"  {r['epsg']} {r['name']}: {before['ref']} {before['country']} "
                           f"{before['refused'] or '-'} -> {r['ref']} {r['country']} {r['refused'] or '-'}{far}")
    lines.append(f"{len(changed)} codes changed (reference, country, refusal):")
    lines += changed
    ref_of = {r["epsg"]: r["ref"] for r in rows}
    unchecked = [f"  {code} ({land} land points): {ref_of.get(code)}"
                 for code, (land, counted) in sorted(mapper.measured.items()) if not counted]
    lines.append(f"{len(unchecked)} codes of one country without a counted point (the set nearest their area):")
    lines += unchecked
    return lines


COUNTRIES = "countries.csv"
# Places of the outlines no catalogue entry stands for, measured but never placed in.
MEASURED_PLACES = "measured-places.csv"


def read_countries(name=COUNTRIES):
    path = os.path.join(HERE, "input", name)
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


HEADER = ["epsg", "name", "system", "ref", "strip", "without_strip", "three_d", "unit", "continent", "country",
          "refused", "area"]
# The areas of use of the codes (EPSG extent code, name, box) with the places they cover, and the places with
# their continents and boxes: what a test needs to hold every code's entry against its area.
AREA_HEADER = ["area", "name", "south", "north", "west", "east", "places", "continents"]
PLACE_HEADER = ["code", "continent", "name", "south", "north", "west", "east"]


def area_rows(mapper):
    return [mapper.areas[k] for k in sorted(mapper.areas, key=int)]


def place_rows(mapper):
    out = []
    for code in sorted(c for c, p in mapper.places.items() if p.get("placed", True)):
        p = mapper.places[code]
        box = p["box"] or ("", "", "", "")
        out.append({"code": code, "continent": p["continent"], "name": p["names"][0], "south": box[0],
                    "north": box[1], "west": box[2], "east": box[3]})
    return out
