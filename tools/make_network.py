#!/usr/bin/env python3
"""Writes a synthetic GPS network as a project vector file (INFO.VEC).

Stations lie over an area about twice as long (east-west) as wide, near
40 N, 77.5 W, in one of two spreads:

  grid       (the default) a jittered grid. Each vector joins two nearby
             stations: first the ties of a shortest spanning tree, so that
             every station is connected, then the shortest remaining ties
             among each station's nearest neighbours.
  clustered  a spread of national networks: towns and cities of every size
             (clusters of stations), a thinner scatter over the country
             between them, and gaps where no station stands (lakes, ranges).
             Each station is joined to its near neighbours (the nearest
             first, then the second nearest, and so on, station by station),
             every part of the network to the nearest other part, and a few
             long lines (tens to hundreds of kilometres) cross the country.
             Unless given, the area grows with the stations (25 km^2 each),
             the vectors are 5.36 per station and the control 1 % of them:
             the proportions of a national readjustment (80,245 stations,
             429,757 vectors).

In both, a few lines are observed twice. Observed differences are the true
Earth-centred differences (NAD 83) plus noise of 5 mm + 1 ppm; control
positions are exact.

The records come either in random order or in the order of a field survey that
sweeps the area from west to east (control records sorted the same way).

Examples (the largest network the adjustment accepts; a national one):
    tools/make_network.py --order sweep --output /tmp/sweep/INFO.VEC
    tools/make_network.py --spread clustered --stations 80000 --output /tmp/national/INFO.VEC
"""

import argparse
import bisect
import math
import random
import sys

A = 6378137.0
F = 1.0 / 298.257223563
E2 = F * (2.0 - F)

ORIGIN_LATITUDE = 40.0
ORIGIN_LONGITUDE_WEST = 77.5
METRES_PER_DEGREE_LATITUDE = 111_000.0


def cartesian(latitude_deg, longitude_east_deg, height):
    lat = math.radians(latitude_deg)
    lon = math.radians(longitude_east_deg)
    n = A / math.sqrt(1.0 - E2 * math.sin(lat) ** 2)
    return ((n + height) * math.cos(lat) * math.cos(lon),
            (n + height) * math.cos(lat) * math.sin(lon),
            ((1.0 - E2) * n + height) * math.sin(lat))


