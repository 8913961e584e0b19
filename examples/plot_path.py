#!/usr/bin/python3
"""The angles a machine takes along a CL file, against the record, with its travel limits.

    /usr/bin/python3 examples/plot_path.py [-m MACHINE] [CL_FILE] [-o PNG]

Runs the path analysis of qivk path (qiv.path) on examples/sample.cls (or CL_FILE) for the
Variaxis-630 (or MACHINE, a row number or name) and draws one panel per rotary axis the machine
has: the chosen angle of every record, the band inside the travel limits, and the records that
are flagged. Writes plot_path.png (or PNG). With the package not installed, point PYTHONPATH at
the build's: PYTHONPATH=build/release/python.
"""
import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")  # a file, no display
import matplotlib.pyplot as plt  # noqa: E402

import qiv  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent

# The colours of qivk path's own picture.
CURVE, BAND, LIMIT_LINE, LIMIT_ROW, JUMP, POLE = "#1f4fbf", "#dcefdc", "#2e7d32", "#d62728", "#ff8c00", "#a0a0a0"
MARKS = [(qiv.FLAG_POLE, POLE, "pole"), (qiv.FLAG_JUMP, JUMP, "jump"), (qiv.FLAG_LIMIT, LIMIT_ROW, "limit")]


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    arguments.add_argument("cl_file", nargs="?", default=HERE / "sample.cls")
    arguments.add_argument("-m", "--machine", default="Variaxis-630")
    arguments.add_argument("-o", "--output", default="plot_path.png")
    args = arguments.parse_args()

    machine = qiv.machine(int(args.machine) if args.machine.isdigit() else args.machine)
    result = qiv.path(machine, args.cl_file)
    axes = [(n, axis) for n, axis in enumerate(machine.axes) if axis.used]
    record = range(1, len(result) + 1)

    figure, panels = plt.subplots(len(axes), 1, sharex=True, figsize=(10, 2.8 * len(axes)), squeeze=False)
    for panel, (n, axis) in zip(panels[:, 0], axes):
        panel.axhspan(axis.min, axis.max, color=BAND, zorder=0, label=f"{axis.label} {axis.min:g}..{axis.max:g}")
        for limit in (axis.min, axis.max):
            panel.axhline(limit, color=LIMIT_LINE, linewidth=0.8)
        panel.plot(record, result.angles[:, n], color=CURVE, linewidth=1.2, marker=".", markersize=3)
        for bit, colour, name in MARKS:
            flagged = (result.flags & bit) != 0
            if flagged.any():
                panel.scatter([r for r, f in zip(record, flagged) if f], result.angles[flagged, n],
                              color=colour, s=22, zorder=3, label=name)
        low = min(axis.min, result.angles[:, n].min()) if len(result) else axis.min
        high = max(axis.max, result.angles[:, n].max()) if len(result) else axis.max
        margin = (high - low) * 0.05 or 1.0
        panel.set_ylim(low - margin, high + margin)
        panel.set_ylabel(f"{axis.label} (°)")
        panel.legend(loc="best", fontsize="small")
    panels[-1, 0].set_xlabel("record")
    s = result.summary
    verdict = "fits" if s["fits"] else "does not fit"
    figure.suptitle(f"{pathlib.Path(str(args.cl_file)).name} on {machine.name}: {s['rows']} records, {verdict}")
    figure.tight_layout()
    figure.savefig(args.output, dpi=100)
    print(f"{args.output}: {s['rows']} records on {machine.name}, {verdict}")


if __name__ == "__main__":
    main()
