#!/usr/bin/env python3
"""Checks GEOIDHT against GDAL on every NGS geoid grid (.bin) of a folder.

    tools/check_geoid_grids.py FOLDER [--bin build/bin] [--nodes N] [--keep DIR]

For each grid, a project is made whose VECTOR.GEO lists places on the grid:
up to N nodes (the four corners, nodes along every edge and a lattice over the
inside) and as many places between nodes, one in each of as many cells, at
other fractions of the cell. GEOIDHT (from --bin) writes GEOID.OUT for them,
once from the grid as it is and once from a copy in the other byte order.
GDAL's gdallocationinfo (Debian package gdal-bin) reads the value of every
node concerned from the original file; between nodes the reference is the
bilinear interpolation of GDAL's four nodes around the place, computed here.

GEOID.OUT holds N to 3 decimals, so every N must lie within 0.5 mm of its
reference (plus a hair for the reference's own last digit) and be printed as
the reference rounds to 3 decimals (unless the reference lies within 0.1 um
of a tie), which holds only when the two agree far closer than the printed
millimetre; a station outside GEOID.OUT is a failure. Prints one line of figures per grid and byte
order, and exits non-zero when a check fails.
"""
import argparse
import math
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

HEADER = struct.Struct("4d3i")
TOLERANCE = 0.0005 + 1e-7  # metres: half the last printed digit


def read_grid(path):
    """Header values and byte order ('>' or '<') of an NGS .bin grid."""
    raw = path.read_bytes()
    for order in (">", "<"):
        south, west, dlat, dlon, rows, columns, kind = struct.unpack(order + "4d3i", raw[:44])
        if kind == 1:
            return raw, order, (south, west, dlat, dlon, rows, columns)
    raise ValueError(f"{path}: no NGS grid header")


def swapped_copy(raw, order, rows, columns, target):
    """The grid written in the other byte order."""
    other = "<" if order == ">" else ">"
    header = struct.unpack(order + "4d3i", raw[:44])
    nodes = struct.unpack(f"{order}{rows * columns}f", raw[44:])
    target.write_bytes(struct.pack(other + "4d3i", *header) + struct.pack(f"{other}{rows * columns}f", *nodes))


def dms(value):
    """Degrees, minutes and seconds (5 decimals) of a non-negative angle, as printed."""
    d = int(value)
    m = int((value - d) * 60)
    s = round(((value - d) * 60 - m) * 60, 5)
    if s >= 60:
        s, m = 0.0, m + 1
    if m >= 60:
        m, d = 0, d + 1
    return d, m, s


def position_line(latitude, east, name):
    """A VECTOR.GEO record, and the latitude and east longitude it holds."""
    west = (-east) % 360.0
    ld, lm, ls = dms(abs(latitude))
    wd, wm, ws = dms(west)
    sign = "-" if latitude < 0 else ""
    line = f"{sign + str(ld):>3} {lm:2d} {ls:8.5f} {wd:3d} {wm:2d} {ws:8.5f}{'':9}{name:8}"
    held_latitude = (ld + lm / 60 + ls / 3600) * (-1 if latitude < 0 else 1)
    held_east = -(wd + wm / 60 + ws / 3600)
    return line, held_latitude, held_east


