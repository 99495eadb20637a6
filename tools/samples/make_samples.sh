#!/usr/bin/env bash
# Writes the sample files of data/samples/: five points in Germany as a text file (ETRS89 / UTM
# zone 32, metres), a CSV file (WGS84 longitude and latitude in degrees) and a dBase table (the
# UTM values). The UTM values were computed with cs2cs from the degrees below; the dBase table is
# made with shapelib's dbfcreate and dbfadd.
set -euo pipefail
export LC_ALL=C
out="$(cd "$(dirname "$0")/../../data/samples" && pwd)"

# name, longitude, latitude, easting, northing
points=(
  "Berlin 13.377704 52.516275 796987.274 5827473.090"
  "Muenchen 11.575490 48.137390 691602.325 5334778.894"
  "Hamburg 9.993682 53.551086 565833.193 5934036.377"
  "Koeln 6.958281 50.941278 356558.858 5645279.727"
  "Frankfurt 8.682127 50.110924 477271.450 5551012.235"
)

{
  printf '; Points in ETRS89 / UTM zone 32 (metres): number, easting, northing, name\r\n'
  n=1
  for p in "${points[@]}"; do
    read -r name lon lat east north <<<"$p"
    printf '%d %s %s %s\r\n' "$n" "$east" "$north" "$name"
    n=$((n + 1))
  done
} >"$out/test_points.txt"

{
  printf 'Nr;Longitude;Latitude;Name\r\n'
  n=1
  for p in "${points[@]}"; do
    read -r name lon lat east north <<<"$p"
    printf '%d;%s;%s;%s\r\n' "$n" "$lon" "$lat" "$name"
    n=$((n + 1))
  done
} >"$out/test_points.csv"

rm -f "$out/test_points.dbf"
dbfcreate "$out/test_points.dbf" -n NR 6 0 -s NAME 20 -n EAST 12 3 -n NORTH 12 3
n=1
for p in "${points[@]}"; do
  read -r name lon lat east north <<<"$p"
  dbfadd "$out/test_points.dbf" "$n" "$name" "$east" "$north"
  n=$((n + 1))
done
