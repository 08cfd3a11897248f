#!/usr/bin/env python3
"""Writes an ELLIPSE.VEC that belongs to a project's OUT.VEC, for the VIEW tests.

Usage: make_ellipse_file.py PROJECT_DIR

The adjustment solves X, Y and Z separately, so each station's Earth-centred
covariance is diagonal. The report's 95 % north, east and height errors of the
last pass are the propagation of that diagonal into the local frame; the three
squared errors give back the three variances (times F squared), and with them
the full horizontal covariance, whose eigen-axes are the error ellipse.
Relative ellipses add the two stations' covariances (their correlation is not
in the report). Stations come in the order of the last pass's station list,
pairs in the order of the first vector of INFO.VEC that joins them.
"""
import math
import os
import sys

A = 6378137.0
F_GRS80 = 1 / 298.257222101


def lines(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").replace("\r\n", "\n").split("\n")


def read_report(path):
    text = lines(path)
    passes = []
    datum = 83
    for i, line in enumerate(text):
        if line.startswith(" ANALYSIS IS PERFORMED ON THE NAD "):
            datum = int(line[34:36])
        if line.startswith(" RESULTS OF ADJUSTMENT"):
            passes.append({"stations": []})
        if "STANDARD ERROR OF UNIT WEIGHT IS" in line:
            passes[-1]["sigma0"] = float(line[38:48])
        if line.endswith(" DEGREES OF FREEDOM"):
            passes[-1]["dof"] = int(line[11:16])
        if "MULTIPLIER FOR" in line:
            passes[-1]["f"] = float(line.split(" IS ")[-1])
        if line.startswith(" STATION            LATITUDE") and passes and not passes[-1]["stations"]:
            j = i + 2
            while j + 1 < len(text) and text[j][1:2] != " " and text[j].strip():
                a, b = text[j], text[j + 1]
                lat = (int(a[16:19]) + int(a[21:23]) / 60 + float(a[23:33]) / 3600)
                lon = -(int(a[38:41]) + int(a[43:45]) / 60 + float(a[45:55]) / 3600)
                passes[-1]["stations"].append(
                    (a[1:9], math.radians(lat), math.radians(lon), float(b[21:32]), float(b[43:54]),
                     float(b[60:72])))
                j += 2
    return datum, passes[-1]


def covariance(station):
    """Horizontal covariance (north, east) at 95 %, and the height error."""
    _, lat, lon, n95, e95, h95 = station
    sl, cl, sp, cp = math.sin(lon), math.cos(lon), math.sin(lat), math.cos(lat)
    north = (-sp * cl, -sp * sl, cp)
    east = (-sl, cl, 0.0)
    up = (cp * cl, cp * sl, sp)
    # Solve for q = (F s)^2 of X, Y, Z: squared direction cosines times q give the squared errors.
    m = [[c * c for c in north], [c * c for c in east], [c * c for c in up]]
    rhs = [n95 * n95, e95 * e95, h95 * h95]
    q = solve3(m, rhs)
    q = [max(v, 0.0) for v in q]
    cnn = sum(north[k] ** 2 * q[k] for k in range(3))
    cee = sum(east[k] ** 2 * q[k] for k in range(3))
    cne = sum(north[k] * east[k] * q[k] for k in range(3))
    return cnn, cee, cne, h95


def solve3(m, b):
    m = [row[:] + [b[i]] for i, row in enumerate(m)]
    for c in range(3):
        p = max(range(c, 3), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(3):
            if r != c:
                f = m[r][c] / m[c][c]
                m[r] = [m[r][k] - f * m[c][k] for k in range(4)]
    return [m[i][3] / m[i][i] for i in range(3)]


def ellipse(cnn, cee, cne):
    """Semi-major, semi-minor and azimuth (degrees from north, 0 <= az < 180)."""
    mean = (cnn + cee) / 2
    radius = math.hypot((cnn - cee) / 2, cne)
    major = math.sqrt(max(mean + radius, 0.0))
    minor = math.sqrt(max(mean - radius, 0.0))
    az = math.degrees(0.5 * math.atan2(2 * cne, cnn - cee)) % 180.0
    return major, minor, az


def inverse(lat1, lon1, lat2, lon2):
    """Ellipsoidal distance on GRS 80 (iterative inverse)."""
    f = F_GRS80
    b = A * (1 - f)
    u1 = math.atan((1 - f) * math.tan(lat1))
    u2 = math.atan((1 - f) * math.tan(lat2))
    L = lon2 - lon1
    lam = L
    for _ in range(200):
        sl, cl = math.sin(lam), math.cos(lam)
        ss = math.hypot(math.cos(u2) * sl, math.cos(u1) * math.sin(u2) - math.sin(u1) * math.cos(u2) * cl)
        if ss == 0:
            return 0.0
        cs = math.sin(u1) * math.sin(u2) + math.cos(u1) * math.cos(u2) * cl
        sig = math.atan2(ss, cs)
        sa = math.cos(u1) * math.cos(u2) * sl / ss
        c2a = 1 - sa * sa
        c2sm = cs - 2 * math.sin(u1) * math.sin(u2) / c2a if c2a else 0.0
        C = f / 16 * c2a * (4 + f * (4 - 3 * c2a))
        prev = lam
        lam = L + (1 - C) * f * sa * (sig + C * ss * (c2sm + C * cs * (-1 + 2 * c2sm * c2sm)))
        if abs(lam - prev) < 1e-13:
            break
    u2s = c2a * (A * A - b * b) / (b * b)
    k1 = (math.sqrt(1 + u2s) - 1) / (math.sqrt(1 + u2s) + 1)
    AA = (1 + k1 * k1 / 4) / (1 - k1)
    BB = k1 * (1 - 3 / 8 * k1 * k1)
    ds = BB * ss * (c2sm + BB / 4 * (cs * (-1 + 2 * c2sm * c2sm) - BB / 6 * c2sm * (-3 + 4 * ss * ss) * (-3 + 4 * c2sm * c2sm)))
    return b * AA * (sig - ds)


def pairs(info_path):
    """Station pairs of the active vectors, in the order of their first vector."""
    records = lines(info_path)
    last_control = next(i for i, line in enumerate(records) if line[77:78] == "1")
    seen, order = set(), []
    for line in records[last_control + 1:]:
        if not line.strip() or line[0] != " ":
            continue
        a, b = line[1:9], line[10:18]
        if a.strip() == "0":
            break
        key = frozenset((a, b))
        if key not in seen:
            seen.add(key)
            order.append((a, b))
    return order


def main():
    project = sys.argv[1]
    datum, last = read_report(os.path.join(project, "OUT.VEC"))
    f = last["f"]
    out = [" ERROR ELLIPSES   NAD %2d   SIGMA0 =%10.3f   DOF =%5d   F =%5.2f" % (datum, last["sigma0"], last["dof"], f),
           "", " STATION ERROR ELLIPSES",
           " STATION      SEMI-MAJOR SEMI-MINOR AZIMUTH  95% MAJOR  95% MINOR 95% HEIGHT"]
    cov = {}
    for st in last["stations"]:
        cnn, cee, cne, h95 = covariance(st)
        cov[st[0]] = (cnn, cee, cne, h95, st[1], st[2])
        major, minor, az = ellipse(cnn, cee, cne)
        out.append(" %-8s    %10.4f%10.4f%8.2f%11.4f%11.4f%11.4f" % (st[0], major / f, minor / f, az, major, minor, h95))
    out += ["", " RELATIVE ERROR ELLIPSES",
            " FROM     TO            DISTANCE  95% MAJOR  95% MINOR AZIMUTH 95% HEIGHT"]
    for a, b in pairs(os.path.join(project, "INFO.VEC")):
        if a not in cov or b not in cov:
            continue
        ca, cb = cov[a], cov[b]
        major, minor, az = ellipse(ca[0] + cb[0], ca[1] + cb[1], ca[2] + cb[2])
        height = math.hypot(ca[3], cb[3])
        distance = inverse(ca[4], ca[5], cb[4], cb[5])
        out.append(" %-8s %-8s%14.4f%11.4f%11.4f%8.2f%11.4f" % (a, b, distance, major, minor, az, height))
    with open(os.path.join(project, "ELLIPSE.VEC"), "wb") as f_out:
        f_out.write(("\r\n".join(out) + "\r\n").encode("latin-1"))


main()
