#!/usr/bin/env node
// Writes tests/fixtures/zelkor/h3_cells.csv: points at resolutions 0, 5, 9 and 15 with the cell
// index the outside implementation (npm package h3-js) gives them and the centre of that cell.
// Random points over the sphere, points close to the twelve pentagons and close to the poles.
//
// Usage: npm ci --prefix tools/zelkor (installs the pinned h3-js of tools/zelkor/package.json), then
//   node tools/zelkor/make_h3_fixture.js [count] > tests/fixtures/zelkor/h3_cells.csv
// The build never runs this script; its output is committed.
'use strict';
const h3 = require('h3-js');

const perResolution = Number(process.argv[2] || 50);
let seed = 20261213;
const rnd = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
const deg = (x) => x.toPrecision(17);

const points = [];
for (let n = 0; n < perResolution; n++) points.push(['random', Math.asin(2 * rnd() - 1) * 180 / Math.PI, 360 * rnd() - 180]);
for (const p of h3.getPentagons(0)) {
  const [lat, lon] = h3.cellToLatLng(p);
  points.push(['pentagon', lat + (rnd() - 0.5) * 1e-3, lon + (rnd() - 0.5) * 1e-3]);
  points.push(['pentagon', lat + (rnd() - 0.5) * 1, lon + (rnd() - 0.5) * 1]);
}
for (let n = 0; n < 4; n++) {
  points.push(['pole', 90 - rnd() * 0.5, 360 * rnd() - 180]);
  points.push(['pole', -90 + rnd() * 0.5, 360 * rnd() - 180]);
}
points.push(['pole', 90, 0], ['pole', -90, 0]);

const rows = ['kind,resolution,lon,lat,index,centre_lon,centre_lat'];
for (const res of [0, 5, 9, 15]) {
  for (const [kind, lat, lon] of points) {
    const cell = h3.latLngToCell(lat, lon, res);
    const [clat, clon] = h3.cellToLatLng(cell);
    rows.push([kind, res, deg(lon), deg(lat), cell, deg(clon), deg(clat)].join(','));
  }
}
process.stdout.write(rows.join('\n') + '\n');
