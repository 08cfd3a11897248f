#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets (fuzz/corpus/<target>/).

    fuzz/make_corpus.py SNAPSHOTS [--out fuzz/corpus] [--per-target 30]

SNAPSHOTS is a folder of project directories (one sub-folder per project, as
left by test runs or sample projects). Each target's seeds are built from the
files of one project, joined in the target's order with the byte 0x1e between
them; the zone file seeds are cut from the zone data files of data/, and the
geoid grid seeds are small grids written here. Seeds are
deduplicated, kept small and chosen spread over their sizes, so that a corpus
holds a few dozen files at most. Existing seeds of a target are kept.
"""
import argparse
import hashlib
import pathlib
import random

SEPARATOR = b"\x1e"
LARGEST_SEED = 12000  # bytes

ROOT = pathlib.Path(__file__).resolve().parent.parent


def read(project, name):
    path = project / name
    return path.read_bytes() if path.is_file() else None  # a directory in its place gives nothing


def first_matching(project, pattern, key=None):
    for path in sorted(project.glob(pattern)):
        if path.is_file():
            data = path.read_bytes()
            if key is None or key in data:
                return data
    return None


def joined(*pieces):
    return SEPARATOR.join(piece or b"" for piece in pieces)


def seeds_of_project(project):
    """Yields (target, seed) for every target that this project can feed."""
    info = read(project, "INFO.VEC")
    out_vec = read(project, "OUT.VEC")
    listing = read(project, "VECTOR.COR")
    answers = read(project, "ANSWERS.FUZZ")
    korval_inf = read(project, "KORVAL.INF")
    ellipses = read(project, "ELLIPSE.VEC")
    if info is not None:
        yield "info_vec", info
    observations = read(project, "INFO.OBS")
    if observations is not None:
        yield "info_obs", observations
    if out_vec is not None and b"STATION" in out_vec:
        yield "out_vec", joined(out_vec, info, listing)
        pos_tol = read(project, "POS.TOL")
        yield "report_readers_run", b"\x00" + joined(out_vec, info, listing, pos_tol)
        yield "report_readers_run", bytes([1 + 2 * (len(out_vec) % 128)]) + joined(out_vec, info, listing, pos_tol)
        if ellipses is not None:
            # TOLCHECK with the error ellipses of the adjustment (no answers: the stored tolerance).
            yield "report_readers_run", b"\x00" + joined(out_vec, info, listing, pos_tol, b"", ellipses)
            yield "ellipse_vec", joined(ellipses, out_vec)
        residuals = read(project, "RESIDUAL.VEC")
        if residuals is not None:
            yield "residual_vec", joined(residuals, out_vec)
    if listing is not None:
        yield "vector_cor", joined(listing, info)
    if info is not None and listing is not None and read(project, "LOOP.VEC") is not None:
        yield "circuit_run", joined(info, listing, answers)
    if info is not None and out_vec is not None and read(project, "VECTOR.GEO") is not None:
        yield "netadj_run", joined(korval_inf, info, read(project, "GEOID.OUT"), answers)
    if info is not None and observations is not None:
        yield "netadj_obs_run", joined(korval_inf, info, observations, read(project, "GEOID.OUT"), answers)
    if korval_inf is not None:
        yield "korval_inf", joined(korval_inf, answers if read(project, "VECTOR.GEO") else b"\n")
    pos_tol = read(project, "POS.TOL")
    if pos_tol is not None:
        yield "pos_tol", joined(pos_tol, answers)
    geoid = read(project, "GEOID.OUT")
    if geoid is not None:
        yield "geoid_out", geoid
    job_name = read(project, "TEMP.JOB")
    if job_name is not None:
        yield "view_job", joined(job_name, read(project, "VECTOR.LSA"), listing, korval_inf)
        positions = read(project, "VECTOR.GEO")
        if listing is None and positions is not None:
            # Drawn without a state plane listing, from the adjusted positions.
            yield "view_job", joined(job_name, read(project, "VECTOR.LSA"), None, korval_inf, positions)
    report = first_matching(project, "*.TXT", b"FINAL COOR")
    if report is not None:
        yield "solution_report", report
    baselines = first_matching(project, "*", b"POINT NUMBER")
    if baselines is not None:
        yield "geodimeter", baselines
    for raw in sorted(project.glob("*.RW5")):
        if raw.is_file():
            yield "rw5", raw.read_bytes()
            yield "importers_run", b"\x02" + joined(info, raw.read_bytes())
            if observations is not None:
                yield "rawimp_obs_run", joined(info, observations, raw.read_bytes())
    if report is not None:
        yield "importers_run", b"\x01" + joined(info, report)
    if baselines is not None:
        yield "importers_run", b"\x00" + joined(info, baselines)


def zone_file_seeds():
    """Seeds cut from the delivered zone files: datum and zone bytes, the
    constant records up to the zone, and the zone names up to it."""
    data = ROOT / "data"
    names = (data / "ZONE.DAT").read_bytes().splitlines(keepends=True)
    for datum, constant_file in ((1, "NAD27.CON"), (2, "NAD83.CON")):
        records = (data / constant_file).read_bytes().splitlines(keepends=True)
        for zone in (1, 2, 5, 20, 49, 50, 51, 60, 90, 121):
            head = bytes([0 if datum == 2 else 1, (zone - 1) % 121])
            constants = b"".join(records[:zone])
            yield "zone_files", head + joined(constants, b"".join(names[:zone]))
            # Units choices, and a cut record, for a few zones.
            if zone in (2, 50):
                yield "zone_files", bytes([head[0] | 6, head[1]]) + joined(constants, b"".join(names[:zone]))
                yield "zone_files", head + joined(constants[:-20], b"".join(names[:zone]))


def geoid_grid_seeds():
    """Small geoid grids in NGS's .bin layout (the real grids are too large
    for seeds): both byte orders, south of the equator and east of
    Greenwich, a no-data node, a grid cut short; and positions of VECTOR.GEO
    and control records of INFO.VEC, which the same target reads."""
    import math
    import struct
    grids = [(-17.0, 186.0, 5, 7), (11.0, 143.0, 4, 3), (39.5, 254.5, 3, 4)]
    for k, (south, west, rows, columns) in enumerate(grids):
        nodes = [-20 + 9 * math.sin(0.37 * r) - 7 * math.cos(0.11 * c) for r in range(rows) for c in range(columns)]
        if k == 0:
            nodes[8] = -88.8888  # NGS's no-data value
        for order in (">", "<"):
            grid = struct.pack(order + "4d3i", south, west, 1 / 60, 1 / 60, rows, columns, 1) + \
                struct.pack(f"{order}{len(nodes)}f", *nodes)
            yield "geoid_grid", grid
            if k == 1:
                yield "geoid_grid", grid[:-3]
    yield "geoid_grid", (b" 21 18  0.00000 157 51  0.00000         NODE1\r\n"
                         b" -0 30 30.00000 170 30  0.00000         SOUTH\r\n")
    yield "geoid_grid", b" HORSETTH 40 33 44.89360  0.0050 105  9 39.30486  0.0050   1722.6695  0.0100 1\r\n"


def parameter_seeds():
    """KORVAL.INF with the answers of each dialogue of the menu."""
    stored = b"   2   1   1   1   0   1   1         0.0001\r\n"
    table = (ROOT / "data" / "TABLE.DAT").read_bytes()
    dialogues = [b"\n", b"1\n2\n3\n\n", b"4\n12\n\n", b"4\n\n75\n\n", b"5\n\n0\n\n130\n12\n\n", b"4\n12\n6\n3\n\n",
                 b"7\n2\n\n", b"7\n3\n8\n-28.5\n\n", b"8\nA\n0\n\n", b"1\n6\n7\n\n", b"X\n", b"4\nA\n5\n\n"]
    for answers in dialogues:
        yield "korval_inf", joined(stored, answers, table if b"4" in answers or b"5" in answers else b"")
    yield "korval_inf", joined(b"2,2,2,2,80,4,3,-17.25\n", b"\n")
    yield "korval_inf", joined(b"  1  2  1  2 200  4  3  -1.0E+02\n", b"6\n\n")


def observation_seeds():
    """INFO.OBS files written here: a traverse of direction sets, every record
    form with its defaults, units, held and given errors and HI/HT, a level
    run in feet, and lines the reader names and sets aside."""
    yield "info_obs", (b"# traverse\r\n.UNITS METERS\r\n.REFRACTION 0.14\r\n"
                       b"DB 100\r\nDM APOG 0-0-0 106.8333 86-41-24.98 4.16 0.0038 6.22\r\n"
                       b"DM PEAT 301-35-57.6 30.1874 92-29-12.58 14.53 0.0037 30\r\nDE\r\n"
                       b"DB 101\r\nDM PEAT 0-0-0 27.953 95-59-38.21 15.74 0.0037 8.14\r\n"
                       b"DM 100 137-48-19.6 33.4407 88-2-7.22 13.11 0.0037 20\r\nDE\r\n"
                       b"B GPS5-GPS2 323-3-48.33 0.001\r\n")
    yield "info_obs", (b".ERRORS 1 0.003 & 3 0.0005 0.0005 0.001\n.INST TS16\n"
                       b"DB K_412\nDN A1 0-0-0 & 1.552/1.800\nDN A2 90.5 2.5\ndn a3 -10 !\nDE\n"
                       b"A K_412-A1-A2 89-59-58 1.5 1.5/1.3/1.4\nD K_412-A1 100.002 0.002 1.5/1.3\n"
                       b"V K_412-A1 91-0-0 & 1.5/1.3\nM K_412-A1-A2 90 100 90-0-1 2 0.003 5 1.5/1.3/1.4\n"
                       b"SS K_412-A1-P9 45-30 12.5 89-30-30 1.5/2\n.UNITS USFEET\n"
                       b"D A1-A2 328.1 & 5/5.5\n.units ifeet\nB A1-A2 45-0-0.5\n")
    yield "info_obs", (b".UNITS IFEET\nL BM1-BM2 -1.25 1000\nL BM2-BM3 +0.512 0 0.002\n"
                       b".ERRORS & & & & & & 0.004\nL BM3-BM1 0.738 2500.5 !\n")
    yield "info_obs", (b"DB S1\nDN S2 0\nDB S2\nDN S3 0\nDE\nDN S4 10\nDE\nX S1-S2 10\nD S1 10\n"
                       b"D S1-S2 0\nV S1-S2 180-0-0\nA S1-S2-S3 12-60-0\nD ABCDEFGHI-S2 10\nD S1-S1 10\n"
                       b"B S1-S2 10 1/2\nL S1-S2 1 0\n.ERRORS 0\n.UNITS FEET\n.REFRACTION nan\nDB S9\nDE\nDB S5\n"
                       b"DM S6 10 20 30 1 2\n")


def observation_run_seeds():
    """The INFO.OBS files of observation_seeds() in whole projects: adjusted
    with a control station of their own names, and as the INFO.OBS onto which
    a raw file of a combined job is imported."""
    korval_inf = b"   2   2   1   1   0   1   1         0.0000\r\n"
    control = (b" 100      45 56 39.68314  0.0010  66 38 11.76350  0.0010     44.6935  0.0010 0\r\n"
               b" GPS5     45 56 42.68314  0.0010  66 38 13.76350  0.0010     45.6935  0.0010 1\r\n")
    raw = (ROOT / "tests" / "rawimp" / "fixtures" / "TSJOB.RW5").read_bytes()
    for _, observations in observation_seeds():
        yield "netadj_obs_run", joined(korval_inf, control, observations)
        yield "rawimp_obs_run", joined(control, observations, raw)
    # A set left open at the end, in feet: the import closes it and writes in metres.
    yield "rawimp_obs_run", joined(control, b".UNITS USFEET\nDB 100\nDN APOG 0-0-0\n", raw)


def spread(seeds, count, rng):
    """Up to `count` seeds spread over the range of sizes."""
    seeds = sorted(seeds, key=len)
    if len(seeds) <= count:
        return seeds
    step = len(seeds) / count
    picked = [seeds[int(k * step)] for k in range(count)]
    rng.shuffle(picked)
    return picked


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("snapshots", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "fuzz" / "corpus")
    parser.add_argument("--per-target", type=int, default=30)
    args = parser.parse_args()

    by_target = {}
    projects = [p for p in sorted(args.snapshots.iterdir()) if p.is_dir()]
    generated = [seed for project in projects for seed in seeds_of_project(project)]
    generated += list(zone_file_seeds()) + list(parameter_seeds()) + list(geoid_grid_seeds())
    generated += list(observation_seeds()) + list(observation_run_seeds())
    for target, seed in generated:
        if 0 < len(seed) <= LARGEST_SEED or target == "zone_files":
            by_target.setdefault(target, {})[hashlib.sha1(seed).hexdigest()] = seed

    rng = random.Random(8)
    for target, seeds in sorted(by_target.items()):
        folder = args.out / target
        folder.mkdir(parents=True, exist_ok=True)
        chosen = spread(list(seeds.values()), args.per_target, rng)
        for seed in chosen:
            (folder / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)
        print(f"{target}: {len(chosen)} seeds of {len(seeds)}")


if __name__ == "__main__":
    main()
