#!/usr/bin/env python3
"""Writes the combined example project, examples/combined.

Usage: tools/make_combined_example.py [FOLDER]   (default: examples/combined)

Two control stations from GNSS (CP1, CP2) and two GNSS points (G1, G2) tied
to them by six vectors; a traverse G1 - T1 - T2 - T3 - G2 run with a total
station, every pointing read on both faces; a level run along it; side shots
from T2 and T3. The observations are computed from the stations' true
positions (GRS 80, each sight in the local frame of its instrument's mark,
the heights of instrument and target along the marks' normals, refraction
0.07) and carry Gaussian noise of their standard errors (fixed seed).
GEOID.OUT holds a geoid that rises gently to the north-east, which the level
run follows.
"""
import math
import os
import random
import sys

A = 6378137.0
F = 1 / 298.257222101
E2 = F * (2 - F)
EARTH_RADIUS = 6371000.0  # of the refraction angle k S / (2 R)
REFRACTION = 0.07

CENTRE = (40.58500, -105.08000, 1530.0)  # degrees, east positive; metres

# name: east, north, up (metres from the centre)
MARKS = {
    "CP1": (0.0, 0.0, 0.0),
    "CP2": (1450.0, 380.0, 12.0),
    "G1": (60.0, 40.0, 1.2),
    "G2": (1390.0, 450.0, 10.5),
    "T1": (380.0, -60.0, 3.1),
    "T2": (720.0, 110.0, 5.4),
    "T3": (1050.0, 260.0, 8.0),
    "FH1": (745.0, 128.0, 5.1),   # side shots
    "MH1": (702.0, 131.0, 5.0),
    "IP7": (1071.0, 244.0, 7.6),
}
CONTROL = ["CP1", "CP2"]

# The instrument's standard errors, as .ERRORS gives them.
ANGLE_SECONDS = 1.5
DISTANCE_CONSTANT = 0.002
DISTANCE_PPM = 2.0
ZENITH_SECONDS = 3.0
CENTERING = 0.001
LEVELING_PER_ROOT_KM = 0.002


def ecef(lat, lon, h):
    lat, lon = math.radians(lat), math.radians(lon)
    n = A / math.sqrt(1 - E2 * math.sin(lat) ** 2)
    return ((n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
            (n * (1 - E2) + h) * math.sin(lat))


def geodetic(x, y, z):
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1 - E2))
    for _ in range(10):
        n = A / math.sqrt(1 - E2 * math.sin(lat) ** 2)
        h = p / math.cos(lat) - n
        lat = math.atan2(z, p * (1 - E2 * n / (n + h)))
    return math.degrees(lat), math.degrees(lon), h


