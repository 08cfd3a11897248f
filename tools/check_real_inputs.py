#!/usr/bin/env python3
"""Imports every OPUS / OPUS-RS report and every .RW5 raw file of a folder and
checks what the importers made of them against the files themselves.

    tools/check_real_inputs.py FOLDER [--bin build/bin] [--keep DIR]

FOLDER is searched with its sub-folders: *.txt / *.TXT files holding a solution
report, and *.rw5 / *.RW5 files. Each is imported in a project folder of its
own (under a temporary folder, or DIR with --keep), with the programs of
--bin (SOLNIMP, RAWIMP, NETADJ; build them first).

- Each standard solution report gives its solved station as a control record
  whose position equals the report's first (NAD 83) frame to 0.00001" and
  0.001 m, with the accuracies as standard deviations; a station south of the
  equator has the '-' of its latitude in column 10.
- Every station name RAWIMP writes stands for one place: a second place under
  a name already written (more than 1 m away, or another name cut to the same
  8 columns) is written with ~1, ~2, ..., as this script expects independently;
  a file with no GPS vector to import ends with status 1 and writes no INFO.VEC.
- Each vector RAWIMP writes is compared with a computation from the raw file's
  own records: the receiver's G1 vector where one follows the point, else the
  difference of the two positions turned into X, Y, Z by GeographicLib's
  CartConvert (Debian package geographiclib-tools). Every component must agree
  within 0.1 mm, and the correlations written must be those of the G2/G3
  covariance with the error model's term added.
- Each imported job is adjusted by NETADJ (NAD 83, minimally constrained) with
  the position of its first base typed in as the one control station; the
  adjusted stations are compared with the raw file's positions of them.
- Every total-station shot of a raw file (SS, TR, BD, BR, FD, FR) is in INFO.OBS,
  found by the "# line n" RAWIMP writes after it, with its values to the last
  digit of the raw file, compared as exact decimals: the circle reading AR (or
  AR less BC for a side shot, 180 degrees less for a reverse face), the zenith
  angle ZE (taken from 360 degrees on a reverse face), the slope distance SD,
  HI and HR of the last LS before it; or it is named on the console with its
  line. Values RAWIMP computes from other forms (AZ, AL, DR, DL, VA, HD, CE,
  gons) are recomputed here and compared to the digits written. A file with
  total-station work but no GPS vector imports it with status 0. The job is
  then adjusted with INFO.OBS: no line of it may be set aside, and the stations
  that nothing places are counted (the setups RAWIMP names as needing control).

Prints one line of figures per file and exits non-zero when a check fails.
"""
import argparse
from fractions import Fraction
import math
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ERROR_MODEL = (0.01, 1.0)  # metres, ppm
VECTOR_TOLERANCE = 0.0001  # metres
SECONDS_TOLERANCE = 0.00001  # arc-seconds
HEIGHT_TOLERANCE = 0.001  # metres
CORRELATION_TOLERANCE = 1.5e-6
KORVAL_INF = "   2   1   1   1   0   1   1         0.0001\r\n"  # NAD 83, minimally constrained

failures = []


def fail(message):
    failures.append(message)
    print("  FAIL: " + message)


def run(program, folder, answers):
    result = subprocess.run([str(program)], cwd=folder, input=answers.encode(), capture_output=True, timeout=300)
    return result.returncode, result.stdout.decode("latin-1")


def lines_of(path):
    return path.read_bytes().decode("latin-1").splitlines()


# ---------------------------------------------------------------- OPUS reports

TITLES = ("NGS OPUS-RS SOLUTION REPORT", "NGS OPUS SOLUTION REPORT")


def report_value(lines, key):
    """Tokens after the first line beginning with `key` after the title."""
    start = next(k for k, line in enumerate(lines) if any(t in line for t in TITLES))
    for line in lines[start + 1:]:
        if line.lstrip().startswith(key):
            return line.lstrip()[len(key):].split()
    return None


def dms_seconds(degrees, minutes, seconds):
    return abs(int(degrees)) * 3600 + int(minutes) * 60 + float(seconds)


