#!/usr/bin/env python3
"""Compares the adjusted positions of a report (OUT.VEC) with reference ones.

Reads the last station list of the report (the columns that the report's
readers use) and REFERENCE.XYZ of tools/real_network_project.py (name and
X, Y, Z in metres), and prints the largest 3-D
difference with its station and the largest north, east and up differences,
in millimetres. Standard library only.

    tools/compare_real_network.py PROJECT/OUT.VEC PROJECT/REFERENCE.XYZ
"""
import math
import sys

A = 6378137.0                 # the suite's NAD 83 conversion ellipsoid
F = 1.0 / 298.257223563
E2 = F * (2.0 - F)


def to_cartesian(lat, lon, h):
    n = A / math.sqrt(1.0 - E2 * math.sin(lat) ** 2)
    return ((n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
            (n * (1.0 - E2) + h) * math.sin(lat))


def degrees(d, m, s):
    return int(d) + int(m) / 60.0 + float(s) / 3600.0


def last_station_list(path):
    with open(path, encoding='latin-1') as f:
        lines = [l.rstrip('\r\n') for l in f]
    start = max(i for i, l in enumerate(lines) if l.startswith(' STATION            LATITUDE'))
    stations = {}
    i = start + 2
    while i + 1 < len(lines) and lines[i].strip() and not lines[i + 1][:21].strip() and lines[i + 1].strip():
        one = lines[i]
        # A south latitude carries a '-' before its degrees (columns 17-19).
        lat = math.radians(degrees(one[16:19].replace('-', ''), one[21:23], one[23:33]))
        if '-' in one[16:19]:
            lat = -lat
        lon = -math.radians(degrees(one[38:41], one[43:45], one[45:55]))
        stations[one[1:9].rstrip()] = to_cartesian(lat, lon, float(one[56:72]))
        i += 2
    return stations


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    adjusted = last_station_list(sys.argv[1])
    largest = (0.0, '')
    local_largest = [0.0, 0.0, 0.0]
    compared = 0
    with open(sys.argv[2]) as f:
        for line in f:
            name = line[:8].rstrip()
            if name not in adjusted:
                continue
            reference = tuple(float(v) for v in line[8:].split())
            a = adjusted[name]
            d = [a[k] - reference[k] for k in range(3)]
            size = math.sqrt(sum(v * v for v in d))
            if size > largest[0]:
                largest = (size, name)
            x, y, z = reference
            lon = math.atan2(y, x)
            lat = math.atan2(z, math.hypot(x, y) * (1.0 - E2))
            north = (-math.sin(lat) * math.cos(lon), -math.sin(lat) * math.sin(lon), math.cos(lat))
            east = (-math.sin(lon), math.cos(lon), 0.0)
            up = (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))
            for k, axis in enumerate((north, east, up)):
                local_largest[k] = max(local_largest[k], abs(sum(axis[j] * d[j] for j in range(3))))
            compared += 1
    print('%d stations compared; largest 3-D difference %.2f mm at %s; largest north %.2f, east %.2f, up %.2f mm'
          % (compared, largest[0] * 1000, largest[1], local_largest[0] * 1000, local_largest[1] * 1000,
             local_largest[2] * 1000))


if __name__ == '__main__':
    main()
