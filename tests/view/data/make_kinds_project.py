#!/usr/bin/env python3
"""Writes a small project of every kind of observation, for the VIEW tests.

Usage: make_kinds_project.py PROJECT_DIR

Nine marks near Fort Collins (two of them control), two GPS vectors, and in
INFO.OBS two direction sets, an angle, an M record, distances, zenith angles,
an azimuth, level runs and a side shot, each computed from the marks' true
positions (GRS 80, the local frame of the instrument's mark, no refraction)
with a little fixed noise. The distance T3-T4 carries a 6 cm blunder and the
angle T2-T1-T3 a 25" blunder, which the adjustment flags.
"""
import math
import os
import random
import sys

A = 6378137.0
F = 1 / 298.257222101
E2 = F * (2 - F)

CENTRE = (40.5512345, -105.0812345, 1500.0)  # degrees (east positive), metres

# name: east, north, up (metres from the centre); control first, last marked
MARKS = {
    "C1": (0.0, 0.0, 0.0),
    "C2": (420.0, 310.0, 5.0),
    "T1": (150.0, -110.0, 2.0),
    "T2": (360.0, -160.0, 4.0),
    "T3": (520.0, 40.0, 6.5),
    "T4": (300.0, 190.0, 3.0),
    "G1": (-120.0, 260.0, 1.0),
    "P1": (330.0, 300.0, 2.5),  # the side shot's point
}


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


CX = ecef(*CENTRE)
CE, CN, CU = frame(CENTRE[0], CENTRE[1])
XYZ = {name: tuple(CX[i] + e * CE[i] + n * CN[i] + u * CU[i] for i in range(3)) for name, (e, n, u) in MARKS.items()}
GEO = {name: geodetic(*xyz) for name, xyz in XYZ.items()}

random.seed(7)


def noise(sigma):
    return random.uniform(-0.6, 0.6) * sigma


def sight(at, to):
    """Azimuth (degrees), slope distance (m), zenith angle (degrees) from at to to."""
    lat, lon, _ = GEO[at]
    e, n, u = frame(lat, lon)
    d = tuple(XYZ[to][i] - XYZ[at][i] for i in range(3))
    de, dn, du = dot(d, e), dot(d, n), dot(d, u)
    slope = math.sqrt(de * de + dn * dn + du * du)
    return math.degrees(math.atan2(de, dn)) % 360.0, slope, math.degrees(math.acos(du / slope))


def dms(degrees):
    degrees %= 360.0
    seconds = round(degrees * 3600.0, 2)
    d = int(seconds // 3600)
    m = int((seconds - 3600 * d) // 60)
    s = seconds - 3600 * d - 60 * m
    return "%d-%d-%.2f" % (d, m, s)


def sec(value):
    return value / 3600.0


def dms_field(degrees):
    seconds = round(abs(degrees) * 3600.0, 5)
    d = int(seconds // 3600)
    m = int((seconds - 3600 * d) // 60)
    return d, m, seconds - 3600 * d - 60 * m


def control_record(name, mark):
    lat, lon, h = GEO[name]
    ld, lm, ls = dms_field(lat)
    od, om, os_ = dms_field(-lon)
    return " %-8s %2d %2d %8.5f%8.4f %3d %2d %8.5f%8.4f%12.4f%8.4f %d" % (
        name, ld, lm, ls, 0.005, od, om, os_, 0.005, h, 0.01, mark)


def vector_record(frm, to, sd=0.004):
    d = [XYZ[to][i] - XYZ[frm][i] + noise(sd) for i in range(3)]
    return " %-8s %-8s%13.4f%7.4f%13.4f%7.4f%13.4f%7.4f" % (frm, to, d[0], sd, d[1], sd, d[2], sd)


def main():
    folder = sys.argv[1]
    vec = [control_record("C1", 0), control_record("C2", 1),
           vector_record("C1", "G1"), vector_record("G1", "C2"), vector_record("C1", "T1"), " 0        END"]

    obs = ["# A small project of every kind, written by make_kinds_project.py", ".UNITS METERS", ".REFRACTION 0"]

    def direction_set(at, targets, orientation, measured):
        obs.append("DB " + at)
        for to in targets:
            azimuth, slope, zenith = sight(at, to)
            value = dms(azimuth - orientation + sec(noise(2.0)))
            if measured:
                obs.append("DM %s %s %.4f %s" % (to, value, slope + noise(0.003), dms(zenith + sec(noise(5.0)))))
            else:
                obs.append("DN %s %s" % (to, value))
        obs.append("DE")

    def angle(code, at, back, fore, blunder=0.0):
        a_back, _, _ = sight(at, back)
        a_fore, slope, zenith = sight(at, fore)
        value = dms(a_fore - a_back + sec(noise(2.0) + blunder))
        if code == "M":
            obs.append("M %s-%s-%s %s %.4f %s" % (at, back, fore, value, slope + noise(0.003),
                                                  dms(zenith + sec(noise(5.0)))))
        else:
            obs.append("A %s-%s-%s %s" % (at, back, fore, value))

    def distance(frm, to, blunder=0.0):
        obs.append("D %s-%s %.4f" % (frm, to, sight(frm, to)[1] + noise(0.003) + blunder))

    def zenith(frm, to):
        obs.append("V %s-%s %s" % (frm, to, dms(sight(frm, to)[2] + sec(noise(5.0)))))

    def level(frm, to):
        rise = GEO[to][2] - GEO[frm][2]
        run = math.dist(XYZ[frm], XYZ[to])
        obs.append("L %s-%s %.4f %.1f" % (frm, to, rise + noise(0.0015), run))

    direction_set("C1", ["T1", "G1", "T4"], 31.5, False)
    direction_set("T1", ["C1", "T2", "T4"], 102.25, True)
    angle("A", "T2", "T1", "T3", blunder=25.0)
    angle("A", "T3", "T2", "T4")
    angle("M", "T3", "T2", "T4")
    distance("T2", "T3")
    distance("T3", "T4", blunder=0.06)
    distance("T4", "C2")
    distance("T4", "T1")
    zenith("T4", "C2")
    zenith("T2", "T3")
    azimuth, _, _ = sight("C1", "T1")
    obs.append("B C1-T1 %s" % dms(azimuth + sec(noise(2.0))))
    for frm, to in [("C1", "T1"), ("T1", "T2"), ("T2", "T3"), ("T3", "T4"), ("T4", "C2")]:
        level(frm, to)
    a_back, _, _ = sight("T4", "C2")
    a_fore, slope, zen = sight("T4", "P1")
    obs.append("SS T4-C2-P1 %s %.4f %s" % (dms(a_fore - a_back), slope, dms(zen)))

    def write(name, lines):
        with open(os.path.join(folder, name), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))

    write("INFO.VEC", vec)
    write("INFO.OBS", obs)
    write("KORVAL.INF", ["   2   2   1   2  60   1   1         0.0001"])


if __name__ == "__main__":
    main()
