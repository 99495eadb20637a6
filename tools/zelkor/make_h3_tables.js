#!/usr/bin/env node
// Writes src/platform/zelkor/h3tables.inc: the icosahedron faces (centres and the azimuth of
// their i axes), the unfolding across each face edge, the base cell at every resolution-0
// position of every face with the rotation into the base cell's own frame, and each base
// cell's home position.
//
// The only published values used are the cells of the outside implementation (npm package
// h3-js): face centres are the centres of the resolution-0 cells in the middle of each face,
// axis azimuths come from the centre of a resolution-1 child, the base-cell table and its
// rotations are calibrated by comparing this script's own arithmetic with the package's
// indexes for random points. Everything else follows from the geometry.
//
// Usage: npm ci --prefix tools/zelkor (installs the pinned h3-js of tools/zelkor/package.json), then
//   node tools/zelkor/make_h3_tables.js > src/platform/zelkor/h3tables.inc
// The build never runs this script; its output is committed.
'use strict';
const peer = require('h3-js');

const SIN60 = Math.sqrt(3) / 2;
const RES0_U = (3 - Math.sqrt(5)) / 2;  // gnomonic length of one resolution-0 unit
const AP7 = Math.atan(Math.sqrt(3) / 5);  // rotation between Class II and Class III grids
const RAD = Math.PI / 180;

// ---- lattice ----
const norm = (a) => { const m = Math.min(a[0], a[1], a[2]); return [a[0] - m, a[1] - m, a[2] - m]; };
const add = (a, b) => norm([a[0] + b[0], a[1] + b[1], a[2] + b[2]]);
const sub = (a, b) => norm([a[0] - b[0], a[1] - b[1], a[2] - b[2]]);
const lin = (a, vi, vj, vk) => norm([0, 1, 2].map((n) => a[0] * vi[n] + a[1] * vj[n] + a[2] * vk[n]));
const rotCcw = (a) => lin(a, [1, 1, 0], [0, 1, 1], [1, 0, 1]);
const rotCw = (a) => lin(a, [1, 0, 1], [1, 1, 0], [0, 1, 1]);
const downAp7 = (a) => lin(a, [3, 0, 1], [1, 3, 0], [0, 1, 3]);   // into a Class III grid
const downAp7r = (a) => lin(a, [3, 1, 0], [0, 3, 1], [1, 0, 3]);  // into a Class II grid
const toHex2d = (a) => { const p = a[0] - a[2], q = a[1] - a[2]; return [p - q / 2, q * SIN60]; };
function fromHex2d(x, y) {
  // axial coordinates on the 60 degree basis (1, 0), (1/2, sin 60), rounded as cube coordinates
  const n = y / SIN60, m = x - n / 2;
  const c = [m, n, -m - n];
  const r = c.map(Math.round), d = c.map((v, i) => Math.abs(v - r[i]));
  if (d[0] > d[1] && d[0] > d[2]) r[0] = -r[1] - r[2];
  else if (d[1] > d[2]) r[1] = -r[0] - r[2];
  return norm([r[0] + r[1], r[1], 0]);
}
// Parent of a fine cell: the coarse lattice point nearest to it.
function up(a, classIII) {
  const [x, y] = toHex2d(a);
  const t = classIII ? -AP7 : AP7, s = 1 / Math.sqrt(7);
  // the step down turns coordinates by -AP7 into a Class III grid, by +AP7 into a Class II grid,
  // and scales them by sqrt 7; undo it
  const c = Math.cos(-t), sn = Math.sin(-t);
  return fromHex2d((x * c - y * sn) * s, (x * sn + y * c) * s);
}
const digitOf = (u) => 4 * u[0] + 2 * u[1] + u[2];
const unitOf = (d) => [(d >> 2) & 1, (d >> 1) & 1, d & 1];
const DIG_CCW = [0, 5, 3, 1, 6, 4, 2];
const DIG_CW = [0, 3, 6, 2, 5, 1, 4];
const classIII = (res) => res % 2 === 1;

