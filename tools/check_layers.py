#!/usr/bin/env python3
"""Checks that NETADJ's folders keep to their layers.

netadj/ is built in layers, from the bottom up:

    model/kinds          the kinds of observation: what each gives the adjustment, the sight geometry
    state_plane, model   the projections; the network tables, the list of observations, the unknowns,
                         the starting positions and side shots
    solution             normal equations, their orderings and solvers
    analysis             statistics, robust re-weighting, reliability, cofactors and ellipses
    outputs              the report, RESIDUAL.VEC, ELLIPSE.VEC, station lists, elevations
    run                  the dialogue, the parameters, the files read, --check, the run itself
    (netadj/main.cpp)    the program

A file may include the headers of its own layer and of the layers below it, never of one above;
state_plane and model may not include each other. No header may reach itself through its
includes (a cycle between files, inside a layer too). Prints every fault and exits with status 1
when there is one.

    tools/check_layers.py [NETADJ_FOLDER]
    tools/check_layers.py --self-test    (the check catches a header of a lower layer that includes
                                          one of a higher layer, and a cycle)
"""
import os
import re
import sys

LAYERS = {"model/kinds": 0, "state_plane": 1, "model": 1, "solution": 2, "analysis": 3, "outputs": 4, "run": 5, "": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"netadj/([^"]+)"', re.M)


def layer_of(path):
    """The layer folder of a path relative to netadj/ ('' for the top)."""
    if path.startswith("model/kinds/"):
        return "model/kinds"
    top = path.split("/", 1)[0] if "/" in path else ""
    if top not in LAYERS:
        raise SystemExit(f"netadj/{path}: in no layer folder ({', '.join(k for k in LAYERS if k)})")
    return top


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        files = {
            "model/network.hpp": '#include "netadj/analysis/statistics.hpp"\n',
            "analysis/statistics.hpp": '#include "netadj/model/kinds/sight.hpp"\n',
            "model/kinds/sight.hpp": '#include "netadj/model/kinds/observation.hpp"\n',
            "model/kinds/observation.hpp": '#include "netadj/model/kinds/sight.hpp"\n',
            "run/run.cpp": '#include "netadj/outputs/report.hpp"\n',
            "outputs/report.hpp": "",
        }
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write(text)
        faults = check(root)
    upward = [f for f in faults if "model/network.hpp (model) includes" in f]
    cycles = [f for f in faults if f.startswith("include cycle")]
    if len(upward) != 1 or len(cycles) != 1 or len(faults) != 2:
        print("self-test failed:", *faults, sep="\n")
        return 1
    print("self-test: an upward include and a cycle are caught, nothing else")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "netadj")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("the files of netadj/ keep to their layers, without an include cycle")
    return 0


def check(root):
    """Every fault of the folder `root` (netadj/), as lines to print."""
    includes = {}
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith((".hpp", ".cpp")):
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8") as f:
                    includes[rel] = INCLUDE.findall(f.read())
    faults = []
    for rel, targets in sorted(includes.items()):
        mine = layer_of(rel)
        for target in targets:
            if target not in includes:
                faults.append(f"netadj/{rel}: includes netadj/{target}, which does not exist")
                continue
            theirs = layer_of(target)
            if LAYERS[theirs] > LAYERS[mine] or (LAYERS[theirs] == LAYERS[mine] and theirs != mine):
                faults.append(f"netadj/{rel} ({mine or 'top'}) includes netadj/{target} ({theirs}): "
                              "a layer includes only its own and those below it")
    # Cycles between headers: a depth-first walk that meets a header on its own path.
    state = {}

    def walk(rel, path):
        state[rel] = "open"
        for target in includes.get(rel, []):
            if target not in includes:
                continue
            if state.get(target) == "open":
                cycle = path[path.index(target):] + [target]
                faults.append("include cycle: " + " -> ".join("netadj/" + c for c in cycle))
            elif target not in state:
                walk(target, path + [target])
        state[rel] = "done"

    for rel in sorted(includes):
        if rel not in state:
            walk(rel, [rel])
    return faults


if __name__ == "__main__":
    sys.exit(main())
