"""Points on land inside a country's outline, for checking an EPSG code where its users stand.

Outlines: the Digital Chart of the World as packaged for Debian (gmt-dcw, a netCDF-4 file read with
python3-netcdf4). Each place is stored as two arrays of 16-bit steps between the place's bounding
longitudes and latitudes, its rings separated by a step of 65535; a place's longitudes run on without a jump
(Alaska from 172°E to 230°E). A point is inside when a ray from it crosses the place's rings an odd number of
times, so lakes and enclaves stored as rings of their own stay out.

Knows nothing of EPSG or PROJ: the caller gives a box (south, north, west, east in degrees; west > east
crosses the antimeridian) and the outline's codes ("DE", "US.AK", "AE BH" for a union; "CA.NL/LB" for a part of
a place the file stores whole, see PARTS).
"""

import numpy as np

DCW_FILE = "/usr/share/gmt-dcw/dcw-gmt.nc"
DCW_COUNTRIES = "/usr/share/gmt-dcw/dcw-countries.txt"
SEPARATOR = 65535
# Sides of the grid laid over the box, coarse to fine: the first that puts POINTS_PER_CODE cells' centres on land
# ends the search; the finest one is the last.
GRID_SIDES = (8, 16, 32, 64, 128, 256)
POINTS_PER_CODE = 240
# Parts of a place the file stores as one: the part's code, the place's, and which of its rings belong to the
# part. Labrador is the mainland part of Newfoundland and Labrador: rings lying (on average) north and west of a
# line along the Strait of Belle Isle, which runs between Labrador's coast and the island of Newfoundland.
PARTS = {
    "CA.NL/LB": ("CA.NL", lambda lon, lat: lat > 51.36 + 0.25 * (lon + 57.2)),
}
# How far inside a box its extreme points are taken (degrees, about 0.1 m): on its edge an operation whose area
# ends there might not be the one applied.
INSET = 1e-6
# Directions in which the land point reaching farthest is taken besides those nearest the box's corners and sides.
EXTREME_DIRECTIONS = 16


class Outline:
    """One place: its edges (x1, y1, x2, y2 arrays, longitudes in the place's own run) and its rings' boxes."""

    def __init__(self, lon, lat):
        breaks = np.flatnonzero(np.isnan(lon))
        starts = np.concatenate(([0], breaks + 1))
        ends = np.concatenate((breaks, [len(lon)]))
        x1, y1, x2, y2, rings = [], [], [], [], []
        for a, b in zip(starts, ends):
            if b - a < 3:
                continue
            xs, ys = lon[a:b], lat[a:b]
            # Close the ring when the file does not repeat its first point.
            xs2, ys2 = np.roll(xs, -1), np.roll(ys, -1)
            x1.append(xs)
            y1.append(ys)
            x2.append(xs2)
            y2.append(ys2)
            rings.append((xs, ys))
        self.x1 = np.concatenate(x1) if x1 else np.zeros(0)
        self.y1 = np.concatenate(y1) if y1 else np.zeros(0)
        self.x2 = np.concatenate(x2) if x2 else np.zeros(0)
        self.y2 = np.concatenate(y2) if y2 else np.zeros(0)
        self.lo = np.minimum(self.y1, self.y2)
        self.hi = np.maximum(self.y1, self.y2)
        self.xmin = np.minimum(self.x1, self.x2)
        self.rings = rings
        # Each ring's box, so that small islands are found without walking every ring.
        self.ring_box = np.array([(xs.min(), xs.max(), ys.min(), ys.max()) for xs, ys in rings]).reshape(-1, 4)
        self.west = float(np.nanmin(lon)) if len(lon) else 0.0
        self.east = float(np.nanmax(lon)) if len(lon) else 0.0