def frame(lat, lon):
    lat, lon = math.radians(lat), math.radians(lon)
    east = (-math.sin(lon), math.cos(lon), 0.0)
    north = (-math.sin(lat) * math.cos(lon), -math.sin(lat) * math.sin(lon), math.cos(lat))
    up = (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))
    return east, north, up


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def dms_parts(degrees, decimals):
    seconds = round(abs(degrees) * 3600.0, decimals)
    d = int(seconds // 3600)
    m = int((seconds - 3600 * d) // 60)
    return d, m, seconds - 3600 * d - 60 * m


def control_position(name):
    """The position as the control record carries it (1e-5 of a second, 0.1 mm)."""
    cx = ecef(*CENTRE)
    e, n, u = frame(CENTRE[0], CENTRE[1])
    de, dn, du = MARKS[name]
    lat, lon, h = geodetic(*(cx[i] + de * e[i] + dn * n[i] + du * u[i] for i in range(3)))
    lat_d, lat_m, lat_s = dms_parts(lat, 5)
    lon_d, lon_m, lon_s = dms_parts(-lon, 5)
    return (lat_d + lat_m / 60 + lat_s / 3600, -(lon_d + lon_m / 60 + lon_s / 3600), round(h, 4))


CX = ecef(*CENTRE)
CE, CN, CU = frame(CENTRE[0], CENTRE[1])
XYZ = {}
for _name, (_e, _n, _u) in MARKS.items():
    if _name in CONTROL:
        XYZ[_name] = ecef(*control_position(_name))
    else:
        XYZ[_name] = tuple(CX[i] + _e * CE[i] + _n * CN[i] + _u * CU[i] for i in range(3))
GEO = {name: geodetic(*xyz) for name, xyz in XYZ.items()}

random.seed(20240611)


def noise(sigma):
    return random.gauss(0.0, sigma)


def geoid_height(name):
    east, north, _ = MARKS[name]
    return round(-16.900 + 0.000012 * east + 0.000008 * north, 3)


def raised(name, height):
    _, _, up = frame(GEO[name][0], GEO[name][1])
    return tuple(XYZ[name][i] + height * up[i] for i in range(3))


def sight(at, to, hi, ht):
    """Azimuth (degrees), slope distance (m), observed zenith angle (degrees)."""
    e, n, u = frame(GEO[at][0], GEO[at][1])
    a, b = raised(at, hi), raised(to, ht)
    d = tuple(b[i] - a[i] for i in range(3))
    de, dn, du = dot(d, e), dot(d, n), dot(d, u)
    slope = math.sqrt(de * de + dn * dn + du * du)
    zenith = math.degrees(math.acos(du / slope)) - math.degrees(REFRACTION * slope / (2 * EARTH_RADIUS))
    return math.degrees(math.atan2(de, dn)) % 360.0, slope, zenith


def dms(degrees, decimals=1):
    d, m, s = dms_parts(degrees % 360.0, decimals)
    return "%d-%02d-%0*.*f" % (d, m, 3 + decimals, decimals, s)


def seconds(value):
    return value / 3600.0


def direction_noise(slope):
    centering = math.degrees(math.sqrt(2) * CENTERING / slope) * 3600.0
    return seconds(noise(math.hypot(ANGLE_SECONDS, centering)))


def distance_noise(slope):
    return noise(math.sqrt(DISTANCE_CONSTANT ** 2 + (DISTANCE_PPM * slope / 1e6) ** 2 + 2 * CENTERING ** 2))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "examples",
                                                                    "combined")
    os.makedirs(folder, exist_ok=True)

    vec = []
    for k, name in enumerate(CONTROL):
        lat, lon, h = control_position(name)
        ld, lm, ls = dms_parts(lat, 5)
        od, om, os_ = dms_parts(-lon, 5)
        vec.append(" %-8s %2d %2d %8.5f%8.4f %3d %2d %8.5f%8.4f%12.4f%8.4f %d" % (
            name, ld, lm, ls, 0.005, od, om, os_, 0.005, h, 0.010, 1 if k == len(CONTROL) - 1 else 0))
    for frm, to in [("CP1", "CP2"), ("CP1", "G1"), ("CP2", "G1"), ("CP1", "G2"), ("CP2", "G2"), ("G1", "G2")]:
        length = math.dist(XYZ[frm], XYZ[to])
        sd = [0.004 + 1e-6 * length] * 2 + [0.007 + 1.5e-6 * length]
        d = [XYZ[to][i] - XYZ[frm][i] + noise(sd[i]) for i in range(3)]
        vec.append(" %-8s %-8s%13.4f%7.4f%13.4f%7.4f%13.4f%7.4f" % (frm, to, d[0], sd[0], d[1], sd[1], d[2], sd[2]))
    vec.append(" 0        END")

    obs = [
        "# The combined example: a traverse G1 - T1 - T2 - T3 - G2 between GNSS points, every pointing",
        "# read on both faces, a level run along it and side shots. Lengths in metres.",
        ".UNITS METERS",
        "# a 1.5\" total station: angle\", constant m, ppm, zenith\", centering m, target m, leveling m/sqrt(km)",
        ".ERRORS %g %g %g %g %g %g %g" % (ANGLE_SECONDS, DISTANCE_CONSTANT, DISTANCE_PPM, ZENITH_SECONDS, CENTERING,
                                          CENTERING, LEVELING_PER_ROOT_KM),
    ]
    heights = {"G1": 1.562, "T1": 1.548, "T2": 1.571, "T3": 1.555, "G2": 1.539}
    target = 1.800
    setups = [("G1", "CP1", "T1"), ("T1", "G1", "T2"), ("T2", "T1", "T3"), ("T3", "T2", "G2"), ("G2", "T3", "CP2")]
    for at, back, fore in setups:
        hi = heights[at]
        orientation = random.uniform(0, 360)
        obs.append("DB %s" % at)
        for face in (1, 2):
            for to in (back, fore):
                azimuth, slope, zenith = sight(at, to, hi, target)
                circle = azimuth - orientation + direction_noise(slope)
                reading = zenith + seconds(noise(ZENITH_SECONDS))
                if face == 2:
                    circle, reading = circle + 180.0, 360.0 - reading
                obs.append("DM %s %s %.4f %s %.3f/%.3f" % (to, dms(circle), slope + distance_noise(slope),
                                                          dms(reading), hi, target))
        obs.append("DE")
        if at == "T2":
            for point in ("FH1", "MH1"):
                back_azimuth, _, _ = sight(at, back, hi, target)
                azimuth, slope, zenith = sight(at, point, hi, 1.300)
                obs.append("SS %s-%s-%s %s %.4f %s %.3f/%.3f/%.3f" % (
                    at, back, point, dms(azimuth - back_azimuth), slope, dms(zenith), hi, target, 1.300))
        if at == "T3":
            back_azimuth, _, _ = sight(at, back, hi, target)
            azimuth, slope, zenith = sight(at, "IP7", hi, 1.300)
            obs.append("SS %s-%s-%s %s %.4f %s %.3f/%.3f/%.3f" % (
                at, back, "IP7", dms(azimuth - back_azimuth), slope, dms(zenith), hi, target, 1.300))
    obs.append("# the level run: height difference (TO less FROM, metres) and the run's length in metres")
    for frm, to in [("G1", "T1"), ("T1", "T2"), ("T2", "T3"), ("T3", "G2")]:
        run = math.dist(XYZ[frm], XYZ[to]) * 1.08  # the run winds a little
        rise = (GEO[to][2] - geoid_height(to)) - (GEO[frm][2] - geoid_height(frm))
        sigma = LEVELING_PER_ROOT_KM * math.sqrt(run / 1000.0)
        obs.append("L %s-%s %.4f %.1f" % (frm, to, rise + noise(sigma), run))

    geoid = []
    for name in ("CP1", "CP2", "G1", "G2", "T1", "T2", "T3", "FH1", "MH1", "IP7"):
        lat, lon, _ = GEO[name]
        ld, lm, ls = dms_parts(lat, 2)
        od, om, os_ = dms_parts(-lon, 2)
        position = "%3d %2d %5.2f %4d %2d %5.2f" % (ld, lm, ls, od, om, os_)
        geoid.append("%-31s%9.3f%-8s" % (position, geoid_height(name), name))

    def write(name, lines):
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))

    write("INFO.VEC", vec)
    write("INFO.OBS", obs)
    write("GEOID.OUT", geoid)
    # NAD 83, all control used, no robust questions, state plane zone pick 60
    # (Colorado North) in metres, elevations from GEOID.OUT.
    write("KORVAL.INF", ["   2   2   1   2  60   1   2         0.0000"])
    write("answers.txt", [""])


if __name__ == "__main__":
    main()