def check_report(path, work, binaries):
    lines = lines_of(path)
    folder = work / ("opus-" + path.stem)
    folder.mkdir()
    shutil.copy(path, folder / path.name)
    status, console = run(binaries / "SOLNIMP", folder, f"{path.stem}\nN\n\n")
    lat = report_value(lines, "LAT:")
    west = report_value(lines, "W LON:")
    height = report_value(lines, "EL HGT:")
    rinex = report_value(lines, "RINEX FILE:")
    info = lines_of(folder / "INFO.VEC") if (folder / "INFO.VEC").exists() else []
    if status != 0 or len(info) != 1:
        fail(f"{path.name}: SOLNIMP status {status}, {len(info)} records")
        return
    record = info[0]
    if lines_of(folder / "OPUS.VEC") != info:
        fail(f"{path.name}: OPUS.VEC differs from INFO.VEC")
    name = record[1:9]
    # A south latitude has its '-' in column 10, the report's before its degrees.
    d_lat = abs(dms_seconds(record[10:12], record[13:15], record[16:24]) - dms_seconds(*lat[:3]))
    if (record[9] == "-") != lat[0].startswith("-"):
        d_lat = float("inf")
    d_lon = abs(dms_seconds(record[33:36], record[37:39], record[40:48]) - dms_seconds(*west[:3]))
    d_height = abs(float(record[56:68]) - float(height[0].replace("(m)", "")))
    sds = [float(record[24:32]), float(record[48:56]), float(record[68:76])]
    accuracies = [max(float(t.replace("(m)", "")), 0.0001) for t in (lat[3], west[3], height[1])]
    expected_name = rinex[0][:4].upper().ljust(8)
    ok = (d_lat <= SECONDS_TOLERANCE and d_lon <= SECONDS_TOLERANCE and d_height <= HEIGHT_TOLERANCE
          and all(abs(a - b) < 1e-9 for a, b in zip(sds, accuracies)) and name == expected_name
          and record[77] == "1")
    if not ok:
        fail(f"{path.name}: record {record!r} against the report")
    print(f"{path.name:40s} {name} dLAT {d_lat:.5f}\" dLON {d_lon:.5f}\" dH {d_height:.4f} m"
          f"  SD {sds[0]:.4f} {sds[1]:.4f} {sds[2]:.4f}")


# ------------------------------------------------------------------ RW5 files


def packed_degrees(text):
    """A packed angle DDD.MMSSsss as signed decimal degrees, from its digits."""
    negative = text.startswith("-")
    whole, _, fraction = text.lstrip("+-").partition(".")
    fraction = fraction.ljust(4, "0")
    value = int(whole) + int(fraction[:2]) / 60 + float(fraction[2:4] + "." + fraction[4:] + "0") / 3600
    return -value if negative else value


def packed_dms(text):
    """The same angle as (degrees, minutes, seconds) of its absolute value."""
    whole, _, fraction = text.lstrip("+-").partition(".")
    fraction = fraction.ljust(4, "0")
    return int(whole), int(fraction[:2]), float(fraction[2:4] + "." + fraction[4:] + "0")


def fields(line):
    """The tagged fields of a comma-separated record: {tag: value} (first wins)."""
    tags = {}
    for field in line.split(",")[1:]:
        tags.setdefault(field[:2], field[2:])
    return tags


def first_key_after(line, keys, start):
    found = [(line.find(key, start), key) for key in keys if line.find(key, start) >= 0]
    return min(found)[1] if found else None


def read_raw_file(lines):
    """Bases and points of a raw file, with the vectors that belong to them."""
    bases, points = [], []
    base = None
    for k, line in enumerate(lines):
        if line.startswith("BP,"):
            tags = fields(line)
            if "PN" not in tags or "LA" not in tags or "LN" not in tags:
                continue
            height_key = first_key_after(line, ("EL", "HT"), line.find("LN") + 2)
            longitude = tags["LN"]
            if height_key == "HT":
                longitude = longitude.lstrip("-")  # the older records: always west
            base = {"name": tags["PN"], "la": tags["LA"], "ln": longitude, "h": float(tags[height_key])}
            bases.append(base)
        elif line.startswith("GPS,"):
            tags = fields(line)
            point = {"name": tags["PN"], "la": tags["LA"], "ln": tags["LN"], "h": float(tags["EL"]),
                     "base": base, "g1": None, "deleted": False}
            for follow in lines[k + 1:]:
                if follow.startswith("--") or follow.startswith("G0"):
                    continue
                if follow.startswith("G1,") and point["g1"] is None:
                    g1 = fields(follow)
                    if g1["PN"] == point["name"] and base is not None and g1["BP"] == base["name"]:
                        point["g1"] = [float(g1[t]) for t in ("DX", "DY", "DZ")]
                        continue
                    break
                if follow.startswith("G2,") and point["g1"] is not None and "g2" not in point:
                    point["g2"] = [float(fields(follow)[t]) for t in ("VX", "VY", "VZ")]
                    continue
                if follow.startswith("G3,") and "g2" in point:
                    point["g3"] = [float(fields(follow)[t]) for t in ("XY", "XZ", "YZ")]
                break
            points.append(point)
        elif line.startswith("--Deleted Point ID(s):"):
            ids = re.split(r"[,\s]+", line.split(":", 1)[1].split(" from the coordinate file")[0].strip())
            for point in points:
                if point["name"] in ids:
                    point["deleted"] = True
    return bases, points