class Land:
    def __init__(self, path=DCW_FILE):
        import netCDF4  # only the generator needs it (python3-netcdf4)
        self._nc = netCDF4.Dataset(path)
        self._nc.set_auto_maskandscale(False)
        self._outlines = {}
        self._samples = {}
        self._names = None

    def country_name(self, code):
        """The English name of a DCW country ("KW" -> "Kuwait"), or None."""
        if self._names is None:
            self._names = {}
            with open(DCW_COUNTRIES, encoding="utf-8", errors="replace") as f:
                for line in f:
                    fields = line.split(None, 2)
                    if len(fields) == 3 and not line.startswith("#"):
                        self._names[fields[1]] = fields[2].strip()
        return self._names.get(code)

    def outline(self, code):
        """The outline of one DCW place ("DE", "US.AK"), or None when the file has none."""
        key = code.replace(".", "")
        if key in self._outlines:
            return self._outlines[key]
        out = None
        if code in PARTS:
            whole, keep = PARTS[code]
            o = self.outline(whole)
            if o is not None:
                rings = [(xs, ys) for xs, ys in o.rings if keep((float(np.mean(xs)) + 180.0) % 360.0 - 180.0, float(np.mean(ys)))]
                nan = np.array([np.nan])
                lon = np.concatenate([v for xs, _ in rings for v in (xs, nan)]) if rings else np.zeros(0)
                lat = np.concatenate([v for _, ys in rings for v in (ys, nan)]) if rings else np.zeros(0)
                out = Outline(lon, lat)
            self._outlines[key] = out
            return out
        if key + "_lon" in self._nc.variables:
            vx, vy = self._nc.variables[key + "_lon"], self._nc.variables[key + "_lat"]
            dx = np.asarray(vx[:], dtype=np.float64)
            dy = np.asarray(vy[:], dtype=np.float64)
            lon = dx / float(vx.getncattr("scale")) + float(vx.getncattr("min"))
            lat = dy / float(vy.getncattr("scale")) + float(vy.getncattr("min"))
            gap = dx == SEPARATOR
            lon[gap] = np.nan
            lat[gap] = np.nan
            out = Outline(lon, lat)
        self._outlines[key] = out
        return out

    def box(self, codes):
        """The box (south, north, west, east; west > east crossing the antimeridian) around the outlines of the
        places named by codes, or None without outlines."""
        found = [o for code in codes.split() for o in [self.outline(code)] if o is not None and len(o.y1)]
        if not found:
            return None
        west, east = min(o.west for o in found), max(o.east for o in found)
        if east - west >= 360.0:
            west, east = -180.0, 180.0
        wrap = lambda lon: (lon + 180.0) % 360.0 - 180.0 if not -180.0 <= lon <= 180.0 else lon
        return (float(min(np.nanmin(o.y1) for o in found)), float(max(np.nanmax(o.y1) for o in found)),
                wrap(west), wrap(east))

    def points(self, codes, box):
        """Up to POINTS_PER_CODE points (longitude -180..180, latitude) on the land of the places named by codes
        (blank-separated DCW codes) inside the box, spread over it; small islands that the grid passes over are
        represented by a point of their coast. Deterministic for the same input."""
        return self._over_places("points", codes, box, sample, lambda found: spread(found, POINTS_PER_CODE))

    def extremes(self, codes, box):
        """The land points of the places named by codes nearest to each corner and each edge's middle of the box
        (just inside it), and those reaching farthest in EXTREME_DIRECTIONS directions (the corners of the land's
        convex hull): a set's distance from another grows across a region and is largest at its far edges and
        corners, which a spread of points over the region may miss (a cape cut off by the box's edge).
        Candidates are the outline's vertices in the box, the points where its edges cross the box's sides, and
        the targets themselves where they lie on land. Deterministic for the same input."""
        return self._over_places("extremes", codes, box, extremes, lambda found: sorted(set(found)))

    def _over_places(self, kind, codes, box, of_outline, finish):
        """finish(points of_outline gives on each place's outline in the box), kept for the same places and box."""
        key = (kind, codes, tuple(round(v, 9) for v in box))
        if key not in self._samples:
            found = []
            for code in codes.split():
                o = self.outline(code)
                if o is not None:
                    found.extend(of_outline(o, box))
            self._samples[key] = finish(found)
        return self._samples[key]

    def part_of(self, codes, lon, lat):
        """Which of the places named by codes (blank-separated DCW codes) a land point lies in: the one whose outline
        holds it, else (a coast point on an outline's edge) the one with the nearest vertex; None without outlines."""
        found = [(code, o) for code in codes.split() for o in [self.outline(code)] if o is not None]
        for code, o in found:
            if contains(o, lon, lat):
                return code
        nearest = None
        for code, o in found:
            for x in (lon, lon + 360.0, lon - 360.0):
                d = np.nanmin((o.x1 - x) ** 2 + (o.y1 - lat) ** 2) if len(o.x1) else np.inf
                if nearest is None or d < nearest[0]:
                    nearest = (d, code)
        return nearest[1] if nearest else None