// ---- sphere ----
const to3d = (lat, lon) => [Math.cos(lat) * Math.cos(lon), Math.cos(lat) * Math.sin(lon), Math.sin(lat)];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const azimuth = (a, b) => Math.atan2(Math.cos(b[0]) * Math.sin(b[1] - a[1]),
  Math.cos(a[0]) * Math.sin(b[0]) - Math.sin(a[0]) * Math.cos(b[0]) * Math.cos(b[1] - a[1]));
function direct(a, az, dist) {
  const lat = Math.asin(Math.sin(a[0]) * Math.cos(dist) + Math.cos(a[0]) * Math.sin(dist) * Math.cos(az));
  const lon = a[1] + Math.atan2(Math.sin(az) * Math.sin(dist) * Math.cos(a[0]),
    Math.cos(dist) - Math.sin(a[0]) * Math.sin(lat));
  return [lat, Math.atan2(Math.sin(lon), Math.cos(lon))];
}
const ll = (cell) => { const p = peer.cellToLatLng(cell); return [p[0] * RAD, p[1] * RAD]; };

// ---- faces ----
const res0 = peer.getRes0Cells();
const bcOf = (c) => peer.getBaseCellNumber(c);
const faceCells = Array.from({ length: 20 }, () => []);
const faceVerts = Array.from({ length: 20 }, () => []);
for (const c of res0) {
  for (const f of peer.getIcosahedronFaces(c)) (peer.isPentagon(c) ? faceVerts : faceCells)[f].push(c);
}
const faceCentre = [], faceXyz = [], faceAz = [];
for (let f = 0; f < 20; f++) {
  const m = [0, 0, 0];
  for (const v of faceVerts[f]) { const p = ll(v); to3d(p[0], p[1]).forEach((x, n) => { m[n] += x; }); }
  let best = null, bestDot = -2;
  for (const c of faceCells[f]) { const p = ll(c); const d = dot(to3d(p[0], p[1]), m); if (d > bestDot) { bestDot = d; best = c; } }
  const g = ll(best);
  faceCentre.push(g);
  faceXyz.push(to3d(g[0], g[1]));
  // the child in direction i of the cell at the face centre lies at Class III angle 0
  const child = peer.cellToChildren(best, 1).find((c) => peer.getIndexDigit(c, 1) === 4);
  let az = azimuth(g, ll(child)) + AP7;
  while (az < 0) az += 2 * Math.PI;
  while (az >= 2 * Math.PI) az -= 2 * Math.PI;
  faceAz.push(az);
}

function faceOf(g) {
  const p = to3d(g[0], g[1]);
  let best = 0, bd = -2;
  for (let f = 0; f < 20; f++) { const d = dot(p, faceXyz[f]); if (d > bd) { bd = d; best = f; } }
  return best;
}
function geoToHex2d(g, f, res) {
  let r = Math.acos(Math.min(1, Math.max(-1, dot(to3d(g[0], g[1]), faceXyz[f]))));
  if (r < 1e-16) return [0, 0];
  let theta = faceAz[f] - azimuth(faceCentre[f], g);
  if (classIII(res)) theta -= AP7;
  r = Math.tan(r) / RES0_U;
  for (let n = 0; n < res; n++) r *= Math.sqrt(7);
  return [r * Math.cos(theta), r * Math.sin(theta)];
}
function hex2dToGeo(v, f, res) {
  let r = Math.hypot(v[0], v[1]);
  if (r < 1e-16) return faceCentre[f];
  let theta = Math.atan2(v[1], v[0]);
  for (let n = 0; n < res; n++) r /= Math.sqrt(7);
  r = Math.atan(r * RES0_U);
  if (classIII(res)) theta += AP7;
  return direct(faceCentre[f], faceAz[f] - theta, r);
}