def sample_places(south, west, dlat, dlon, rows, columns, count):
    """Nodes (row, column) and places between nodes (fractional row, column)."""
    nodes = {(0, 0), (0, columns - 1), (rows - 1, 0), (rows - 1, columns - 1)}
    edge_step = max(1, (rows + columns) // max(1, count // 4))
    for r in range(0, rows, edge_step):
        nodes.update({(r, 0), (r, columns - 1)})
    for c in range(0, columns, edge_step):
        nodes.update({(0, c), (rows - 1, c)})
    step = max(1, int(math.sqrt(rows * columns / max(1, count // 2))))
    for r in range(step // 2, rows, step):
        for c in range(step // 3, columns, step):
            nodes.add((r, c))
    between = []
    k = 0
    for r in range(0, rows - 1, step):
        for c in range(0, columns - 1, step):
            fy = 0.05 + 0.9 * ((k * 7) % 19) / 18
            fx = 0.05 + 0.9 * ((k * 11) % 17) / 16
            between.append((r + fy, c + fx))
            k += 1
    # Places on the northern and eastern edges, between their nodes.
    between += [(rows - 1, columns / 2 + 0.37), (rows / 2 + 0.61, columns - 1)]
    return sorted(nodes), between


def gdal_values(grid, places, work):
    points = work / "points.txt"
    points.write_text("".join(f"{lon:.12f} {lat:.12f}\n" for lon, lat in places))
    with points.open() as stdin:
        out = subprocess.run(["gdallocationinfo", "-valonly", "-geoloc", str(grid)], stdin=stdin,
                             capture_output=True, text=True, check=True).stdout.split()
    if len(out) != len(places):
        raise RuntimeError(f"gdallocationinfo gave {len(out)} values for {len(places)} places")
    return [float(v) for v in out]


def check_grid(path, geoidht, count, work):
    raw, order, (south, west, dlat, dlon, rows, columns) = read_grid(path)
    nodes, between = sample_places(south, west, dlat, dlon, rows, columns, count)

    # Every place as the station GEOIDHT reads it, with the reference N.
    lines, references = [], []
    needed = set(nodes)
    cells = []
    for fr, fc in between:
        r, c = min(int(fr), rows - 2), min(int(fc), columns - 2)
        needed.update({(r, c), (r, c + 1), (r + 1, c), (r + 1, c + 1)})
    needed = sorted(needed)
    gdal = dict(zip(needed, gdal_values(path, [(west + c * dlon, south + r * dlat) for r, c in needed], work)))
    for k, (r, c) in enumerate(nodes):
        line, _, _ = position_line(south + r * dlat, west + c * dlon, f"N{k:07d}")
        lines.append(line)
        references.append(("node", gdal[(r, c)]))
    for k, (fr, fc) in enumerate(between):
        line, lat, east = position_line(south + fr * dlat, west + fc * dlon, f"B{k:07d}")
        # The place as printed, in the grid's rows and columns.
        y = (lat - south) / dlat
        x = ((east - west) % 360.0) / dlon
        r, c = min(int(y), rows - 2), min(int(x), columns - 2)
        fy, fx = y - r, x - c
        value = (1 - fy) * ((1 - fx) * gdal[(r, c)] + fx * gdal[(r, c + 1)]) + \
            fy * ((1 - fx) * gdal[(r + 1, c)] + fx * gdal[(r + 1, c + 1)])
        lines.append(line)
        references.append(("between", value))
        cells.append((r, c))

    ok = True
    copies = [(path, "as published" + (" (big-endian)" if order == ">" else " (little-endian)"))]
    (work / "swapped").mkdir(exist_ok=True)
    other = work / "swapped" / path.name
    swapped_copy(raw, order, rows, columns, other)
    copies.append((other, "other byte order"))
    for grid, what in copies:
        project = work / ("project-" + grid.stem + ("-swapped" if grid == other else ""))
        shutil.rmtree(project, ignore_errors=True)
        project.mkdir()
        (project / "VECTOR.GEO").write_bytes("".join(l + "\r\n" for l in lines).encode())
        run = subprocess.run([str(geoidht), str(grid)], cwd=project, capture_output=True, timeout=600)
        console = run.stdout.decode("latin-1")
        model = next((l.strip() for l in console.splitlines() if l.startswith(" GRID  1")), "")
        if run.returncode != 0:
            print(f"  FAIL {path.name} {what}: GEOIDHT ended with status {run.returncode}\n{console}")
            ok = False
            continue
        written = {}
        for l in (project / "GEOID.OUT").read_bytes().decode("latin-1").splitlines():
            written[l[40:48].strip()] = float(l[31:40])
        worst = {"node": 0.0, "between": 0.0}
        missing = misrounded = 0
        for line, (kind, reference) in zip(lines, references):
            name = line[40:48].strip()
            if name not in written:
                missing += 1
                continue
            worst[kind] = max(worst[kind], abs(written[name] - reference))
            # Printed as the reference rounds to 3 decimals (a reference within
            # a hair of a tie may go either way).
            thousandths = reference * 1000
            if abs(thousandths - math.floor(thousandths) - 0.5) > 1e-4 and \
                    abs(written[name] * 1000 - round(thousandths)) > 1e-6:
                misrounded += 1
        print(f"{path.name} {what}: {model}")
        print(f"  {len(nodes)} nodes, largest |N - GDAL| {worst['node'] * 1000:.4f} mm; "
              f"{len(between)} places between nodes, largest |N - bilinear of GDAL's nodes| "
              f"{worst['between'] * 1000:.4f} mm; {misrounded} not printed as the reference rounds; {missing} without N")
        if missing or misrounded or max(worst.values()) > TOLERANCE:
            print("  FAIL: beyond 0.5 mm, printed otherwise than the reference rounds, or a station without N")
            ok = False
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--bin", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent / "build" / "bin")
    parser.add_argument("--nodes", type=int, default=2000, help="nodes (and places between nodes) per grid")
    parser.add_argument("--keep", type=pathlib.Path, help="keep the projects in this folder")
    args = parser.parse_args()
    geoidht = args.bin.resolve() / "GEOIDHT"
    if not geoidht.exists():
        sys.exit(f"{geoidht} is not built: cmake --build build")
    if shutil.which("gdallocationinfo") is None:
        sys.exit("gdallocationinfo is not installed (Debian package gdal-bin)")
    grids = sorted(p.resolve() for p in args.folder.iterdir() if p.suffix.lower() == ".bin")
    if not grids:
        sys.exit(f"no .bin grid in {args.folder}")
    work = args.keep or pathlib.Path(tempfile.mkdtemp(prefix="korval-geoid-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        ok = all([check_grid(grid, geoidht, args.nodes, work) for grid in grids])
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("ALL GRIDS AGREE WITH GDAL" if ok else "SOME GRIDS DISAGREE")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
