"""What PROJ itself makes of an EPSG coordinate reference system, through its C API (ctypes).

For one code: the PROJ text of the CRS, the centre of its area of use and the operation that
proj_create_crs_to_crs chooses from WGS 84 to it at that centre (its EPSG transformation codes,
the grids it reads, whether it is only a ballpark shift), and PROJ's answer for a user's 2D point
of the code as cs2cs gives it (with the operation used there). The generators use it so that the
EPSG table follows PROJ's choices instead of guessing them.
"""

import ctypes
import ctypes.util
import math

_PJ = ctypes.c_void_p
# Values of proj.h's PJ_TYPE.
_TYPE_GEOCENTRIC = 10
_TYPE_TRANSFORMATION = 22
_TYPE_CONCATENATED = 23
_TYPE_OTHER_OPERATION = 24
_PJ_FWD = 1
_PJ_INV = -1
_PROJ_5 = 0
_LOG_NONE = 0


class _Coord(ctypes.Structure):
    _fields_ = [("v", ctypes.c_double * 4)]


def _load():
    name = ctypes.util.find_library("proj")
    for candidate in (name, "libproj.so.25", "libproj.so"):
        if not candidate:
            continue
        try:
            return ctypes.CDLL(candidate)
        except OSError:
            continue
    raise OSError("PROJ's library (libproj) was not found")