// ---- unfolding across the edges: ijk on the neighbour = rotCcw^rot(ijk) + translate ----
const VERT = [[2, 0, 0], [0, 2, 0], [0, 0, 2]];
const QUAD = { IJ: [0, 1], KI: [2, 0], JK: [1, 2] };
const neighbours = [];
for (let f = 0; f < 20; f++) {
  const row = {};
  for (const [name, [a, b]] of Object.entries(QUAD)) {
    const va = hex2dToGeo(toHex2d(VERT[a]), f, 0), vb = hex2dToGeo(toHex2d(VERT[b]), f, 0);
    const mid = to3d(...direct(va, azimuth(va, vb), 0.1));
    let g = -1;
    for (let h = 0; h < 20; h++) if (h !== f && (g < 0 || dot(mid, faceXyz[h]) > dot(mid, faceXyz[g]))) g = h;
    const onG = (v) => fromHex2d(...geoToHex2d(v, g, 0));
    const ga = onG(va), gb = onG(vb);
    let found = null;
    for (let rot = 0; rot < 6 && !found; rot++) {
      let ra = VERT[a], rb = VERT[b];
      for (let n = 0; n < rot; n++) { ra = rotCcw(ra); rb = rotCcw(rb); }
      const t = sub(ga, ra);
      if (add(rb, t).join() === gb.join()) found = { face: g, rot, t };
    }
    if (!found) throw new Error(`no unfolding for face ${f} ${name}`);
    row[name] = found;
  }
  neighbours.push(row);
}

// ---- this script's own encoder, for calibration ----
function toFaceIjk(g, res) {
  const f = faceOf(g);
  return { f, ijk: fromHex2d(...geoToHex2d(g, f, res)) };
}
function digitsUp(ijk, res) {
  const digits = [];
  for (let r = res - 1; r >= 0; r--) {
    const cIII = classIII(r + 1);
    const parent = up(ijk, cIII);
    const centre = cIII ? downAp7(parent) : downAp7r(parent);
    digits.unshift(digitOf(sub(ijk, centre)));
    ijk = parent;
  }
  return { base: ijk, digits };
}
const leading = (d) => d.find((x) => x !== 0) || 0;
function rotateDigits(d, pent, rot) {
  for (let n = 0; n < rot; n++) {
    d = d.map((x) => DIG_CCW[x]);
    if (pent && leading(d) === 1) d = d.map((x) => DIG_CCW[x]);
  }
  return d;
}
function finish(d, pent, rot, cw) {
  if (pent && leading(d) === 1) d = d.map((x) => (cw ? DIG_CW : DIG_CCW)[x]);
  return rotateDigits(d, pent, rot);
}
const peerDigits = (c) => { const res = peer.getResolution(c); const d = []; for (let r = 1; r <= res; r++) d.push(peer.getIndexDigit(c, r)); return d; };

// ---- calibration of the base-cell table ----
const isPent = new Array(122).fill(false);
for (const c of res0) isPent[bcOf(c)] = peer.isPentagon(c);
const groups = new Map();  // "f,i,j,k" -> samples
function sample(latDeg, lonDeg) {
  for (const res of [1, 2, 3, 4]) {
    const g = [latDeg * RAD, lonDeg * RAD];
    const { f, ijk } = toFaceIjk(g, res);
    const { base, digits } = digitsUp(ijk, res);
    if (Math.max(...base) > 2) throw new Error('base cell position off the table');
    const key = [f, ...base].join();
    const c = peer.latLngToCell(latDeg, lonDeg, res);
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push({ digits, bc: bcOf(c), want: peerDigits(c) });
  }
}
let seed = 12345;
const rnd = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
for (let n = 0; n < 60000; n++) sample(Math.asin(2 * rnd() - 1) / RAD, 360 * rnd() - 180);
for (const c of res0) {
  const p = peer.cellToLatLng(c);
  for (let n = 0; n < 3000; n++) {
    const g = direct([p[0] * RAD, p[1] * RAD], 2 * Math.PI * rnd(), 0.25 * Math.sqrt(rnd()));
    sample(g[0] / RAD, g[1] / RAD);
  }
}
const table = {};  // key -> {bc, rot, cw}
for (const [key, list] of groups) {
  const bc = list[0].bc;
  if (list.some((s) => s.bc !== bc)) throw new Error(`two base cells at ${key}`);
  let ok = null;
  for (const cw of isPent[bc] ? [false, true] : [false]) {
    for (let rot = 0; rot < 6 && !ok; rot++) {
      if (list.every((s) => finish(s.digits, isPent[bc], rot, cw).join() === s.want.join())) ok = { bc, rot, cw };
    }
  }
  if (!ok) throw new Error(`no rotation fits ${key} (base cell ${bc})`);
  table[key] = ok;
}
// cw offset faces of each pentagon: faces where a leading K digit turns clockwise
const cwFaces = Array.from({ length: 122 }, () => new Set());
for (const [key, e] of Object.entries(table)) if (e.cw) cwFaces[e.bc].add(Number(key.split(',')[0]));
// ambiguous ones (no sample with a leading K) stay counter-clockwise; check none was contradictory
for (const [key, list] of groups) {
  const e = table[key];
  if (!isPent[e.bc]) continue;
  const f = Number(key.split(',')[0]);
  const cw = cwFaces[e.bc].has(f);
  if (!list.every((s) => finish(s.digits, true, e.rot, cw).join() === s.want.join())) throw new Error(`cw face ${key}`);
}