def cart_convert(positions):
    """Earth-centred X, Y, Z of (latitude, east longitude, height) by CartConvert."""
    text = "".join(f"{lat:.12f} {lon:.12f} {h:.6f}\n" for lat, lon, h in positions)
    result = subprocess.run(["CartConvert", "-p", "9"], input=text.encode(), capture_output=True, check=True)
    return [tuple(map(float, line.split())) for line in result.stdout.decode().splitlines()]


def geodetic(record):
    return packed_degrees(record["la"]), packed_degrees(record["ln"]), record["h"]


def expected_vector(point, base_xyz, point_xyz):
    if point["g1"] is not None:
        delta = point["g1"]
    else:
        delta = [p - b for p, b in zip(point_xyz, base_xyz)]
    length = math.sqrt(sum(d * d for d in delta))
    s = (ERROR_MODEL[0] + ERROR_MODEL[1] / 1e6 * length) / math.sqrt(3)
    sds, rhos = [s] * 3, None
    if point["g1"] is not None and "g2" in point:
        c = [v + s * s for v in point["g2"]]
        sds = [math.sqrt(v) for v in c]
        if "g3" in point:
            xy, xz, yz = point["g3"]
            rhos = [xy / (sds[0] * sds[1]), xz / (sds[0] * sds[2]), yz / (sds[1] * sds[2])]
    return delta, sds, rhos


