# qiv.path against qivk path: the same rows as --csv writes and the same summary as --json, on
# generated CL files and NC programs, over files and over arrays; and its errors.
import json
import math
import os

import numpy as np
import pytest

import qiv
from conftest import EXAMPLES, run_qivk, usage_problem


def orientation(tilt, turn):
    t, c = math.radians(tilt), math.radians(turn)
    return (math.sin(t) * math.cos(c), math.sin(t) * math.sin(c), math.cos(t))


def generated_records(shape, count, rng):
    """CL records (x, y, z, i, j, k) along a path of the given shape."""
    records = []
    for n in range(count):
        s = n / max(count - 1, 1)
        if shape == "spiral":  # C turns twice: rewinds against +-360
            vector = orientation(10 + 50 * s, 720 * s)
        elif shape == "through_pole":  # the tilt changes sign, through a row along Z: a pole, and a flip of C
            vector = orientation(40 - 80 * s, 30) if n != count // 2 else (0, 0, 1)
        elif shape == "downwards":  # beyond the horizontal: outside the limits of most machines
            vector = orientation(60 + 60 * s, -90 + 200 * s)
        else:  # random orientations: jumps everywhere
            vector = tuple(rng.normal(size=3))
        point = (100 * s, -50 + 20 * math.sin(7 * s), 10 * s)
        records.append(point + vector)
    return records


def write_clsf(path, records):
    """A CL file as a CAM system writes it, with lines the analysis passes over."""
    lines = ["TOOL PATH/GENERATED,TOOL,BALL_MILL_D6", "$$ generated", "FROM/0.0000,0.0000,150.0000,0.0,0.0,1.0"]
    for n, r in enumerate(records):
        if n % 7 == 3:
            lines.append("FEDRAT/MMPM,1500.0000")
        if n % 11 == 5:
            lines.append("GOTO/%.4f,%.4f,%.4f" % r[:3])  # three numbers: not a motion record the analysis sees
        lines.append("GOTO/%.4f,%.4f,%.4f,%.7f,%.7f,%.7f" % r)
    lines.append("END-OF-PATH")
    path.write_text("\r\n".join(lines) + "\r\n", encoding="ascii")


def csv_text(result):
    """result's rows as qivk path --csv writes them."""
    out = ["line,i,j,k,a,b,c,solution,flags"]
    for line, v, a, s, f in zip(result.line, result.vector, result.angles, result.solution, result.flags):
        numbers = ",".join("%.8f" % x for x in (*v, *a))
        out.append(f"{line},{numbers},{s if s else ''},{qiv.flag_names(int(f))}")
    return "\n".join(out) + "\n"


def qivk_path(kind, machine, path, *options):
    json_file = path.with_suffix(".json")
    done = run_qivk("path", kind, "-m", machine, path, "--csv", "-", "--json", json_file, *options)
    return done, json.loads(json_file.read_text(encoding="utf-8"))


CASES = [
    # machine, shape, qivk options, qiv.path keywords
    (2, "spiral", [], {}),
    (2, "through_pole", ["--start", "-10", "0", "350"], {"start": (-10, 0, 350)}),
    (1, "downwards", ["--max-step", "2.5"], {"max_step": 2.5}),
    (3, "through_pole", ["--solution", "3"], {"solution": 3}),
    (5, "random", [], {}),
    (7, "spiral", ["--max-step", "0"], {"max_step": 0}),
    (9, "downwards", [], {}),
    (13, "through_pole", [], {}),
    (14, "random", ["--solution", "2"], {"solution": 2}),
    (16, "spiral", [], {}),
]


@pytest.mark.parametrize("machine, shape, options, keywords", CASES)
def test_rows_and_summary_are_qivk_paths(tmp_path, machine, shape, options, keywords):
    records = generated_records(shape, 240, np.random.default_rng(machine))
    cl_file = tmp_path / "path.cls"
    write_clsf(cl_file, records)
    done, summary = qivk_path("clsf", machine, cl_file, *options)

    result = qiv.path(machine, str(cl_file), **keywords)
    assert csv_text(result) == done.stdout
    assert result.summary == summary
    assert result.fits == (done.returncode == 0)
    assert len(result) == summary["rows"] == len(records) + 1  # and the FROM record

    # The same records as arrays: the same rows, numbered 1..N, and the same summary but the file.
    read = np.array([[float(x) for x in line.split("/", 1)[1].split(",")] for line in
                     cl_file.read_text().splitlines() if line.startswith(("GOTO/", "FROM/")) and line.count(",") == 5])
    from_arrays = qiv.path(qiv.machine(machine), (read[:, :3], read[:, 3:]), **keywords)
    assert from_arrays.line.tolist() == list(range(1, len(read) + 1))
    for name in ("vector", "angles", "solution", "flags"):
        assert getattr(from_arrays, name).tolist() == getattr(result, name).tolist(), name
    assert from_arrays.summary == renumbered(summary, result.line)


def renumbered(summary, lines):
    """The summary of a file's rows given as arrays: no file, and the rows' numbers for the lines."""
    row = {line: n + 1 for n, line in enumerate(lines.tolist())}
    summary = json.loads(json.dumps(summary))
    summary["file"] = None
    for where in [*summary["flags"].values(), summary["largest_jump"]]:
        key = "first_line" if "first_line" in where else "line"
        if where[key] is not None:
            where[key] = row[where[key]]
    return summary


def test_jobs_do_not_change_the_result(tmp_path):
    cl_file = tmp_path / "long.cls"
    write_clsf(cl_file, generated_records("random", 20000, np.random.default_rng(7)))
    one = qiv.path("DMU-50ev", cl_file, jobs=1)
    eight = qiv.path("DMU-50ev", cl_file, jobs=8)
    assert one.summary == eight.summary
    assert one.angles.tolist() == eight.angles.tolist() and one.line.tolist() == eight.line.tolist()


