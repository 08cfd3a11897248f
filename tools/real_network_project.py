#!/usr/bin/env python3
"""Turns a published GPS network into an adjustment project (INFO.VEC).

Each vector record carries its three standard deviations and, in columns
79-108, the correlation coefficients of its 3 x 3 covariance (rho(dX,dY),
rho(dX,dZ), rho(dY,dZ), 10 columns with 6 decimals each); with
--no-correlations the records end at column 78, as for the component
adjustment. Control records hold the network's fixed or measured positions,
with the standard deviations of X, Y and Z in the latitude, longitude and
height columns (the adjustment applies them to X, Y and Z). KORVAL.INF asks
for a constrained NAD 83 run without state plane or elevations.

The network is written where it lies: a control station south of the
equator has its '-' in column 10, and an east longitude is written as the
west longitude of the files (360 degrees less it). REFERENCE.XYZ lists the
published adjusted coordinates for tools/compare_real_network.py.

Formats read:
  gama  a g3 model of GNU Gama's XML (points under <fixed> with x, y, z are
        control; <obs><vector> with <cov-mat>, mm^2 or m^2 as --covariance-unit
        says), and optionally its adjustment results (--adjusted) for the
        reference coordinates.
  dna   a DNA station file and measurement file (G baselines, X baseline
        clusters, Y position clusters; each cluster member keeps its own
        3 x 3 block, the covariances between members are left out; Y
        positions become control), the covariances multiplied by the
        measurement's variance scale; the measured values and the adjusted
        coordinates are taken from the adjustment output (--adjusted), in
        which the measurements are already in the frame of the adjustment.

Options --keep-stations and --keep-vectors cut a network to the suite's
limits: stations are kept from the west until
either limit would be passed, and the part without a path to control is
dropped.

Standard library only.
"""
import argparse
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

A = 6378137.0                 # the suite's NAD 83 conversion ellipsoid
F = 1.0 / 298.257223563
E2 = F * (2.0 - F)


def to_geodetic(x, y, z):
    """Latitude, east longitude (radians) and height of X, Y, Z."""
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1.0 - E2))
    h = 0.0
    for _ in range(20):
        n = A / math.sqrt(1.0 - E2 * math.sin(lat) ** 2)
        h = p / math.cos(lat) - n
        lat = math.atan2(z, p * (1.0 - E2 * n / (n + h)))
    n = A / math.sqrt(1.0 - E2 * math.sin(lat) ** 2)
    h = p / math.cos(lat) - n
    return lat, lon, h