def contains(outline, lon, lat):
    """Whether the point lies inside the outline (in any of its runs of longitudes)."""
    for x in (lon, lon + 360.0, lon - 360.0):
        if not outline.west <= x <= outline.east:
            continue
        keep = (outline.lo <= lat) & (outline.hi > lat)
        x1, y1, x2, y2 = outline.x1[keep], outline.y1[keep], outline.x2[keep], outline.y2[keep]
        cross = x1 + (lat - y1) * (x2 - x1) / (y2 - y1)
        if np.count_nonzero(cross < x) % 2 == 1:
            return True
    return False


def sub_boxes(outline, box):
    """The parts of the box (south, north, west, east) in the outline's run of longitudes."""
    s, n, w, e = box
    if e < w:
        e += 360.0
    out = []
    for shift in (-360.0, 0.0, 360.0):
        lo, hi = max(w + shift, outline.west), min(e + shift, outline.east)
        if lo <= hi and s <= n:
            out.append((s, n, lo, hi))
    return out


def edges_for(outline, s, n, e):
    """The outline's edges that can cross a ray running west from a point of the box: (x1, y1, x2, y2, lo, hi)."""
    keep = (outline.hi >= s) & (outline.lo <= n) & (outline.xmin <= e)
    return (outline.x1[keep], outline.y1[keep], outline.x2[keep], outline.y2[keep], outline.lo[keep],
            outline.hi[keep])


def inside_grid(edges, s, n, w, e, side):
    """Centres of a side x side grid over the box, as arrays (lon, lat), with a mask of those on land."""
    dx, dy = (e - w) / side, (n - s) / side
    xs = w + (np.arange(side) + 0.5) * dx
    ys = s + (np.arange(side) + 0.5) * dy
    inside = np.zeros((side, side), dtype=bool)
    x1, y1, x2, y2, lo, hi = edges
    if dy <= 0 or len(x1) == 0:
        return xs, ys, inside
    # For each edge, the grid rows it crosses (half-open in latitude so that a vertex counts once).
    first = np.ceil((lo - s) / dy - 0.5).astype(np.int64)
    last = np.ceil((hi - s) / dy - 0.5).astype(np.int64) - 1
    first = np.maximum(first, 0)
    last = np.minimum(last, side - 1)
    count = np.where(last >= first, last - first + 1, 0)
    if count.sum() == 0:
        return xs, ys, inside
    edge = np.repeat(np.arange(len(count)), count)
    offset = np.arange(count.sum()) - np.repeat(np.cumsum(count) - count, count)
    row = first[edge] + offset
    y = s + (row + 0.5) * dy
    x1, y1, x2, y2 = x1[edge], y1[edge], x2[edge], y2[edge]
    x = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
    order = np.lexsort((x, row))
    row, x = row[order], x[order]
    bounds = np.searchsorted(row, np.arange(side + 1))
    for j in range(side):
        crossings = x[bounds[j]:bounds[j + 1]]
        if len(crossings):
            inside[j] = np.searchsorted(crossings, xs) % 2 == 1
    return xs, ys, inside


def sample(outline, box):
    """Land points of the outline inside the box: the centres of the coarsest grid with enough of them on land,
    and one coast point of each ring inside the box that no centre fell on."""
    out = []
    for s, n, w, e in sub_boxes(outline, box):
        xs, ys = np.zeros(0), np.zeros(0)
        inside = np.zeros((0, 0), dtype=bool)
        side = GRID_SIDES[0]
        edges = edges_for(outline, s, n, e)
        for side in GRID_SIDES:
            xs, ys, inside = inside_grid(edges, s, n, w, e, side)
            if inside.sum() >= POINTS_PER_CODE:
                break
        rows, cols = np.nonzero(inside)
        out.extend(zip(xs[cols].tolist(), ys[rows].tolist()))
        # Islands smaller than a cell: a vertex of their coast inside the box.
        cell = max((e - w) / side, (n - s) / side)
        b = outline.ring_box
        small = ((b[:, 1] - b[:, 0] <= cell) | (b[:, 3] - b[:, 2] <= cell)) & \
            (b[:, 1] >= w) & (b[:, 0] <= e) & (b[:, 3] >= s) & (b[:, 2] <= n)
        for k in np.flatnonzero(small):
            rx, ry = outline.rings[k]
            pick = np.flatnonzero((rx >= w) & (rx <= e) & (ry >= s) & (ry <= n))
            if len(pick):
                k = pick[0]
                out.append((float(rx[k]), float(ry[k])))
    return [((lon + 180.0) % 360.0 - 180.0, lat) for lon, lat in out]


