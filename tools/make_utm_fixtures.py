#!/usr/bin/env python3
"""Makes the reference values of the UTM tests with PROJ.

Zones 1 north, 21 south, 33 north and 60 south, on GRS 80 (the NAD 83 picks)
and Clarke 1866 (the NAD 27 picks): points on the central meridian, 2 and 4
degrees either side of it, from near the equator to 75 degrees in the zone's
hemisphere. PROJ (+proj=utm, the exact Krueger series) gives the grid
coordinates in metres and the scale factor and convergence (proj -V). The tests
read the committed CSV, so running them needs no PROJ; run this again only to
rebuild it (Debian package proj-bin):

    tools/make_utm_fixtures.py [output folder]
"""
import sys
from pathlib import Path

from make_state_plane_fixtures import ROOT, run
import re

ZONES = [(1, False), (21, True), (33, False), (60, True)]
ELLIPSOIDS = {1: "clrk66", 2: "GRS80"}
LATITUDES = [0.1, 15.0, 37.5, 55.0, 75.0]
OFFSETS = [-4.0, -2.0, 0.0, 2.0, 4.0]


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "tests" / "netadj" / "fixtures"
    rows = ["datum,pick,latitude_deg,longitude_west_deg,x,y,scale,convergence_arcsec"]
    for datum, ellipsoid in ELLIPSOIDS.items():
        for zone, south in ZONES:
            meridian = 6 * zone - 183
            cases = [(-lat if south else lat, meridian + offset) for lat in LATITUDES for offset in OFFSETS]
            args = ["+proj=utm", f"+zone={zone}", f"+ellps={ellipsoid}"] + (["+south"] if south else [])
            lines = [f"{lon:.10f} {lat:.10f}" for lat, lon in cases]
            grid = [line.split()[:2] for line in run(["proj", "-f", "%.6f", *args], lines).strip().splitlines()]
            verbose = run(["proj", "-V", *args], lines)
            scales = re.findall(r"Parallel scale \(k\) : ([\d.]+)", verbose)
            convergences = re.findall(r"Convergence : \S+ \[ ([-\d.]+) \]", verbose)
            if not (len(grid) == len(scales) == len(convergences) == len(cases)):
                raise SystemExit(f"zone {zone}: PROJ gave {len(grid)}, {len(scales)}, {len(convergences)} results")
            pick = (300 if south else 200) + zone
            for (lat, lon), (x, y), scale, convergence in zip(cases, grid, scales, convergences):
                west = -lon if lon <= 0 else 360 - lon
                rows.append(f"{datum},{pick},{lat:.10f},{west:.10f},{x},{y},{scale},{float(convergence) * 3600:.5f}")
    (folder / "utm_proj.csv").write_text("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