class ProjApi:
    def __init__(self):
        lib = _load()

        def sig(name, res, *args):
            f = getattr(lib, name)
            f.restype = res
            f.argtypes = list(args)
            return f

        dbl = ctypes.POINTER(ctypes.c_double)
        self._ctx = sig("proj_context_create", _PJ)()
        sig("proj_log_level", ctypes.c_int, _PJ, ctypes.c_int)(self._ctx, _LOG_NONE)
        self._create = sig("proj_create", _PJ, _PJ, ctypes.c_char_p)
        self._area = sig("proj_get_area_of_use", ctypes.c_int, _PJ, _PJ, dbl, dbl, dbl, dbl,
                         ctypes.POINTER(ctypes.c_char_p))
        self._c2c = sig("proj_create_crs_to_crs_from_pj", _PJ, _PJ, _PJ, _PJ, _PJ, _PJ)
        self._normalise = sig("proj_normalize_for_visualization", _PJ, _PJ, _PJ)
        self._trans = sig("proj_trans", _Coord, _PJ, ctypes.c_int, _Coord)
        self._last = sig("proj_trans_get_last_used_operation", _PJ, _PJ)
        self._name = sig("proj_get_name", ctypes.c_char_p, _PJ)
        self._id_auth = sig("proj_get_id_auth_name", ctypes.c_char_p, _PJ, ctypes.c_int)
        self._id_code = sig("proj_get_id_code", ctypes.c_char_p, _PJ, ctypes.c_int)
        self._type = sig("proj_get_type", ctypes.c_int, _PJ)
        self._steps = sig("proj_concatoperation_get_step_count", ctypes.c_int, _PJ, _PJ)
        self._step = sig("proj_concatoperation_get_step", _PJ, _PJ, _PJ, ctypes.c_int)
        self._grid_count = sig("proj_coordoperation_get_grid_used_count", ctypes.c_int, _PJ, _PJ)
        cp = ctypes.POINTER(ctypes.c_char_p)
        ip = ctypes.POINTER(ctypes.c_int)
        self._grid = sig("proj_coordoperation_get_grid_used", ctypes.c_int, _PJ, _PJ, ctypes.c_int, cp, cp, cp,
                         cp, ip, ip, ip)
        self._proj_string = sig("proj_as_proj_string", ctypes.c_char_p, _PJ, _PJ, ctypes.c_int, _PJ)
        self._destroy = sig("proj_destroy", _PJ, _PJ)
        self._c2c_text = sig("proj_create_crs_to_crs", _PJ, _PJ, ctypes.c_char_p, ctypes.c_char_p, _PJ)
        self._geodetic = sig("proj_crs_get_geodetic_crs", _PJ, _PJ, _PJ)
        self._cs = sig("proj_crs_get_coordinate_system", _PJ, _PJ, _PJ)
        self._axis = sig("proj_cs_get_axis_info", ctypes.c_int, _PJ, _PJ, ctypes.c_int, cp, cp, cp, dbl, cp, cp, cp)
        self._pm = sig("proj_get_prime_meridian", _PJ, _PJ, _PJ)
        self._pm_params = sig("proj_prime_meridian_get_parameters", ctypes.c_int, _PJ, _PJ, dbl, dbl, cp)
        self._accuracy = sig("proj_coordoperation_get_accuracy", ctypes.c_double, _PJ, _PJ)
        self._targets = {}
        self._user = (None, None)
        self._helmerts = {}
        self._wgs84 = self._create(self._ctx, b"EPSG:4326")

    def proj_string(self, code):
        """PROJ's text of EPSG:code, or None when PROJ cannot write one."""
        crs = self._create(self._ctx, f"EPSG:{code}".encode())
        if not crs:
            return None
        try:
            text = self._proj_string(self._ctx, crs, _PROJ_5, None)
            return text.decode() if text else None
        finally:
            self._destroy(crs)

    def _centre(self, crs):
        w, s, e, n = (ctypes.c_double() for _ in range(4))
        if not self._area(self._ctx, crs, ctypes.byref(w), ctypes.byref(s), ctypes.byref(e), ctypes.byref(n), None):
            return None
        west, east = w.value, e.value
        if west < -180:
            return None
        if west > east:
            east += 360
        lon = (west + east) / 2
        return (lon - 360 if lon > 180 else lon), (s.value + n.value) / 2

    def operation_at_centre(self, code):
        """The operation PROJ uses from WGS 84 to EPSG:code at the centre of its area of use:
        {"centre": (lon, lat), "steps": {EPSG codes}, "grids": {file names}, "ballpark": bool},
        or None when PROJ has no area or no operation."""
        crs = self._create(self._ctx, f"EPSG:{code}".encode())
        if not crs:
            return None
        try:
            centre = self._centre(crs)
            if centre is None:
                return None
            raw = self._c2c(self._ctx, self._wgs84, crs, None, None)
            if not raw:
                return None
            op = self._normalise(self._ctx, raw)
            self._destroy(raw)
            if not op:
                return None
            try:
                self._trans(op, _PJ_FWD, _Coord((ctypes.c_double * 4)(centre[0], centre[1], 0, 0)))
                used = self._last(op)
                out = {"centre": centre, "steps": set(), "grids": set(), "ballpark": False}
                if used:
                    self._collect(used, out)
                    self._destroy(used)
                return out
            finally:
                self._destroy(op)
        finally:
            self._destroy(crs)

    def _target(self, code):
        """PROJ's operations from WGS 84 to the geographic CRS of EPSG:code (every candidate, each point
        choosing its own) with that CRS's degrees per unit and prime meridian; None for a geocentric datum."""
        crs = self._create(self._ctx, f"EPSG:{code}".encode())
        if not crs:
            return None
        try:
            geo = self._geodetic(self._ctx, crs)
        finally:
            self._destroy(crs)
        if not geo:
            return None
        try:
            key = (self._id_code(geo, 0) or f"crs {code}".encode()).decode()
            if key in self._targets:
                return self._targets[key]
            target = None
            cs = self._cs(self._ctx, geo)
            factor = ctypes.c_double()
            if cs and self._axis(self._ctx, cs, 0, None, None, None, ctypes.byref(factor), None, None, None) and \
                    factor.value > 0 and self._type(geo) != _TYPE_GEOCENTRIC:
                pm = self._pm(self._ctx, geo)
                lon, to_rad = ctypes.c_double(), ctypes.c_double()
                meridian = 0.0
                if pm and self._pm_params(self._ctx, pm, ctypes.byref(lon), ctypes.byref(to_rad), None):
                    meridian = math.degrees(lon.value * to_rad.value)
                if pm:
                    self._destroy(pm)
                raw = self._c2c(self._ctx, self._wgs84, geo, None, None)
                op = self._normalise(self._ctx, raw) if raw else None
                if raw:
                    self._destroy(raw)
                if op:
                    target = (op, math.degrees(factor.value), meridian)
            if cs:
                self._destroy(cs)
            self._targets[key] = target
            return target
        finally:
            self._destroy(geo)

    def _user_transform(self, code):
        """What cs2cs builds for a user's point of EPSG:code: one transformation to WGS 84 for the pair (every
        candidate operation, proj_trans picking one per point), and the conversion from the code's own latitude
        and longitude to its coordinates (None for a geographic code), with that geographic CRS's degrees per
        unit and prime meridian. None when PROJ builds no transformation."""
        if self._user[0] == code:
            return self._user[1]
        self._drop_user()
        out = None
        crs = self._create(self._ctx, f"EPSG:{code}".encode())
        target = self._target(code) if crs else None
        if crs and target is not None:
            raw = self._c2c_text(self._ctx, f"EPSG:{code}".encode(), b"EPSG:4326", None)
            op = self._normalise(self._ctx, raw) if raw else None
            if raw:
                self._destroy(raw)
            conversion = None
            geo = self._geodetic(self._ctx, crs)
            if geo and self._type(crs) != self._type(geo):
                raw = self._c2c(self._ctx, geo, crs, None, None)
                conversion = self._normalise(self._ctx, raw) if raw else None
                if raw:
                    self._destroy(raw)
            if geo:
                self._destroy(geo)
            if op:
                out = (op, conversion, target[1], target[2])
            elif conversion:
                self._destroy(conversion)
        if crs:
            self._destroy(crs)
        self._user = (code, out)
        return out

    def _base_transform(self, code):
        """As _user_transform for the geographic CRS of EPSG:code, no conversion: for a code whose projection
        PROJ cannot run, its points are checked on their datum. None when PROJ builds nothing."""
        target = self._target(code)
        crs = self._create(self._ctx, f"EPSG:{code}".encode())
        if not crs or target is None:
            if crs:
                self._destroy(crs)
            return None
        geo = self._geodetic(self._ctx, crs)
        self._destroy(crs)
        if not geo:
            return None
        try:
            auth, ident = self._id_auth(geo, 0), self._id_code(geo, 0)
            if not auth or not ident:
                return None
            key = ("base", auth, ident)
            if key not in self._helmerts:
                raw = self._c2c_text(self._ctx, auth + b":" + ident, b"EPSG:4326", None)
                self._helmerts[key] = self._normalise(self._ctx, raw) if raw else None
                if raw:
                    self._destroy(raw)
            op = self._helmerts[key]
            return (op, None, target[1], target[2]) if op else None
        finally:
            self._destroy(geo)

    def _drop_user(self):
        held = self._user[1]
        if held:
            self._destroy(held[0])
            if held[1]:
                self._destroy(held[1])
        self._user = (None, None)

    def user_point(self, code, lon, lat):
        """PROJ's answer for a user's 2D point of EPSG:code, as cs2cs gives it: the point is given on the code's
        datum (degrees from Greenwich), turned into the code's coordinates, then transformed to WGS 84 with no
        coordinate time. {"lon", "lat" (WGS 84, degrees), "accuracy" (m, or -1), "ballpark", "ids" (authority,
        code) of the operation and of each of its steps, "area" (the name of its area of use)}, or None where
        PROJ computes nothing."""
        held = self._user_transform(code)
        if held is None:
            # A projection PROJ cannot run: the user's point through the code's geographic CRS.
            held = self._base_transform(code)
            if held is None:
                return None
        op, conversion, per_unit, meridian = held
        start = _Coord((ctypes.c_double * 4)((lon - meridian) / per_unit, lat / per_unit, 0.0, math.inf))
        c = start
        if conversion:
            c = self._trans(conversion, _PJ_FWD, start)
            c.v[2], c.v[3] = 0.0, math.inf
            if not all(math.isfinite(v) and abs(v) < 1e30 for v in c.v[:2]):
                held = self._base_transform(code)
                if held is None:
                    return None
                op, c = held[0], start
        w = self._trans(op, _PJ_FWD, c)
        if not all(math.isfinite(v) and abs(v) < 1e30 for v in w.v[:2]):
            return None
        used = self._last(op)
        if not used:
            return None
        try:
            found = {"steps": set(), "grids": set(), "ballpark": False, "ids": []}
            self._collect(used, found)
            area = ctypes.c_char_p()
            self._area(self._ctx, used, None, None, None, None, ctypes.byref(area))
            return {"lon": w.v[0], "lat": w.v[1], "accuracy": self._accuracy(self._ctx, used),
                    "ballpark": found["ballpark"] or "Ballpark" in (self._name(used) or b"").decode(),
                    "ids": found["ids"], "area": (area.value or b"").decode()}
        finally:
            self._destroy(used)

    def helmert_to_wgs84(self, definition, lon, lat):
        """A datum written as PROJ text of a geographic CRS with its +towgs84 set: the point (degrees) on it to
        WGS 84 (lon, lat in degrees), or None."""
        op = self._helmert_op(definition)
        if not op:
            return None
        c = self._trans(op, _PJ_INV, _Coord((ctypes.c_double * 4)(lon, lat, 0, math.inf)))
        if not all(math.isfinite(v) and abs(v) < 1e30 for v in c.v[:2]):
            return None
        return c.v[0], c.v[1]

    def _helmert_op(self, definition):
        op = self._helmerts.get(definition)
        if op is None:
            raw = self._c2c_text(self._ctx, b"EPSG:4326", definition.encode(), None)
            op = self._normalise(self._ctx, raw) if raw else None
            if raw:
                self._destroy(raw)
            self._helmerts[definition] = op
        return op

    def _collect(self, op, out):
        kind = self._type(op)
        code = self._epsg_code(op)
        if "ids" in out and kind in (_TYPE_CONCATENATED, _TYPE_TRANSFORMATION, _TYPE_OTHER_OPERATION):
            auth, ident = self._id_auth(op, 0), self._id_code(op, 0)
            if auth and ident:
                out["ids"].append((auth.decode(), ident.decode()))
        if kind == _TYPE_CONCATENATED:
            if code:
                out["steps"].add(code)
            for i in range(self._steps(self._ctx, op)):
                step = self._step(self._ctx, op, i)
                if step:
                    self._collect(step, out)
                    self._destroy(step)
            return
        if kind not in (_TYPE_TRANSFORMATION, _TYPE_OTHER_OPERATION):
            return
        name = (self._name(op) or b"").decode()
        if "Ballpark" in name:
            out["ballpark"] = True
        if code:
            out["steps"].add(code)
        for i in range(self._grid_count(self._ctx, op)):
            short = ctypes.c_char_p()
            if self._grid(self._ctx, op, i, ctypes.byref(short), None, None, None, None, None, None) and short.value:
                out["grids"].add(short.value.decode())

    def _epsg_code(self, op):
        """The EPSG code of an operation, also of its inverse or of the one it derives from."""
        auth, code = self._id_auth(op, 0), self._id_code(op, 0)
        if not auth or not code or b"EPSG" not in auth or not code.isdigit():
            return None
        return int(code)
