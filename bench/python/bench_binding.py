#!/usr/bin/python3
"""What the Python binding costs on top of the kinematic core, and that it lets threads run.

    /usr/bin/python3 bench/python/bench_binding.py [BUILD_DIR]      (default build/release)

QIV_BENCH_ROWS vectors (default 1000000) in random directions, QIV_BENCH_ROUNDS rounds (default
7), best round taken. For every conversion: the core's own loop (bench_core_loop, the same calls
into a buffer made once) against qiv.solve on the same vectors, a NumPy array in and out; then the
rate of type 0 to angles, and two threads solving at once against one.
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time

build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/release").resolve()
sys.path.insert(0, str(build / "python"))

import numpy as np  # noqa: E402

import qiv  # noqa: E402

ROWS = int(os.environ.get("QIV_BENCH_ROWS", "1000000"))
ROUNDS = int(os.environ.get("QIV_BENCH_ROUNDS", "7"))
TYPES = list(range(9)) + [99]


def best(call, rounds=ROUNDS):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


rng = np.random.default_rng(26)
vectors = rng.normal(size=(ROWS, 3))
vectors /= np.linalg.norm(vectors, axis=1)[:, None]
angles = 100.0 * vectors  # what bench_core_loop takes as angles

with tempfile.TemporaryDirectory() as folder:
    rows_file = pathlib.Path(folder) / "vectors.f64"
    vectors.tofile(rows_file)
    core_out = subprocess.run([str(build / "bin" / "bench_core_loop"), str(rows_file), str(ROUNDS)],
                              check=True, capture_output=True, text=True).stdout
core = {(d, int(t)): float(ns) for d, t, ns in (line.split() for line in core_out.splitlines())}

print(f"{ROWS} vectors, best of {ROUNDS}; ns per row")
print(f"{'conversion':<16}{'core':>9}{'qiv':>9}{'qiv/core':>10}")
worst = 0.0
for direction, values in (("to_angles", vectors), ("to_vector", angles)):
    for t in TYPES:
        to = direction.split("_")[1] if direction == "to_vector" else "angles"
        seconds = best(lambda: qiv.solve(t, values, to=to))
        ns = seconds * 1e9 / ROWS
        ratio = ns / core[(direction, t)]
        worst = max(worst, ratio)
        print(f"{direction + ' ' + str(t):<16}{core[(direction, t)]:>9.1f}{ns:>9.1f}{ratio:>10.3f}")
print(f"largest qiv/core: {worst:.3f} (target: at most 1.20)")

type0 = best(lambda: qiv.solve(0, vectors, to="angles"))
print(f"type 0 to angles: {ROWS / type0 / 1e6:.1f} M vectors/s on one thread (target: at least 10)")

# Two threads at once against one: about 1 when the interpreter lets go during the work.
machine = qiv.machine("DMU-50ev")  # type 1, four solutions: the longest calls


def one():
    machine.to_angles(vectors)


def two():
    threads = [threading.Thread(target=one) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


single = best(one)
double = best(two)
print(f"two threads at once: {double * 1e3:.1f} ms, one: {single * 1e3:.1f} ms, ratio {double / single:.2f}"
      f" (about 1 on two free cores; 2 if the threads took turns)")
