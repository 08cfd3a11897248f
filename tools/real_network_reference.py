#!/usr/bin/env python3
"""An independent adjustment of a real network with each vector's full 3 x 3
covariance, for a network that comes without a published adjustment.

Reads the network as tools/real_network_project.py does (the same stations
and cut, so that the station sets agree), but with every value at the full
precision of the source file: the control positions held fixed, each vector
weighted with the inverse of its covariance, the normal equations of all
three components solved as one sparse system. Writes REFERENCE.XYZ (name and
adjusted X, Y, Z) into the project directory, for
tools/compare_real_network.py.

Needs NumPy and SciPy (Debian: python3-numpy, python3-scipy); it checks the
suite by hand and is no part of its tests.

    tools/real_network_reference.py gama FILE.xml --covariance-unit m2 \\
        --keep-stations 3000 --keep-vectors 9899 --output PROJECT
"""
import argparse
import importlib.util
import os

import numpy as np
import scipy.sparse
import scipy.sparse.linalg

here = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location('project', os.path.join(here, 'real_network_project.py'))
project = importlib.util.module_from_spec(found)
found.loader.exec_module(project)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('format', choices=['gama'])
    parser.add_argument('input')
    parser.add_argument('--covariance-unit', choices=['mm2', 'm2'], default='mm2')
    parser.add_argument('--keep-stations', type=int)
    parser.add_argument('--keep-vectors', type=int)
    parser.add_argument('--output', required=True)
    args = parser.parse_args()

    network = project.read_gama(args.input, args.covariance_unit)
    if args.keep_stations or args.keep_vectors:
        network = project.cut(network, args.keep_stations or 10**9, args.keep_vectors or 10**9)

    fixed = {name: np.array(xyz) for name, xyz, _ in network.control}
    free = []
    for f, t, _, _ in network.vectors:
        for name in (f, t):
            if name not in fixed and name not in free:
                free.append(name)
    index = {name: k for k, name in enumerate(free)}
    rows, cols, vals = [], [], []
    rhs = np.zeros(3 * len(free))

    def add(a, b, block):
        for i in range(3):
            for j in range(3):
                rows.append(3 * a + i)
                cols.append(3 * b + j)
                vals.append(block[i, j])

    for f, t, d, c in network.vectors:
        w = np.linalg.inv(np.array(c))
        d = np.array(d)
        # X(t) - X(f) = d: known ends move to the right-hand side.
        if f in index and t in index:
            add(index[f], index[f], w)
            add(index[t], index[t], w)
            add(index[f], index[t], -w)
            add(index[t], index[f], -w)
            rhs[3 * index[f]:3 * index[f] + 3] -= w @ d
            rhs[3 * index[t]:3 * index[t] + 3] += w @ d
        elif t in index:
            add(index[t], index[t], w)
            rhs[3 * index[t]:3 * index[t] + 3] += w @ (d + fixed[f])
        elif f in index:
            add(index[f], index[f], w)
            rhs[3 * index[f]:3 * index[f] + 3] += w @ (fixed[t] - d)
    normal = scipy.sparse.csc_matrix((vals, (rows, cols)), shape=(3 * len(free), 3 * len(free)))
    x = scipy.sparse.linalg.spsolve(normal, rhs)

    names = list(dict.fromkeys([n for n, _, _ in network.control] + free))
    short = project.short_names(names)
    with open(os.path.join(args.output, 'REFERENCE.XYZ'), 'w') as out:
        for name in names:
            xyz = fixed[name] if name in fixed else x[3 * index[name]:3 * index[name] + 3]
            out.write('%-8s %16.5f %16.5f %16.5f\n' % (short[name], xyz[0], xyz[1], xyz[2]))


if __name__ == '__main__':
    main()