def dms(angle_deg):
    """Whole degrees, whole minutes and seconds rounded to 5 decimals, with the
    carry of seconds that round up to 60."""
    total = round(angle_deg * 3600.0, 5)
    degrees = int(total // 3600)
    minutes = int((total - degrees * 3600) // 60)
    seconds = round(total - degrees * 3600 - minutes * 60, 5)
    if seconds >= 60.0:
        seconds -= 60.0
        minutes += 1
    if minutes >= 60:
        minutes -= 60
        degrees += 1
    return degrees, minutes, seconds


def control_record(name, latitude, longitude_west, height, last):
    lat_d, lat_m, lat_s = dms(latitude)
    lon_d, lon_m, lon_s = dms(longitude_west)
    return (" %-8s %2d %2d %8.5f%8.4f %3d %2d %8.5f%8.4f%12.4f%8.4f %1d"
            % (name, lat_d, lat_m, lat_s, 0.01, lon_d, lon_m, lon_s, 0.01,
               height, 0.02, 1 if last else 0))


def vector_record(from_name, to_name, d, sigma, correlations=None):
    line = (" %-8s %-8s%13.4f%7.4f%13.4f%7.4f%13.4f%7.4f"
            % (from_name, to_name, d[0], sigma, d[1], sigma, d[2], sigma))
    if correlations is not None:
        line += "%10.6f%10.6f%10.6f" % correlations
    return line


def place_stations(count, length_km, width_km, rng):
    rows = max(1, round(math.sqrt(count * width_km / length_km)))
    columns = math.ceil(count / rows)
    dx = length_km * 1000.0 / columns
    dy = width_km * 1000.0 / rows
    points = []
    for c in range(columns):
        for r in range(rows):
            if len(points) == count:
                break
            east = (c + 0.5 + rng.uniform(-0.3, 0.3)) * dx
            north = (r + 0.5 + rng.uniform(-0.3, 0.3)) * dy
            points.append((east, north))
    return points, max(dx, dy)


def nearest_ties(points, cell, neighbours):
    """Each station's `neighbours` nearest stations, as (length, i, j), i < j."""
    buckets = {}
    for i, (e, n) in enumerate(points):
        buckets.setdefault((int(e // cell), int(n // cell)), []).append(i)
    ties = set()
    for i, (e, n) in enumerate(points):
        ce, cn = int(e // cell), int(n // cell)
        reach = 1
        while True:
            near = [j for de in range(-reach, reach + 1) for dn in range(-reach, reach + 1)
                    for j in buckets.get((ce + de, cn + dn), []) if j != i]
            if len(near) >= neighbours or reach > 6:
                break
            reach += 1
        near.sort(key=lambda j: (points[j][0] - e) ** 2 + (points[j][1] - n) ** 2)
        for j in near[:neighbours]:
            ties.add((min(i, j), max(i, j)))
    return sorted((math.dist(points[i], points[j]), i, j) for i, j in ties)


# The clustered spread: its area per station, vectors per station, share of
# control, and its long lines (their share of the vectors and their lengths).
CLUSTERED_KM2_PER_STATION = 25.0
CLUSTERED_VECTORS_PER_STATION = 429757 / 80245
CLUSTERED_CONTROL_SHARE = 0.01
LONG_LINE_SHARE = 0.005
LONG_LINE_KM = (30.0, 300.0)
# Candidate ties of each station: its nearest neighbours, enough for the
# vectors per station and the parts of the network to be joined.
CLUSTERED_NEIGHBOURS = 12


def place_clustered(count, length_km, width_km, rng):
    """Stations of a country: about 55 % in towns and cities (clusters whose
    sizes follow a long-tailed law, each a few to a few tens of kilometres
    across), the rest scattered over the country; none in the gaps (round
    areas without stations). Returns the points (east, north in metres) and a
    cell size for the neighbour search."""
    length, width = length_km * 1000.0, width_km * 1000.0
    gaps = []
    for _ in range(2 + count // 8000):
        radius = rng.uniform(0.03, 0.10) * width
        gaps.append((rng.uniform(0.0, length), rng.uniform(0.0, width), radius))
    towns = []
    for _ in range(max(3, count // 250)):
        weight = rng.paretovariate(1.2)
        spread = min(0.05 * width, rng.uniform(2000.0, 6000.0) * weight ** 0.5)
        towns.append((rng.uniform(0.0, length), rng.uniform(0.0, width), spread, weight))
    total_weight = sum(t[3] for t in towns)
    cumulative = []
    running = 0.0
    for town in towns:
        running += town[3] / total_weight
        cumulative.append(running)

    def open_ground(east, north):
        if not (0.0 <= east <= length and 0.0 <= north <= width):
            return False
        return all((east - ge) ** 2 + (north - gn) ** 2 > gr * gr for ge, gn, gr in gaps)

    points = []
    while len(points) < count:
        if rng.random() < 0.55:
            k = min(bisect.bisect_left(cumulative, rng.random()), len(towns) - 1)
            te, tn, spread, _ = towns[k]
            east, north = rng.gauss(te, spread), rng.gauss(tn, spread)
        else:
            east, north = rng.uniform(0.0, length), rng.uniform(0.0, width)
        if open_ground(east, north):
            points.append((east, north))
    return points, 0.5 * math.sqrt(length * width / count)


def nearest_neighbours(points, cell, k):
    """Each station's k nearest other stations, nearest first (equal
    distances in station order), found ring by ring of a grid of cells until
    the k-th is known to be nearer than any station of the cells not yet
    searched."""
    buckets = {}
    for i, (e, n) in enumerate(points):
        buckets.setdefault((int(e // cell), int(n // cell)), []).append(i)
    lists = []
    for i, (e, n) in enumerate(points):
        ce, cn = int(e // cell), int(n // cell)
        found = [(( points[j][0] - e) ** 2 + (points[j][1] - n) ** 2, j) for j in buckets.get((ce, cn), []) if j != i]
        reach = 0
        while True:
            radius = reach * cell
            if sum(1 for d, _ in found if d <= radius * radius) >= k or reach > 4000:
                break
            reach += 1
            ring = [(ce + de, cn + reach) for de in range(-reach, reach + 1)]
            ring += [(ce + de, cn - reach) for de in range(-reach, reach + 1)]
            ring += [(ce + reach, cn + dn) for dn in range(-reach + 1, reach)]
            ring += [(ce - reach, cn + dn) for dn in range(-reach + 1, reach)]
            for key in ring:
                for j in buckets.get(key, ()):
                    found.append(((points[j][0] - e) ** 2 + (points[j][1] - n) ** 2, j))
        found.sort()
        lists.append([j for _, j in found[:k]])
    return lists


def choose_clustered_vectors(points, neighbours, count, repeat_fraction, rng):
    """The ties of a national network: a shortest spanning tree of the
    neighbour ties, every part it leaves joined to its nearest other part, a
    few long lines, then each station's nearest ties in turn (every station's
    nearest, then every station's second nearest, ...), and lines observed
    twice."""
    n = len(points)
    parent = list(range(n))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    def join(i, j):
        ri, rj = root(i), root(j)
        if ri == rj:
            return False
        parent[ri] = rj
        return True

    candidates = sorted({(min(i, j), max(i, j)) for i in range(n) for j in neighbours[i]},
                        key=lambda t: (math.dist(points[t[0]], points[t[1]]), t))
    chosen = []
    taken = set()

    def take(i, j):
        key = (min(i, j), max(i, j))
        if i != j and key not in taken:
            taken.add(key)
            chosen.append(key)

    for i, j in candidates:
        if join(i, j):
            take(i, j)
    # The parts the neighbour ties leave apart (towns far from everything),
    # each joined to the nearest station of another part, largest part last.
    while True:
        parts = {}
        for i in range(n):
            parts.setdefault(root(i), []).append(i)
        if len(parts) == 1:
            break
        largest = max(parts.values(), key=len)
        others = [i for i in range(n) if root(i) != root(largest[0])]
        part = parts[root(others[0])]
        outside = [j for j in range(n) if root(j) != root(part[0])]
        best = None
        for i in part[:: max(1, len(part) // 40)]:
            j = min(outside, key=lambda j: (points[j][0] - points[i][0]) ** 2 + (points[j][1] - points[i][1]) ** 2)
            d = math.dist(points[i], points[j])
            if best is None or d < best[0]:
                best = (d, i, j)
        join(best[1], best[2])
        take(best[1], best[2])
    repeats = int(count * repeat_fraction)
    for _ in range(int(count * LONG_LINE_SHARE)):
        i = rng.randrange(n)
        for _ in range(50):
            j = rng.randrange(n)
            if LONG_LINE_KM[0] * 1000.0 <= math.dist(points[i], points[j]) <= LONG_LINE_KM[1] * 1000.0:
                take(i, j)
                break
    for rank in range(len(neighbours[0]) if neighbours else 0):
        for i in range(n):
            if len(chosen) >= count - repeats:
                break
            if rank < len(neighbours[i]):
                take(i, neighbours[i][rank])
    while len(chosen) < count:
        chosen.append(rng.choice(chosen))
    return chosen[:count]


def choose_vectors(points, cell, count, repeat_fraction, rng):
    candidates = nearest_ties(points, cell, 10)
    parent = list(range(len(points)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    chosen, rest = [], []
    for length, i, j in candidates:
        ri, rj = root(i), root(j)
        if ri != rj:
            parent[ri] = rj
            chosen.append((i, j))
        else:
            rest.append((i, j))
    if len({root(i) for i in range(len(points))}) > 1:
        sys.exit("make_network: the stations do not form one network; use more vectors")
    repeats = int(count * repeat_fraction)
    for tie in rest:
        if len(chosen) >= count - repeats:
            break
        chosen.append(tie)
    while len(chosen) < count:
        chosen.append(rng.choice(chosen))
    return chosen[:count]


def dms_field(angle_deg):
    return "%d-%d-%.5f" % dms(angle_deg)


def total_station_sets(points, geodetic, xyz, names, setups, rng, neighbours=None):
    """INFO.OBS records: at each setup station one direction set with a
    direction, slope distance and zenith angle to each of its 3 or 4 nearest
    stations, from the true positions (the ellipsoid normal as the vertical, no
    refraction, no instrument or target heights) plus noise of about the
    default standard errors (2", 2 mm + 2 ppm, 5"), which the records leave to
    the defaults."""
    records = ["# a total-station set at one station in %d" % setups.step, ".REFRACTION 0"]
    for i in setups:
        if neighbours is None:
            near = sorted(range(len(points)), key=lambda j: math.dist(points[i], points[j]))[1:4 + rng.randrange(2)]
        else:
            near = neighbours[i][:3 + rng.randrange(2)]
        latitude, longitude_west, _ = geodetic[i]
        phi, lam = math.radians(latitude), math.radians(-longitude_west)
        orientation = rng.uniform(0.0, 360.0)
        records.append("DB %s" % names[i])
        for j in near:
            d = [xyz[j][c] - xyz[i][c] for c in range(3)]
            north = (-math.sin(phi) * math.cos(lam) * d[0] - math.sin(phi) * math.sin(lam) * d[1]
                     + math.cos(phi) * d[2])
            east = -math.sin(lam) * d[0] + math.cos(lam) * d[1]
            up = math.cos(phi) * math.cos(lam) * d[0] + math.cos(phi) * math.sin(lam) * d[1] + math.sin(phi) * d[2]
            slope = math.dist(xyz[i], xyz[j])
            azimuth = math.degrees(math.atan2(east, north))
            zenith = math.degrees(math.atan2(math.hypot(north, east), up))
            direction = (azimuth - orientation + rng.gauss(0.0, 2.0) / 3600.0) % 360.0
            distance = slope + rng.gauss(0.0, 0.002 + 2e-6 * slope)
            zenith += rng.gauss(0.0, 5.0) / 3600.0
            records.append("DM %s %s %.4f %s" % (names[j], dms_field(direction), distance, dms_field(zenith)))
        records.append("DE")
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--spread", choices=("grid", "clustered"), default="grid",
                        help="a jittered grid, or the towns, scatter and gaps of a national network")
    parser.add_argument("--stations", type=int, default=3000)
    parser.add_argument("--control", type=int, help="default: 700 (grid), 1%% of the stations (clustered)")
    parser.add_argument("--vectors", type=int, help="default: 9899 (grid), 5.36 per station (clustered)")
    parser.add_argument("--order", choices=("random", "sweep"), default="random")
    parser.add_argument("--length-km", type=float, help="east-west extent (default: 60 for the grid, "
                        "for the clustered spread twice the width, 25 km^2 per station)")
    parser.add_argument("--width-km", type=float, help="north-south extent (default: 30 for the grid)")
    parser.add_argument("--repeat-fraction", type=float, default=0.03, help="share of lines observed twice")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--correlations", action="store_true",
                        help="give every vector the correlations of its components (columns 79-108)")
    parser.add_argument("--output", default="INFO.VEC")
    parser.add_argument("--total-station-every", type=int, default=0, metavar="N",
                        help="a total-station setup at every Nth station, written to --observations")
    parser.add_argument("--observations", default="INFO.OBS", help="the INFO.OBS of --total-station-every")
    args = parser.parse_args()
    clustered = args.spread == "clustered"
    if args.control is None:
        args.control = max(1, round(CLUSTERED_CONTROL_SHARE * args.stations)) if clustered else 700
    if args.vectors is None:
        args.vectors = round(CLUSTERED_VECTORS_PER_STATION * args.stations) if clustered else 9899
    if args.width_km is None:
        args.width_km = math.sqrt(args.stations * CLUSTERED_KM2_PER_STATION / 2.0) if clustered else 30.0
    if args.length_km is None:
        args.length_km = 2.0 * args.width_km if clustered else 60.0
    if args.stations < 2 or not 1 <= args.control <= args.stations or args.vectors < args.stations - 1:
        sys.exit("make_network: need 2 or more stations, 1 <= control <= stations and at least stations - 1 vectors")
    if args.stations > 99999999:
        sys.exit("make_network: at most 99,999,999 stations (names of 8 characters)")

    rng = random.Random(args.seed)
    neighbours = None
    if clustered:
        points, cell = place_clustered(args.stations, args.length_km, args.width_km, rng)
        neighbours = nearest_neighbours(points, cell, min(CLUSTERED_NEIGHBOURS, args.stations - 1))
    else:
        points, cell = place_stations(args.stations, args.length_km, args.width_km, rng)
    names = ["P%04d" % (i + 1) for i in range(len(points))]
    geodetic = []
    xyz = []
    cos_lat = math.cos(math.radians(ORIGIN_LATITUDE))
    for east, north in points:
        latitude = ORIGIN_LATITUDE + north / METRES_PER_DEGREE_LATITUDE
        longitude_west = ORIGIN_LONGITUDE_WEST - east / (METRES_PER_DEGREE_LATITUDE * cos_lat)
        height = 100.0 + 300.0 * rng.random()
        # The control records carry rounded angles: the true positions are the
        # rounded ones, so control and vectors agree.
        lat_d, lat_m, lat_s = dms(latitude)
        lon_d, lon_m, lon_s = dms(longitude_west)
        latitude = lat_d + lat_m / 60.0 + lat_s / 3600.0
        longitude_west = lon_d + lon_m / 60.0 + lon_s / 3600.0
        height = round(height, 4)
        geodetic.append((latitude, longitude_west, height))
        xyz.append(cartesian(latitude, -longitude_west, height))

    control = rng.sample(range(len(points)), args.control)
    if clustered:
        ties = choose_clustered_vectors(points, neighbours, args.vectors, args.repeat_fraction, rng)
    else:
        ties = choose_vectors(points, cell, args.vectors, args.repeat_fraction, rng)
    ties = [(j, i) if rng.random() < 0.5 else (i, j) for i, j in ties]
    if args.order == "random":
        rng.shuffle(control)
        rng.shuffle(ties)
    else:
        control.sort(key=lambda i: points[i][0])
        ties.sort(key=lambda t: min(points[t[0]][0], points[t[1]][0]))

    # The correlations come from a generator of their own, so that a network
    # with them is the same network as without them.
    correlation_rng = random.Random(args.seed + 1000)
    lines = []
    for k, i in enumerate(control):
        lines.append(control_record(names[i], *geodetic[i], last=k == len(control) - 1))
    for i, j in ties:
        length = math.dist(xyz[i], xyz[j])
        sigma = 0.005 + 1e-6 * length
        d = [xyz[j][c] - xyz[i][c] + rng.gauss(0.0, sigma) for c in range(3)]
        correlations = None
        if args.correlations:
            correlations = tuple(round(correlation_rng.uniform(-0.6, 0.6), 6) for _ in range(3))
        lines.append(vector_record(names[i], names[j], d, sigma, correlations))
    with open(args.output, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))
    if args.total_station_every > 0:
        setups = range(0, len(points), args.total_station_every)
        records = total_station_sets(points, geodetic, xyz, names, setups, random.Random(args.seed + 2000), neighbours)
        with open(args.observations, "w", newline="") as out:
            out.write("".join(line + "\r\n" for line in records))


if __name__ == "__main__":
    main()