def extremes(outline, box):
    """Land.extremes for one outline."""
    out = []
    for s, n, w, e in sub_boxes(outline, box):
        s, n, w, e = s + INSET, n - INSET, w + INSET, e - INSET
        if s > n or w > e or len(outline.x1) == 0:
            continue
        x1, y1, x2, y2 = outline.x1, outline.y1, outline.x2, outline.y2
        inside = (x1 >= w) & (x1 <= e) & (y1 >= s) & (y1 <= n)
        cx, cy = [x1[inside]], [y1[inside]]
        for side in (w, e):
            k = (np.minimum(x1, x2) <= side) & (np.maximum(x1, x2) >= side) & (x1 != x2)
            y = y1[k] + (side - x1[k]) * (y2[k] - y1[k]) / (x2[k] - x1[k])
            y = y[(y >= s) & (y <= n)]
            cx.append(np.full(len(y), side))
            cy.append(y)
        for side in (s, n):
            k = (np.minimum(y1, y2) <= side) & (np.maximum(y1, y2) >= side) & (y1 != y2)
            x = x1[k] + (side - y1[k]) * (x2[k] - x1[k]) / (y2[k] - y1[k])
            x = x[(x >= w) & (x <= e)]
            cx.append(x)
            cy.append(np.full(len(x), side))
        targets = [(x, y) for x in (w, (w + e) / 2, e) for y in (s, (s + n) / 2, n) if (x, y) != ((w + e) / 2, (s + n) / 2)]
        for x, y in targets:
            if contains(outline, x, y):
                cx.append(np.array([x]))
                cy.append(np.array([y]))
        xs, ys = np.concatenate(cx), np.concatenate(cy)
        if len(xs) == 0:
            continue
        shrink = max(np.cos(np.radians((s + n) / 2)), 0.01)
        for x, y in targets:
            k = int(np.argmin(((xs - x) * shrink) ** 2 + (ys - y) ** 2))
            out.append((float(xs[k]), float(ys[k])))
        # The corners of the land's convex hull, as those reaching farthest in each of EXTREME_DIRECTIONS
        # directions on the ground: a distance growing evenly across the land is largest at one of them.
        for turn in np.arange(EXTREME_DIRECTIONS) * 2 * np.pi / EXTREME_DIRECTIONS:
            k = int(np.argmax(xs * shrink * np.cos(turn) + ys * np.sin(turn)))
            out.append((float(xs[k]), float(ys[k])))
    return [((lon + 180.0) % 360.0 - 180.0, lat) for lon, lat in out]


def spread(points, limit):
    """At most limit of the points, spread over them: each next point the one farthest from those taken (on the
    sphere's surface, roughly), starting with the one nearest their middle."""
    if len(points) <= limit:
        return sorted(set(points))
    pts = np.array(sorted(set(points)), dtype=np.float64)
    if len(pts) <= limit:
        return [tuple(p) for p in pts.tolist()]
    lat = np.radians(pts[:, 1])
    lon = np.radians(pts[:, 0])
    xyz = np.stack((np.cos(lat) * np.cos(lon), np.cos(lat) * np.sin(lon), np.sin(lat)), axis=1)
    middle = xyz.mean(axis=0)
    start = int(np.argmin(((xyz - middle) ** 2).sum(axis=1)))
    taken = [start]
    dist = ((xyz - xyz[start]) ** 2).sum(axis=1)
    while len(taken) < limit:
        k = int(np.argmax(dist))
        taken.append(k)
        dist = np.minimum(dist, ((xyz - xyz[k]) ** 2).sum(axis=1))
    return sorted(tuple(p) for p in pts[sorted(taken)].tolist())