// ---- home positions: a position on the face itself whose frame is the base cell's ----
const home = new Array(122).fill(null);
for (const [key, e] of Object.entries(table)) {
  const [f, i, j, k] = key.split(',').map(Number);
  if (e.rot !== 0 || i + j + k > 2) continue;
  if (isPent[e.bc] && !(i === 2 && j === 0 && k === 0)) continue;
  if (!home[e.bc] || (i + j + k) < home[e.bc].ijk.reduce((a, b) => a + b)) home[e.bc] = { f, ijk: [i, j, k] };
}
home.forEach((h, b) => { if (!h) throw new Error(`no home for base cell ${b}`); });

// ---- output ----
const num = (x) => x.toPrecision(17);
const out = [];
out.push('// Generated by tools/zelkor/make_h3_tables.js; do not edit.');
out.push('// Face centres (latitude, longitude in radians) and azimuth of each face\'s i axis.');
out.push('constexpr std::array<FaceFrame, 20> kFaces = {{');
for (let f = 0; f < 20; f++) out.push(`    {${num(faceCentre[f][0])}, ${num(faceCentre[f][1])}, ${num(faceAz[f])}},`);
out.push('}};');
out.push('// Neighbour across the IJ, KI and JK edge of each face: face, ccw 60 degree turns, translation.');
out.push('constexpr std::array<std::array<FaceEdge, 3>, 20> kEdges = {{');
for (let f = 0; f < 20; f++) {
  const e = ['IJ', 'KI', 'JK'].map((q) => { const n = neighbours[f][q]; return `{${n.face}, ${n.rot}, {${n.t.join(', ')}}}`; });
  out.push(`    {{${e.join(', ')}}},`);
}
out.push('}};');
out.push('// Base cell at each resolution-0 position (face, i, j, k of 0..2) and ccw 60 degree turns into');
out.push('// its frame; -1 where no point falls.');
out.push('constexpr std::array<std::array<BasePlace, 27>, 20> kBasePlaces = {{');
for (let f = 0; f < 20; f++) {
  const row = [];
  for (let i = 0; i < 3; i++) for (let j = 0; j < 3; j++) for (let k = 0; k < 3; k++) {
    const e = table[[f, i, j, k].join()];
    row.push(e ? `{${e.bc}, ${e.rot}}` : '{-1, 0}');
  }
  out.push(`    {{${row.join(', ')}}},`);
}
out.push('}};');
out.push('// Home face and position of each base cell, whether it is a pentagon, and for a pentagon the');
out.push('// faces on which a leading k digit turns clockwise (-1 none).');
out.push('constexpr std::array<BaseCell, 122> kBaseCells = {{');
for (let b = 0; b < 122; b++) {
  const cw = [...cwFaces[b]].concat([-1, -1]).slice(0, 2);
  out.push(`    {${home[b].f}, {${home[b].ijk.join(', ')}}, ${isPent[b]}, {{${cw.join(', ')}}}},`);
}
out.push('}};');
process.stdout.write(out.join('\n') + '\n');
