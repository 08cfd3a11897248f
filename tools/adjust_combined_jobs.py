#!/usr/bin/env python3
"""Imports combined GNSS and total-station jobs (.RW5) and adjusts each end to
end with NETADJ, control typed for the points that nothing of the job places,
as a surveyor would type it:

- a total-station point that GNSS shots occupy (their description names it,
  "--CP/CP5" or "--CP--6000", and they lie within 1 m of its grid position)
  takes the mean adjusted position of those shots, at 10 mm;
- another point takes its grid coordinates (SP/OC records) through a plane
  similarity fitted on the GNSS points of a reference job (their --GS grid
  N/E/EL against their adjusted positions), at 20 mm;
- a set whose point appears nowhere in the job is left out, and said.

    tools/adjust_combined_jobs.py RW5_FOLDER [--bin build/bin] [--keep DIR]
        [JOB[:REFERENCE] ...]   (default: jol_test.4 jol_test.3:jol_test.4 jol_test.5)

Prints per job the fit, the control typed, NETADJ's status, DOF, sigma0 and the
four largest standardized residuals of RESIDUAL.VEC. Figures for a person to
judge, not a test: real field books hold real blunders.
"""
import argparse, math, pathlib, re, shutil, subprocess, tempfile

A, F = 6378137.0, 1 / 298.257222101
E2 = F * (2 - F)
BIN = pathlib.Path("build/bin")
RW5 = pathlib.Path(".")
WORK = pathlib.Path(".")

def ecef(lat, lon, h):
    la, lo = math.radians(lat), math.radians(lon)
    n = A / math.sqrt(1 - E2 * math.sin(la) ** 2)
    return ((n + h) * math.cos(la) * math.cos(lo), (n + h) * math.cos(la) * math.sin(lo), (n * (1 - E2) + h) * math.sin(la))

def geodetic(x, y, z):
    lon = math.atan2(y, x); p = math.hypot(x, y); lat = math.atan2(z, p * (1 - E2))
    for _ in range(10):
        n = A / math.sqrt(1 - E2 * math.sin(lat) ** 2); h = p / math.cos(lat) - n
        lat = math.atan2(z, p * (1 - E2 * n / (n + h)))
    return math.degrees(lat), math.degrees(lon), h