def dms(radians):
    """Degrees, minutes and seconds rounded to 5 decimals, with the carry."""
    total = round(abs(math.degrees(radians)) * 3600.0, 5)
    degrees = int(total // 3600)
    minutes = int((total - degrees * 3600) // 60)
    seconds = total - degrees * 3600 - minutes * 60
    if seconds >= 59.999995:
        seconds = 0.0
        minutes += 1
    if minutes == 60:
        minutes = 0
        degrees += 1
    return degrees, minutes, seconds


class Network:
    def __init__(self):
        self.control = []     # (name, (x, y, z), (sx, sy, sz))
        self.vectors = []     # (from, to, (dx, dy, dz), 3x3 covariance)
        self.reference = {}   # name -> (x, y, z) adjusted


def short_names(names):
    """Names of at most 8 characters: longer ones keep their last 8."""
    mapping = {}
    used = set()
    for name in names:
        short = name if len(name) <= 8 else name[-8:]
        if short in used:
            raise SystemExit(f"station name {name} is not unique in 8 characters")
        used.add(short)
        mapping[name] = short
    return mapping


# ---- GNU Gama g3 XML ----

def local(tag):
    return tag.split('}')[-1]


def read_gama(path, covariance_unit):
    scale = 1e-6 if covariance_unit == 'mm2' else 1.0
    root = ET.parse(path).getroot()
    model = next(e for e in root.iter() if local(e.tag) == 'g3-model')
    network = Network()
    status = 'free'
    for element in model:
        tag = local(element.tag)
        if tag in ('fixed', 'free', 'constr'):
            status = tag
        elif tag == 'point' and status == 'fixed':
            values = {local(c.tag): c.text for c in element}
            if 'x' in values:
                xyz = tuple(float(values[k]) for k in ('x', 'y', 'z'))
                network.control.append((values['id'].strip(), xyz, (0.0, 0.0, 0.0)))
        elif tag == 'obs':
            vector = next((c for c in element if local(c.tag) == 'vector'), None)
            if vector is None:
                continue
            values = {local(c.tag): c.text for c in vector}
            cov = next(c for c in element if local(c.tag) == 'cov-mat')
            flt = [float(c.text) * scale for c in cov if local(c.tag) == 'flt']
            # The upper triangle row by row, each row from the diagonal to the
            # band's last element (band 0: the variances alone).
            band = next((int(b.text) for b in cov if local(b.tag) == 'band'), 2)
            c = [[0.0] * 3 for _ in range(3)]
            k = 0
            for i in range(3):
                for j in range(i, min(i + band, 2) + 1):
                    c[i][j] = c[j][i] = flt[k]
                    k += 1
            network.vectors.append((values['from'].strip(), values['to'].strip(),
                                    tuple(float(values[k]) for k in ('dx', 'dy', 'dz')), c))
    return network


def read_gama_adjusted(path):
    root = ET.parse(path).getroot()
    reference = {}
    for point in root.iter():
        if local(point.tag) != 'point':
            continue
        values = {local(c.tag): (c.text or '').strip() for c in point}
        if 'id' not in values:
            continue
        xyz = []
        for axis in 'xyz':
            text = values.get(axis + '-adjusted') or values.get(axis + '-given')
            if text is None:
                break
            xyz.append(float(text))
        if len(xyz) == 3:
            reference[values['id']] = tuple(xyz)
    return reference


# ---- DNA ----

NUMBER = re.compile(r'[-+]?\d*\.\d+(?:[eE][-+]?\d+)?')


def read_dna(msr_path, adjusted_path):
    measured = {}  # (kind, first, second) -> list of (x, y, z) in file order
    reference = {}
    section = None
    with open(adjusted_path, encoding='latin-1') as f:
        rows = {}
        for line in f:
            if line.startswith('Adjusted Measurements'):
                section = 'measurements'
            elif line.startswith('Adjusted Coordinates'):
                section = 'coordinates'
            elif section == 'measurements' and line[:1] in 'GXY' and line[1:2] == ' ':
                kind, first, second = line[0], line[2:22].strip(), line[22:42].strip()
                component = line[62:66].strip()
                value = float(line[66:].split()[0])
                rows.setdefault((kind, first, second), []).append((component, value))
            elif section == 'coordinates':
                parts = line.split()
                if len(parts) >= 9 and re.fullmatch(r'[A-Z]{3}', parts[1] or ''):
                    reference[parts[0]] = (float(parts[6]), float(parts[7]), float(parts[8]))
        for key, values in rows.items():
            triples = []
            for k in range(0, len(values), 3):
                part = dict(values[k:k + 3])
                triples.append((part['X'], part['Y'], part['Z']))
            measured[key] = triples

    network = Network()
    network.reference = reference
    with open(msr_path, encoding='latin-1') as f:
        lines = [l.rstrip('\r\n') for l in f if not l.startswith(('!', '*'))]
    i = 0
    vscale = 1.0
    while i < len(lines):
        header = lines[i]
        kind = header[:1]
        if kind not in ('G', 'X', 'Y'):
            i += 1
            continue
        first, second = header[2:22].strip(), header[22:42].strip()
        scales = NUMBER.findall(header[62:110])
        if scales:
            vscale = float(scales[0])
        body = []
        i += 1
        while i < len(lines) and lines[i][:1] == ' ':
            body.append(lines[i])
            i += 1
        rows = [NUMBER.findall(l[60:]) for l in body[:3]]
        c = [[0.0] * 3 for _ in range(3)]
        for r in range(3):
            for k, text in enumerate(rows[r][1:]):
                c[r][k] = c[k][r] = float(text) * vscale
        if kind == 'Y':
            second = ''
        key = (kind, first, second)
        value = measured[key].pop(0)
        if kind == 'Y':
            network.control.append((first, value, tuple(math.sqrt(c[k][k]) for k in range(3))))
        else:
            network.vectors.append((first, second, value, c))
    return network


# ---- Cutting to the limits ----

def cut(network, keep_stations, keep_vectors):
    position = {n: p for n, p, _ in network.control}
    # Positions of the other stations from the vectors, outwards from control.
    changed = True
    while changed:
        changed = False
        for f, t, d, _ in network.vectors:
            if f in position and t not in position:
                position[t] = tuple(position[f][k] + d[k] for k in range(3))
                changed = True
            elif t in position and f not in position:
                position[f] = tuple(position[t][k] - d[k] for k in range(3))
                changed = True
    # West first: the smallest east longitude.
    order = sorted(position, key=lambda n: math.atan2(position[n][1], position[n][0]))
    kept = set()
    for name in order:
        trial = kept | {name}
        vectors = sum(1 for f, t, _, _ in network.vectors if f in trial and t in trial)
        if len(trial) > keep_stations or vectors > keep_vectors:
            break
        kept = trial
    vectors = [v for v in network.vectors if v[0] in kept and v[1] in kept]
    # Only the part joined to control.
    joined = {n for n, _, _ in network.control if n in kept}
    changed = True
    while changed:
        changed = False
        for f, t, _, _ in vectors:
            if (f in joined) != (t in joined):
                joined |= {f, t}
                changed = True
    out = Network()
    out.control = [c for c in network.control if c[0] in joined]
    out.vectors = [v for v in vectors if v[0] in joined]
    out.reference = {n: p for n, p in network.reference.items() if n in joined}
    return out


# ---- Writing ----

def correlations(c):
    s = [math.sqrt(c[k][k]) for k in range(3)]
    return (c[0][1] / (s[0] * s[1]), c[0][2] / (s[0] * s[2]), c[1][2] / (s[1] * s[2]))


def write_project(network, directory, with_correlations, sd_scale):
    names = []
    for n, _, _ in network.control:
        names.append(n)
    for f, t, _, _ in network.vectors:
        for n in (f, t):
            if n not in names:
                names.append(n)
    short = short_names(dict.fromkeys(names))
    os.makedirs(directory, exist_ok=True)
    lines = []
    for k, (name, xyz, sd) in enumerate(network.control):
        lat, lon, h = to_geodetic(*xyz)
        ld, lm, ls = dms(abs(lat))
        od, om, os_ = dms(-lon % (2.0 * math.pi))
        last = 1 if k == len(network.control) - 1 else 0
        lines.append(' %-8s%s%2d %2d %8.5f%8.4f %3d %2d %8.5f%8.4f%12.4f%8.4f %1d' % (
            short[name], '-' if lat < 0 else ' ', ld, lm, ls, sd[0], od, om, os_, sd[1], h, sd[2], last))
    for f, t, d, c in network.vectors:
        sd = [math.sqrt(c[k][k]) * sd_scale for k in range(3)]
        record = ' %-8s %-8s%13.4f%7.4f%13.4f%7.4f%13.4f%7.4f' % (
            short[f], short[t], d[0], sd[0], d[1], sd[1], d[2], sd[2])
        if with_correlations:
            record += '%10.6f%10.6f%10.6f' % correlations(c)
        lines.append(record)
    with open(os.path.join(directory, 'INFO.VEC'), 'w', newline='') as out:
        out.write(''.join(l + '\r\n' for l in lines))
    with open(os.path.join(directory, 'KORVAL.INF'), 'w', newline='') as out:
        out.write('   2   2   1   1   0   1   1         0.0000\r\n')
    with open(os.path.join(directory, 'REFERENCE.XYZ'), 'w', newline='') as out:
        for name in names:
            if name in network.reference:
                x, y, z = network.reference[name]
                out.write('%-8s %16.5f %16.5f %16.5f\n' % (short[name], x, y, z))
    return len(names)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('format', choices=['gama', 'dna'])
    parser.add_argument('inputs', nargs='+', help='gama: the XML file; dna: the measurement file')
    parser.add_argument('--adjusted', help='the published adjustment (gama XML results, DNA output)')
    parser.add_argument('--covariance-unit', choices=['mm2', 'm2'], default='mm2')
    parser.add_argument('--sd-scale', type=float, default=1.0,
                        help='multiplies every vector standard deviation (positions do not change when '
                             'control is held; more digits of small standard deviations reach the file)')
    parser.add_argument('--keep-stations', type=int)
    parser.add_argument('--keep-vectors', type=int)
    parser.add_argument('--no-correlations', action='store_true')
    parser.add_argument('--output', required=True, help='project directory')
    args = parser.parse_args()

    if args.format == 'gama':
        network = read_gama(args.inputs[0], args.covariance_unit)
        if args.adjusted:
            network.reference = read_gama_adjusted(args.adjusted)
    else:
        if not args.adjusted:
            parser.error('dna needs --adjusted (the measured values in the frame of the adjustment)')
        network = read_dna(args.inputs[0], args.adjusted)
    if args.keep_stations or args.keep_vectors:
        network = cut(network, args.keep_stations or 10**9, args.keep_vectors or 10**9)
    count = write_project(network, args.output, not args.no_correlations, args.sd_scale)
    print(f'{args.output}: {len(network.control)} control, {count} stations, {len(network.vectors)} vectors',
          file=sys.stderr)


if __name__ == '__main__':
    main()