def test_an_nc_program_is_qivk_path_nc(tmp_path):
    lines = ["%", "O1 (GENERATED)", "G90 G0 A0 C0"]
    rng = np.random.default_rng(3)
    for n in range(300):
        if n % 50 == 10:
            lines.append("G91 A-2.5 (STEP)")
        elif n % 50 == 20:
            lines.append("G90 (TILT A-5.) X1.")
        lines.append("N%d G1 X%.3f A%.3f C%.3f" % (n, n * 0.1, -60 * abs(math.sin(n / 40)), rng.uniform(-400, 400)))
    program = tmp_path / "prog.nc"
    program.write_text("\n".join(lines) + "\n", encoding="ascii")
    done, summary = qivk_path("nc", 2, program, "--max-step", "5")
    result = qiv.path("Variaxis-630", program, kind="nc", max_step=5)
    assert csv_text(result) == done.stdout
    assert result.summary == summary
    assert not result.fits and (result.flags & qiv.FLAG_LIMIT).any()
    assert (result.solution == 0).all()


def test_the_sample_and_the_flag_constants():
    result = qiv.path(2, EXAMPLES / "sample.cls")
    assert result.summary["file"] == str(EXAMPLES / "sample.cls")
    for bit, name in enumerate(qiv.FLAG_NAMES):
        constant = getattr(qiv, "FLAG_" + name.upper())
        assert constant == 1 << bit
        assert (result.flags & constant != 0).sum() == result.summary["flags"][name]["count"]
    assert qiv.flag_names(qiv.FLAG_LIMIT | qiv.FLAG_JUMP) == "limit+jump" and qiv.flag_names(0) == ""
    assert (result.line.dtype, result.angles.shape, result.solution.dtype, result.flags.dtype) == \
        (np.int64, (len(result), 3), np.int8, np.uint32)


SAMPLE = str(EXAMPLES / "sample.cls")


@pytest.mark.parametrize("keywords, message, qivk_args", [
    ({"machine": 0}, "machine 'Cферическиe': kinematic type 99 has no machine model to follow a path with",
     ["-m", "0"]),
    ({"machine": 17}, "machine 'none': kinematic type -1 has no machine model to follow a path with", ["-m", "17"]),
    ({"machine": "DMU-5"}, "machine 'DMU-5': no such machine; nearest: 'DMU-50ev', 'DMU-35M'", ["-m", "DMU-5"]),
    ({"max_step": -1}, "max_step '-1.0': expected a number of degrees, 0 or more", ["--max-step", "-1"]),
    ({"max_step": math.inf}, "max_step 'inf': expected a number of degrees, 0 or more", None),
    ({"start": (1, 2)}, "start: expected 3 angles A B C, got 2", None),
    ({"start": (0, math.nan, 0)}, "start 'nan': not a finite number", None),
    ({"solution": 5}, "solution '5': expected 1, 2, 3 or 4", ["--solution", "5"]),
    ({"solution": 0}, "solution '0': expected 1, 2, 3 or 4", ["--solution", "0"]),
    ({"solution": 3}, "solution '3': kinematic type 0 has solutions 1..2", ["--solution", "3"]),
    ({"solution": 1, "kind": "nc"}, "solution '1': clsf only: NC rows have no solutions", None),
    ({"kind": "apt"}, "kind 'apt': must be 'clsf' or 'nc'", None),
    ({"jobs": 0}, "jobs '0': expected a whole number of threads from 1 to 256", ["-j", "0"]),
    ({"source": (np.zeros((2, 3)), np.zeros((3, 3)))}, "points: expected an array of shape (3, 3) as vectors, got (2, 3)", None),
    ({"source": (np.zeros((2, 3)), np.zeros(3))}, "vectors: expected an array of shape (N, 3), got (3,)", None),
    ({"source": ([[0, 0, 0], [1, math.nan, 0]], [[0, 0, 1], [0, 0, 1]])}, "points[1]: y 'nan': not a finite number", None),
    ({"source": ([[0, 0, 0]], [[0, 0, math.inf]])}, "vectors[0]: k 'inf': not a finite number", None),
    ({"source": ([[0, 0, 0]], [[0, 0, 1]]), "kind": "nc"},
     "kind 'nc': an NC program is read from its file; arrays are CL records", None),
])
def test_bad_values_are_worded_as_qivk_path_words_them(keywords, message, qivk_args):
    arguments = {"machine": 2, "source": SAMPLE, **keywords}
    with pytest.raises(ValueError) as raised:
        qiv.path(**arguments)
    assert str(raised.value) == message
    if qivk_args:
        machine = [] if "-m" in qivk_args else ["-m", "2"]
        done = run_qivk("path", "clsf", *machine, SAMPLE, *qivk_args, check=False)
        assert done.returncode == 2
        assert message.endswith(": " + usage_problem(done.stderr))


def test_files_that_cannot_be_read_are_os_errors(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        qiv.path(2, tmp_path / "missing.cls")
    assert raised.value.filename == tmp_path / "missing.cls"
    with pytest.raises(IsADirectoryError):
        qiv.path(2, tmp_path)
    with pytest.raises(IsADirectoryError):
        qiv.path(2, os.fsencode(tmp_path), kind="nc")
    with pytest.raises(TypeError, match="^source: "):
        qiv.path(2, 42)
    with pytest.raises(TypeError):
        qiv.path(2, SAMPLE, pole_cone=5)  # not an option of the analysis yet