def control_record(name, base):
    lat = packed_dms(base["la"])
    east = not base["ln"].startswith("-") and float(base["ln"]) != 0
    lon = packed_dms(base["ln"])
    if east:  # the project files hold west longitudes from 0 to 360
        units = round((360 * 3600 - (lon[0] * 3600 + lon[1] * 60 + lon[2])) * 1e5)
        lon = (units // 360000000, units // 6000000 % 60, units % 6000000 / 1e5)
    return (f" {name:8s} {lat[0]:2d} {lat[1]:2d} {lat[2]:8.5f}  0.0001 {lon[0]:3d} {lon[1]:2d} {lon[2]:8.5f}"
            f"  0.0001 {base['h']:11.4f}  0.0001 1\r\n")


def adjusted_stations(out_vec):
    """Station name -> (latitude, west longitude in degrees or None, height) of
    the report. (A longitude the report cannot print, in asterisks, is None.)"""
    stations = {}
    pattern = re.compile(r"^ (.{8})\s+(\d+)\s+(\d+)\s+([\d.]+)\s+(-?\d+)\s+(\S+)\s+(\S+)\s+(-?[\d.]+)\s*$")
    for line in out_vec:
        m = pattern.match(line)
        if m:
            lat = int(m.group(2)) + int(m.group(3)) / 60 + float(m.group(4)) / 3600
            west = None
            if "*" not in m.group(6) + m.group(7):
                sign = -1 if m.group(5).startswith("-") else 1
                west = sign * (abs(int(m.group(5))) + int(m.group(6)) / 60 + float(m.group(7)) / 3600)
            stations[m.group(1)] = (lat, west, float(m.group(8)))
    return stations


SAME_PLACE = 1.0  # metres: shots of one point closer than this are one place


def written_names(used, renamed, xyz):
    """The 8 columns of every base and point of the used vectors, one name for
    each place: (from names, to names), in the order of the vectors."""
    places = []  # [full name, xyz, written]

    def use(full, where):
        for name, at, written in places:
            if name == full and math.dist(at, where) <= SAME_PLACE:
                return written
        written = full[:8].ljust(8)
        n = 1
        while any(p[2] == written for p in places):
            written = (full[:8 - len(f"~{n}")] + f"~{n}").ljust(8)
            n += 1
        places.append([full, where, written])
        return written

    n = len(used)
    froms, tos = [], []
    for k, point in enumerate(used):
        base = point["base"]
        froms.append(use(renamed.get((base["name"], base["la"], base["ln"]), base["name"]), xyz[k]))
        tos.append(use(point["name"], xyz[n + k]))
    return froms, tos


def check_raw_file(path, work, binaries):
    lines = lines_of(path)
    bases, points = read_raw_file(lines)
    folder = work / ("rw5-" + path.stem)
    folder.mkdir()
    shutil.copy(path, folder / path.name)
    # A base named 0 or without a name is named once per base, in order.
    # (A name that no point of the file has.)
    renamed, answers = {}, []
    taken = {p["name"][:8] for p in points} | {b["name"][:8] for b in bases}
    for base in bases:
        key = (base["name"], base["la"], base["ln"])
        if base["name"] in ("", "0") and key not in renamed:
            renamed[key] = next(n for n in (f"BASE{k}" for k in range(len(renamed), 10000)) if n not in taken)
            taken.add(renamed[key])
            answers.append(renamed[key])
    stem = path.name[: -len(path.suffix)]
    status, console = run(binaries / "RAWIMP", folder, "\n".join([f"{ERROR_MODEL[0]} {ERROR_MODEL[1]}", stem]
                                                                 + answers + ["", ""]))
    info = lines_of(folder / "INFO.VEC") if (folder / "INFO.VEC").exists() else []
    used = [p for p in points if p["base"] is not None and not p["deleted"]]
    station_work = bool(read_station_work(lines))
    if not used:
        # No GPS vector: said so; with nothing else, status 1 and no INFO.VEC
        # made; a total-station job imports its work with status 0.
        print(f"{path.name:48s} no GPS vectors ({len(lines)} lines): "
              + ("said so" if "NO GPS VECTORS FOUND" in console else "NOT SAID") + f", status {status}")
        if "NO GPS VECTORS FOUND" not in console or status != (0 if station_work else 1) or info:
            fail(f"{path.name}: a file without vectors gave status {status} and {len(info)} records")
        if check_station_work(path, lines, folder, console):
            adjust_with_observations(path, folder)
        return
    if status != 0 or len(info) != len(used):
        fail(f"{path.name}: RAWIMP status {status}, {len(info)} vectors for {len(used)} points")
        return
    xyz = cart_convert([geodetic(p["base"]) for p in used] + [geodetic(p) for p in used])
    n = len(used)
    froms, tos = written_names(used, renamed, xyz)
    # Every name written stands for one place.
    places = {}
    for k, record in enumerate(info):
        places.setdefault(record[1:9], []).append(xyz[k])
        places.setdefault(record[10:18], []).append(xyz[n + k])
    for name, where in places.items():
        if any(math.dist(where[0], at) > SAME_PLACE for at in where):
            fail(f"{path.name}: the name {name.strip()} stands for places "
                 f"{max(math.dist(where[0], at) for at in where):.3f} m apart")
    largest, largest_rho, measured, unequal, from_tie = 0.0, 0.0, 0, 0, 0.0
    for k, (point, record) in enumerate(zip(used, info)):
        delta, sds, rhos = expected_vector(point, xyz[k], xyz[n + k])
        written = [float(record[18:31]), float(record[38:51]), float(record[58:71])]
        written_sds = [float(record[31:38]), float(record[51:58]), float(record[71:78])]
        if record[1:9] != froms[k] or record[10:18] != tos[k]:
            fail(f"{path.name}: vector {record[1:18]!r} for {froms[k]} to {tos[k]} ({point['name']})")
        largest = max(largest, *(abs(a - b) for a, b in zip(written, delta)))
        # Components whose written value is not the independent one rounded to 0.1 mm.
        # (Such a value lies next to a rounding tie: how far from it tells how
        # closely the two computations agree.)
        for field, d in zip((record[18:31], record[38:51], record[58:71]), delta):
            if field.strip() not in (f"{d:.4f}", f"{d:.4f}".replace("-0.0000", "0.0000")):
                unequal += 1
                from_tie = max(from_tie, abs(abs(d) * 1e4 % 1 - 0.5) * 1e-4)
        if any(abs(a - b) > 0.00005 + 1e-9 for a, b in zip(written_sds, sds)):
            fail(f"{path.name}: standard deviations {written_sds} for {sds}")
        measured += point["g1"] is not None
        if rhos is None:
            if len(record) > 78:
                fail(f"{path.name}: columns after 78 without correlations: {record!r}")
        else:
            written_rhos = [float(record[78:88]), float(record[88:98]), float(record[98:108])]
            largest_rho = max(largest_rho, *(abs(a - b) for a, b in zip(written_rhos, rhos)))
    if largest > VECTOR_TOLERANCE:
        fail(f"{path.name}: a vector differs by {largest * 1000:.3f} mm")
    if largest_rho > CORRELATION_TOLERANCE:
        fail(f"{path.name}: a correlation differs by {largest_rho:.2e}")
    conflicts = re.findall(r"^ NAME .* STANDS FOR TWO POSITIONS .*$", console, re.M)
    withdrawn = len([p for p in points if p["deleted"] and p["base"] is not None])
    print(f"{path.name:48s} {n:4d} vectors ({measured} from G1), largest difference {largest * 1000:.3f} mm,"
          f" {3 * n - unequal}/{3 * n} components as the independent value rounded"
          + (f" (the others {from_tie * 1e6:.2f} um from a tie)" if unequal else "")
          + (f", correlations within {largest_rho:.1e}" if measured else "")
          + (f", {withdrawn} withdrawn" if withdrawn else "")
          + (f", {len(conflicts)} names written apart for a second place" if conflicts else ""))
    # The GPS part is adjusted alone, then the whole job with INFO.OBS.
    observations = folder / "INFO.OBS"
    if observations.exists():
        observations.rename(folder / "INFO.OBS.KEPT")
    adjust_job(path, folder, info, used, renamed, froms, tos)
    if (folder / "INFO.OBS.KEPT").exists():
        (folder / "INFO.OBS.KEPT").rename(observations)
    if check_station_work(path, lines, folder, console):
        (folder / "INFO.VEC").write_bytes((control_record(froms[0], used[0]["base"])
                                           + "".join(l + "\r\n" for l in info)).encode())
        adjust_with_observations(path, folder)


# ------------------------------------------------------- total-station records

SHOT_KINDS = ("SS", "TR", "BD", "BR", "FD", "FR")
HORIZONTAL_TAGS = ("AR", "AL", "AZ", "BR", "DR", "DL")
VERTICAL_TAGS = ("ZE", "VA", "CE")
FULL, HALF, RIGHT = Fraction(360 * 3600), Fraction(180 * 3600), Fraction(90 * 3600)


def shot_fields(line):
    """The tagged fields of a record before its description: [(tag, value)]."""
    found = []
    for field in line.split(",")[1:]:
        if field.startswith("--"):
            break
        found.append((field[:2], field[2:]))
    return found


def first_tagged(fields_, tags):
    return next(((t, v) for t, v in fields_ if t in tags), (None, None))


def packed_seconds(text):
    """A packed angle DDD.MMSSsss in arc-seconds, exactly."""
    negative = text.startswith("-")
    whole, _, fraction = text.lstrip("+-").partition(".")
    fraction = fraction.ljust(4, "0")
    value = (int(whole) * 3600 + int(fraction[:2]) * 60 + int(fraction[2:4])
             + (Fraction(int(fraction[4:]), 10 ** len(fraction[4:])) if fraction[4:] else 0))
    return -value if negative else value


def obs_seconds(text):
    """An INFO.OBS angle d-m-s in arc-seconds, exactly."""
    d, m, sec = text.split("-")
    return int(d) * 3600 + int(m) * 60 + Fraction(sec)


def read_station_record(number, kind, tags, angle, heights, setup, expected):
    """What INFO.OBS must hold for one BK or shot record (into `expected`)."""
    if kind == "BK":
        setup.update(bp=tags["BP"], bc=angle(tags["BC"]), bs=angle(tags["BS"]) if tags.get("BS") else None)
        expected[number] = {"kind": "BK", "target": tags["BP"], "direction": setup["bc"] % FULL,
                            "hi": heights["HI"], "ht": heights["HR"], "setup": setup}
    elif kind in SHOT_KINDS:
        h_tag, h_value = first_tagged(tags.items(), HORIZONTAL_TAGS)
        v_tag, v_value = first_tagged(tags.items(), VERTICAL_TAGS)
        l_tag, l_value = first_tagged(tags.items(), ("SD", "HD"))
        e = {"kind": kind, "target": tags.get("FP"), "hi": heights["HI"], "ht": heights["HR"], "setup": setup,
             "computed": h_tag != "AR" or v_tag != "ZE" or l_tag == "HD" or angle is not packed_seconds}
        expected[number] = {"kind": kind, "target": tags.get("FP")}  # until its values are read
        bc, bs = setup["bc"] or 0, setup["bs"]
        h = angle(h_value)
        direction = {"AR": h, "AZ": (bc + h - bs) if bs is not None else None, "AL": -h,
                     "DR": bc + HALF + h, "DL": bc + HALF - h}.get(h_tag)
        zenith, distance = None, Fraction(l_value) if l_value else None
        if v_tag == "ZE":
            zenith = angle(v_value)
        elif v_tag == "VA":
            zenith = RIGHT - angle(v_value)
        elif v_tag == "CE" and distance:
            c, d = float(v_value), float(distance)
            zenith = Fraction(math.degrees(math.acos(c / d) if l_tag == "SD" else math.atan2(d, c)) * 3600)
            if l_tag == "HD":
                distance = Fraction(math.hypot(d, c))
            l_tag = "SD"
        if zenith is not None and zenith > HALF and v_tag != "CE":
            zenith = FULL - zenith
            if h_tag == "AR" and direction is not None:
                direction -= HALF
        if l_tag == "HD" and distance and zenith:
            distance = distance / Fraction(math.sin(math.radians(float(zenith) / 3600)))
        e.update(direction=None if direction is None else direction % FULL, zenith=zenith,
                 distance=distance if distance else None)
        expected[number] = e


def read_station_work(lines):
    """Every shot of the raw file with the values INFO.OBS must hold for it,
    and the backsight directions: {raw line: expected}. Exact values are
    Fractions; `computed` marks values formed from other forms."""
    expected, unit, gons, mode_record = {}, "1", False, False
    heights = {"HI": "0", "HR": "0"}
    setup = None  # {"at", "bp", "bc", "bs", "shots"}: the setup in force
    for k, line in enumerate(lines):
        number = k + 1
        if line.startswith("--MO,") and not mode_record or line.startswith("MO,"):
            mode_record = mode_record or line.startswith("MO,")
            tags = fields(line.lstrip("-"))
            unit, gons = tags.get("UN", "1"), tags.get("AU", "0") == "1"
            continue
        if line.startswith("--Deleted Point ID(s):"):
            ids = re.split(r"[,\s]+", line.split(":", 1)[1].split(" from the coordinate file")[0].strip())
            for n, e in list(expected.items()):
                if e.get("target") in ids and e["kind"] != "BK" and n < number:
                    del expected[n]
            continue
        kind = line[:2]
        tags = dict(shot_fields(line)) if len(line) > 2 and line[2] == "," else {}
        angle = (lambda t: Fraction(t) * 3240) if gons else packed_seconds
        if kind == "LS" and tags:
            for key in ("HI", "HR"):
                if key in tags:
                    heights[key] = tags[key]
        elif kind == "OC" and tags:
            setup = {"at": tags.get("OP", ""), "bp": None, "bc": None, "bs": None, "shots": 0}
        elif kind in ("BK",) + SHOT_KINDS and tags and setup is not None:
            if kind == "BK" and (setup["shots"] or setup["bp"]):
                setup = {"at": setup["at"], "bp": None, "bc": None, "bs": None, "shots": 0}  # the circle set anew
            setup["shots"] += kind != "BK"
            try:
                read_station_record(number, kind, tags, angle, heights, setup, expected)
            except (KeyError, ValueError, ZeroDivisionError, TypeError):
                expected[number] = {"kind": "?", "target": None}  # a record this check cannot read
    return expected


def written_records(obs_lines, file_name):
    """The records RAWIMP wrote for `file_name`: {raw line: (code, fields)}."""
    records, mine = {}, False
    for line in obs_lines:
        if line.startswith("# RAWIMP: "):
            mine = line[len("# RAWIMP: "):] == file_name
            continue
        record, _, comment = line.partition("  # line ")
        if mine and comment:
            parts = record.split()
            records[int(comment)] = (parts[0], parts[1:])
    return records


def check_station_work(path, lines, folder, console):
    """Every shot of the raw file in INFO.OBS with its values, or named."""
    expected = read_station_work(lines)
    shots = [n for n, e in expected.items() if e["kind"] != "BK"]
    if not shots:
        return False
    obs_path = folder / "INFO.OBS"
    written = written_records(lines_of(obs_path), path.name) if obs_path.exists() else {}
    named = set(int(n) for n in re.findall(r"^ LINE (\d+)", console, re.M))
    exact, computed, skipped, unchecked, bad = 0, 0, 0, 0, []
    tolerance = {"angle": Fraction(1, 1000), "length": Fraction(1, 10 ** 6)}
    for number, e in sorted(expected.items()):
        record = written.get(number)
        if e["kind"] == "?":
            unchecked += record is not None
            continue
        if record is None:
            if e["kind"] == "BK":
                continue  # a face of the set measures the backsight
            skipped += 1
            if number not in named:
                bad.append(f"line {number} neither in INFO.OBS nor named")
            continue
        code, values = record
        heights = values[-1].split("/")
        setup = e["setup"]
        if code == "SS":
            angle_written = obs_seconds(values[1])
            want = None if setup["bc"] is None or e["direction"] is None else (e["direction"] - setup["bc"]) % FULL
        else:
            angle_written, want = obs_seconds(values[1]), e["direction"]
        checks = [("angle", angle_written, want)]
        if code in ("SS", "DM"):
            checks += [("length", Fraction(values[-3]), e["distance"]), ("angle", obs_seconds(values[-2]), e["zenith"])]
        checks += [("length", Fraction(heights[0]), Fraction(e["hi"])), ("length", Fraction(heights[1]), Fraction(e["ht"]))]
        close = e.get("computed")
        for what, got, value in checks:
            if value is None or (got != value if not close else abs(got - value) > tolerance[what]):
                bad.append(f"line {number}: {code} {' '.join(values)} for {what} {float(value or 0)}")
        if e["kind"] != "BK":
            computed += 1 if close else 0
            exact += 0 if close else 1
    for message in bad[:5]:
        fail(f"{path.name}: {message}")
    if len(bad) > 5:
        fail(f"{path.name}: {len(bad) - 5} more shots not as the raw file gives them")
    print(f"{'':48s} {len(shots)} total-station shots: {exact} in INFO.OBS to the last digit"
          + (f", {computed} computed from other forms" if computed else "")
          + (f", {skipped} named on the console and not written" if skipped else "")
          + (f", {unchecked} written that this check cannot read" if unchecked else ""))
    return True


def adjust_with_observations(path, folder):
    """NETADJ on the job's INFO.VEC (its first base held) and INFO.OBS: no
    line of INFO.OBS set aside; the stations it cannot place are counted."""
    status, console = run(BINARIES / "NETADJ", folder, "\n")
    if "LINE IGNORED IN INFO.OBS" in console:
        fail(f"{path.name}: NETADJ set aside lines of the INFO.OBS RAWIMP wrote")
    unplaced = len(re.findall(r"CANNOT BE PLACED FROM THE OBSERVATIONS", console))
    unconnected = len(re.findall(r"HAS NO CONNECTION TO CONTROL", console))
    text = "\n".join(lines_of(folder / "OUT.VEC")) if (folder / "OUT.VEC").exists() else ""
    sigma = re.search(r"STANDARD ERROR OF UNIT WEIGHT IS\s+([\d.]+)", text)
    dof = re.search(r"WITH\s+(\d+) DEGREES OF FREEDOM", text)
    if status == 0 and sigma and dof:
        outcome = f"DOF {dof.group(1)}, sigma0 {float(sigma.group(1)):.3f}"
    elif unplaced or unconnected:
        outcome = f"status {status}, stations that need control: {unplaced + unconnected}"
    else:
        said = [l.strip() for l in console.strip().splitlines() if l.strip() and not l.startswith("Stop")]
        outcome = f"status {status}, " + (said[-1] if said else "")
        if status not in (0, 1):
            fail(f"{path.name}: NETADJ with INFO.OBS: {outcome}")
    print(f"{'':48s} NETADJ with INFO.OBS: {outcome}")


def connected_parts(info):
    """The vector records split into parts that share no station, in file order."""
    parent = {}

    def root(name):
        parent.setdefault(name, name)
        while parent[name] != name:
            parent[name] = parent[parent[name]]
            name = parent[name]
        return name

    for record in info:
        parent[root(record[1:9])] = root(record[10:18])
    parts = {}
    for k, record in enumerate(info):
        parts.setdefault(root(record[1:9]), []).append(k)
    return list(parts.values())


def adjust(folder, control, records):
    """NETADJ on one control record and `records`: (stations, DOF, sigma0) or the reason it failed."""
    (folder / "INFO.VEC").write_bytes((control + "".join(l + "\r\n" for l in records)).encode())
    (folder / "KORVAL.INF").write_bytes(KORVAL_INF.encode())
    status, console = run(BINARIES / "NETADJ", folder, "\n")
    out_vec = lines_of(folder / "OUT.VEC") if (folder / "OUT.VEC").exists() else []
    text = "\n".join(out_vec)
    sigma = re.search(r"STANDARD ERROR OF UNIT WEIGHT IS\s+([\d.]+)", text)
    dof = re.search(r"WITH\s+(\d+) DEGREES OF FREEDOM", text)
    if status != 0 or sigma is None or dof is None:
        unconnected = len(re.findall(r"HAS NO CONNECTION TO CONTROL", console))
        return None, (f"{unconnected} stations without connection to the base held" if unconnected
                      else f"status {status}, " + console.strip().splitlines()[-1])
    return (adjusted_stations(out_vec), int(dof.group(1)), float(sigma.group(1))), None


def adjust_job(path, folder, info, used, renamed, froms, tos):
    """Adjusts the job with its first base held; a job whose bases share no
    station is adjusted part by part, each part with its own first base held."""
    def held(k):
        return froms[k], used[k]["base"]

    result, reason = adjust(folder, control_record(*held(0)), info)
    parts = [list(range(len(info)))]
    results = [result]
    if result is None:
        print(f"{'':48s} NETADJ with base {froms[0].strip()} held: {reason}")
        parts = connected_parts(info)
        results = []
        for part in parts:
            result, reason = adjust(folder, control_record(*held(part[0])), [info[k] for k in part])
            if result is None:
                fail(f"{path.name}: NETADJ did not adjust a part of the job: {reason}")
                return
            results.append(result)
    largest, stations, dof, sigma, unprinted = 0.0, 0, 0, 0.0, 0
    for part, (adjusted, part_dof, part_sigma) in zip(parts, results):
        stations += len(adjusted)
        dof += part_dof
        sigma = max(sigma, part_sigma)
        # Each written name is one place: the file's shots of it are compared
        # with its adjusted position.
        by_name = {}
        for k in part:
            by_name.setdefault(tos[k], []).append(used[k])
        unprinted += sum(1 for n in by_name if n in adjusted and adjusted[n][1] is None)
        names = [n for n in by_name if n in adjusted and adjusted[n][1] is not None]
        file_xyz = cart_convert([geodetic(p) for n in names for p in by_name[n]])
        adjusted_xyz = cart_convert([(adjusted[n][0], -adjusted[n][1], adjusted[n][2]) for n in names])
        k = 0
        for n, position in zip(names, adjusted_xyz):
            shots = file_xyz[k:k + len(by_name[n])]
            k += len(by_name[n])
            mean = [sum(c) / len(shots) for c in zip(*shots)]
            largest = max(largest, math.dist(mean, position))
    held_text = "its first base held" if len(parts) == 1 else f"{len(parts)} parts, each with its own base held"
    compared = (f"adjusted stations within {largest * 1000:.1f} mm of the file's positions" if not unprinted
                else f"the report prints no longitude for the {unprinted} stations east of Greenwich")
    print(f"{'':48s} NETADJ, {held_text}: {stations} stations, DOF {dof}, sigma0 {sigma:.3f}; {compared}")


def main():
    global BINARIES
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--bin", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent / "build" / "bin")
    parser.add_argument("--keep", type=pathlib.Path, help="folder for the project folders (kept)")
    args = parser.parse_args()
    BINARIES = args.bin.resolve()
    if shutil.which("CartConvert") is None:
        sys.exit("CartConvert not found: apt-get install geographiclib-tools")
    for program in ("SOLNIMP", "RAWIMP", "NETADJ"):
        if not (BINARIES / program).exists():
            sys.exit(f"{BINARIES / program} not found: build the suite first")
    work = args.keep.resolve() if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="korval-real-"))
    work.mkdir(parents=True, exist_ok=True)
    files = sorted(p for p in args.folder.rglob("*") if p.is_file())
    reports = [p for p in files if p.suffix.lower() == ".txt" and any(t.encode() in p.read_bytes() for t in TITLES)]
    raws = [p for p in files if p.suffix.lower() == ".rw5"]
    print(f"{len(reports)} solution reports, {len(raws)} raw files; projects in {work}")
    for path in reports:
        check_report(path, work, BINARIES)
    for path in raws:
        check_raw_file(path, work, BINARIES)
    if not args.keep:
        shutil.rmtree(work)
    print(f"{len(failures)} checks failed" if failures else "all checks passed")
    sys.exit(1 if failures else 0)


BINARIES = None

if __name__ == "__main__":
    main()
