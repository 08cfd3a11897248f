#!/usr/bin/env python3
"""Checks the precision figures of adjusted projects against each other.

For each project folder: the largest difference between the 95 % north, east
and height errors of the report's last station list (OUT.VEC) and the extents
of the station's 95 % error ellipse (ELLIPSE.VEC: north sqrt((M cos a)^2 +
(m sin a)^2), east sqrt((M sin a)^2 + (m cos a)^2), M and m the 95 % axes, a
the azimuth; the height error as written), with its station; and, when the
folder holds RESIDUAL.VEC, the sum of the redundancy numbers against the
degrees of freedom and the counts of flagged and unchecked components.
Millimetres. Standard library only.

    tools/precision_figures.py PROJECT...
"""
import math
import os
import sys


def lines_of(path):
    with open(path, encoding='latin-1') as f:
        return [l.rstrip('\r\n') for l in f]


def station_errors(path):
    """name -> (north, east, height) 95 % errors of the last station list."""
    lines = lines_of(path)
    start = max(i for i, l in enumerate(lines) if l.startswith(' STATION            LATITUDE'))
    errors = {}
    i = start + 2
    while i + 1 < len(lines) and lines[i].strip() and not lines[i + 1][:21].strip() and lines[i + 1].strip():
        errors[lines[i][1:9].rstrip()] = tuple(float(v) for v in lines[i + 1].split()[:3])
        i += 2
    return errors


def ellipse_extents(path):
    """name -> (north, east, height) 95 % extents of the station ellipses."""
    lines = lines_of(path)
    start = lines.index(' STATION ERROR ELLIPSES') + 2
    extents = {}
    for line in lines[start:]:
        if not line.strip():
            break
        major, minor, height = float(line[41:52]), float(line[52:63]), float(line[63:74])
        a = math.radians(float(line[33:41]))
        north = math.hypot(major * math.cos(a), minor * math.sin(a))
        east = math.hypot(major * math.sin(a), minor * math.cos(a))
        extents[line[1:9].rstrip()] = (north, east, height)
    return extents


def residual_summary(path):
    figures = {}
    for line in lines_of(path):
        if line.startswith(' SUM OF REDUNDANCY NUMBERS ='):
            figures['sum'] = float(line[28:42])
            figures['dof'] = int(line[50:56])
        elif line.startswith(' FLAGGED COMPONENTS ='):
            figures['flagged'] = int(line[21:27])
            figures['unchecked'] = int(line[55:61])
    return figures


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for project in sys.argv[1:]:
        errors = station_errors(os.path.join(project, 'OUT.VEC'))
        extents = ellipse_extents(os.path.join(project, 'ELLIPSE.VEC'))
        worst, at = 0.0, ''
        for name, listed in errors.items():
            for listed_value, extent in zip(listed, extents[name]):
                if abs(listed_value - extent) > worst:
                    worst, at = abs(listed_value - extent), name
        text = f'{project}: station list against ellipse extents {1000 * worst:.1f} mm'
        if at:
            n, e, u = errors[at]
            en, ee, eu = extents[at]
            text += (f' at {at} (list {1000 * n:.1f} / {1000 * e:.1f} / {1000 * u:.1f},'
                     f' ellipse {1000 * en:.1f} / {1000 * ee:.1f} / {1000 * eu:.1f})')
        residuals = os.path.join(project, 'RESIDUAL.VEC')
        if os.path.exists(residuals):
            r = residual_summary(residuals)
            text += (f'; sum of r {r["sum"]:.6f} for DOF {r["dof"]}; {r["flagged"]} components flagged,'
                     f' {r["unchecked"]} without check')
        print(text)


if __name__ == '__main__':
    main()