def enu_frame(lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    e = (-math.sin(lo), math.cos(lo), 0.0)
    n = (-math.sin(la) * math.cos(lo), -math.sin(la) * math.sin(lo), math.cos(la))
    u = (math.cos(la) * math.cos(lo), math.cos(la) * math.sin(lo), math.sin(la))
    return e, n, u

def adjusted(out_vec):
    st = {}
    pat = re.compile(r"^ (.{8})\s+(\d+)\s+(\d+)\s+([\d.]+)\s+(-?\d+)\s+(\d+)\s+([\d.]+)\s+(-?[\d.]+)\s*$")
    for line in out_vec.read_text(encoding="latin-1").splitlines():
        m = pat.match(line)
        if m:
            lat = int(m[2]) + int(m[3]) / 60 + float(m[4]) / 3600
            west = int(m[5]) + int(m[6]) / 60 + float(m[7]) / 3600
            st[m[1].strip()] = (lat, -west, float(m[8]))
    return st

def grid_points(rw5):
    gs, sp, desc = {}, {}, {}
    for line in rw5.read_text(encoding="latin-1").splitlines():
        m = re.match(r"^(--GS|SP|OC),(?:PN|OP)([^,]+),N ?([-\d.]+),E ?([-\d.]+),EL([-\d.]+),?(.*)$", line)
        if not m: continue
        kind, name, n, e, el, d = m.groups()
        (gs if kind == "--GS" else sp)[name] = (float(e), float(n), float(el))
        if kind == "--GS":
            t = re.match(r"--CP(?:--|/)(\S+)", d)
            if t: desc.setdefault(t[1], []).append(name)
    return gs, sp, desc

def fit(gs, pos):
    names = [k for k in gs if k in pos]
    c = [sum(ecef(*pos[k])[i] for k in names) / len(names) for i in range(3)]
    lat0, lon0, _ = geodetic(*c)
    fr = enu_frame(lat0, lon0)
    def local(p):
        d = [a - b for a, b in zip(ecef(*p), c)]
        return [sum(d[i] * f[i] for i in range(3)) for f in fr]
    loc = {k: local(pos[k]) for k in names}
    ge = sum(gs[k][0] for k in names) / len(names); gn = sum(gs[k][1] for k in names) / len(names)
    le = sum(loc[k][0] for k in names) / len(names); ln = sum(loc[k][1] for k in names) / len(names)
    sxx = sum((gs[k][0] - ge) ** 2 + (gs[k][1] - gn) ** 2 for k in names)
    a = sum((gs[k][0] - ge) * (loc[k][0] - le) + (gs[k][1] - gn) * (loc[k][1] - ln) for k in names) / sxx
    b = sum((gs[k][0] - ge) * (loc[k][1] - ln) - (gs[k][1] - gn) * (loc[k][0] - le) for k in names) / sxx
    dh = sum(loc[k][2] - gs[k][2] for k in names) / len(names)
    def to_local(g):
        x, y = g[0] - ge, g[1] - gn
        return [le + a * x - b * y, ln + b * x + a * y, g[2] + dh]
    rms = math.sqrt(sum(sum((p - q) ** 2 for p, q in zip(to_local(gs[k]), loc[k])) for k in names) / len(names))
    def to_geodetic(g):
        l = to_local(g)
        x = [c[i] + sum(l[j] * fr[j][i] for j in range(3)) for i in range(3)]
        return geodetic(*x)
    return to_geodetic, rms, len(names), math.hypot(a, b)

def control_line(name, p, sigma, last):
    lat, lon, h = p
    w = -lon if lon < 0 else 360 - lon
    def dms(v):
        u = round(v * 3600e5); return u // 360000000, u // 6000000 % 60, u % 6000000 / 1e5
    a, o = dms(lat), dms(w)
    return (f" {name:8s} {a[0]:2d} {a[1]:2d} {a[2]:8.5f} {sigma:7.4f} {o[0]:3d} {o[1]:2d} {o[2]:8.5f}"
            f" {sigma:7.4f} {h:11.4f} {sigma:7.4f} {'1' if last else ' '}\r\n")

def netadj(folder):
    r = subprocess.run([str(BIN / "NETADJ")], cwd=folder, input=b"\n", capture_output=True, timeout=300)
    return r.returncode, r.stdout.decode("latin-1")

def unplaced(console):
    return re.findall(r"\*\*\* STATION (\S+)\s+(?:CANNOT BE PLACED|HAS NO CONNECTION)", console)

def imported(job):
    """The job imported by RAWIMP in a folder of its own, its first base written as control."""
    folder = WORK / f"import-{job}"
    if (folder / "INFO.OBS").exists() or (folder / "INFO.VEC").exists():
        return folder
    shutil.rmtree(folder, ignore_errors=True); folder.mkdir(parents=True)
    shutil.copy(RW5 / f"{job}.rw5", folder)
    subprocess.run([str(BIN / "RAWIMP")], cwd=folder, input=f"0.005 1\n{job}\n\nY\n".encode(),
                   capture_output=True, timeout=300)
    return folder


def run(job, ref):
    keep, folder = imported(job), WORK / job
    shutil.rmtree(folder, ignore_errors=True); folder.mkdir(parents=True)
    if not (keep / "INFO.OBS").exists():
        print(f"{job}: no total-station work imported"); return
    shutil.copy(keep / "INFO.OBS", folder)
    vec = (keep / "INFO.VEC").read_text(encoding="latin-1").splitlines() if (keep / "INFO.VEC").exists() else []
    ref_keep = imported(ref)
    gps = WORK / f"gps-{ref}"; shutil.rmtree(gps, ignore_errors=True); gps.mkdir(parents=True)
    shutil.copy(ref_keep / "INFO.VEC", gps)
    (gps / "KORVAL.INF").write_text("   2   1   1   1   0   1   1         0.0001\r\n")
    netadj(gps)
    pos = adjusted(gps / "OUT.VEC")
    gs, _, desc = grid_points(RW5 / f"{ref}.rw5")
    _, sp, _ = grid_points(RW5 / f"{job}.rw5")
    _, ref_sp, _ = grid_points(RW5 / f"{ref}.rw5")
    sp = {**ref_sp, **sp}
    to_geo, rms, used, scale = fit(gs, pos)
    # Constrained to every control record: the job's base (if any) and the points typed.
    (folder / "KORVAL.INF").write_text("   2   2   1   1   0   1   1         0.0001\r\n")
    base = [l for l in vec if len(l) >= 78 and l[77] == "1"][:1]
    vectors = [l for l in vec if l not in base]
    typed, dropped = {}, []
    obs = (folder / "INFO.OBS").read_text(encoding="latin-1").splitlines()
    def locate(n):
        if n in desc and any(g in pos and (n not in sp or math.dist(ecef(*pos[g]), ecef(*to_geo(sp[n]))) < 1.0) for g in desc[n]):
            near = lambda p: n not in sp or math.dist(ecef(*p), ecef(*to_geo(sp[n]))) < 1.0
            ps = [pos[g] for g in desc[n] if g in pos and near(pos[g])]
            return (tuple(sum(p[i] for p in ps) / len(ps) for i in range(3)), "GNSS")
        if n in sp:
            return (to_geo(sp[n]), "grid")
        return None
    def drop(n):
        # the sets (with their side shots) that need a point whose position the job never gives
        out, block, bad = [], [], False
        def flush():
            if not bad: out.extend(block)
            else: dropped.append(block[0])
        for line in obs:
            code = line.split()[:1]
            if code and code[0] in ("DB", "#"):
                flush(); block, bad = [], False
            block.append(line)
            words = line.split("#")[0].split()
            names = [x for w in words[1:2] for x in w.split("-")] if words else []
            if n in names: bad = True
        flush()
        obs[:] = out
        (folder / "INFO.OBS").write_text("".join(l + "\r\n" for l in obs), encoding="latin-1")
    if not vec:
        for line in obs:
            w = line.split("#")[0].split()
            if len(w) >= 2 and w[0] in ("DB", "DN", "DM"):
                p = locate(w[1])
                if p: typed[w[1]] = p
    # NETADJ names the stations nothing places; each is typed, or its sets left out, and again.
    for _ in range(8):
        ctrl = []
        if base: ctrl.append(base[0][:77] + " ")
        for k, (n, (p, how)) in enumerate(typed.items()):
            ctrl.append(control_line(n, p, 0.010 if how == "GNSS" else 0.020, False).rstrip("\r\n"))
        if ctrl: ctrl[-1] = ctrl[-1][:77] + "1"
        (folder / "INFO.VEC").write_text("".join(l + "\r\n" for l in ctrl + vectors), encoding="latin-1")
        status, console = netadj(folder)
        missing = [n for n in unplaced(console) if n not in typed]
        if not missing: break
        found = {n: locate(n) for n in missing}
        if any(found.values()):
            typed.update({n: p for n, p in found.items() if p})
        else:
            for n in missing: drop(n)
    out = (folder / "OUT.VEC").read_text(encoding="latin-1") if (folder / "OUT.VEC").exists() else ""
    sig = re.search(r"STANDARD ERROR OF UNIT WEIGHT IS\s+([\d.]+)", out); dof = re.search(r"WITH\s+(\d+) DEGREES OF FREEDOM", out)
    res = (folder / "RESIDUAL.VEC").read_text(encoding="latin-1").splitlines() if (folder / "RESIDUAL.VEC").exists() else []
    print(f"{job}: fit on {used} GNSS points of {ref}: rms {rms*1000:.1f} mm, scale {scale:.6f}; "
          f"control typed: {sum(1 for v in typed.values() if v[1]=='GNSS')} from GNSS shots on them, "
          f"{sum(1 for v in typed.values() if v[1]=='grid')} from grid coordinates; status {status}, "
          f"DOF {dof[1] if dof else '?'}, sigma0 {sig[1] if sig else '?'}; sets left out (a point the job never places): {len(dropped)}")
    if status: print(console[-1500:])
    for b in dropped: print("   left out:", b)
    flagged = []
    for l in res[9:]:
        try:
            w = float(l[53:61].replace("*", ""))
        except ValueError:
            continue
        flagged.append((abs(w), l.rstrip()))
    for w, l in sorted(flagged, reverse=True)[:4]: print("   ", l)
    return folder

def main():
    global BIN, RW5, WORK
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", type=pathlib.Path, help="folder of the .rw5 files")
    parser.add_argument("jobs", nargs="*", default=["jol_test.4", "jol_test.3:jol_test.4", "jol_test.5"])
    parser.add_argument("--bin", type=pathlib.Path, default=pathlib.Path("build/bin"))
    parser.add_argument("--keep", type=pathlib.Path, help="folder for the project folders (kept)")
    args = parser.parse_intermixed_args()
    BIN, RW5 = args.bin.resolve(), args.folder.resolve()
    WORK = args.keep.resolve() if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="korval-jobs-"))
    for entry in args.jobs:
        job, _, ref = entry.partition(":")
        run(job, ref or job)
    if not args.keep:
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
