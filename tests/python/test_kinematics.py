# The kinematic core over arrays: the same doubles as qivk solve prints, for every model, and the
# handling of the arrays themselves.
import math

import numpy as np
import pytest

import qiv
from conftest import qivk_json, run_qivk, usage_problem

# Types 0..8 and the spherical transform (99, and -1 as qivk solve runs it).
KINEMATIC_TYPES = list(range(9)) + [99, -1]

# Vectors that take every quadrant rule somewhere: the axes and their opposites, the diagonals,
# components within the tolerance of 0 or of a unit length, vectors that the core normalises
# (long, short, huge, zero) and horizontal ones.
VECTORS = [
    (0, 0, 1), (0, 0, -1), (1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0),
    (0.6, 0, 0.8), (-0.6, 0, 0.8), (0, 0.6, 0.8), (0, -0.6, -0.8), (0.6, 0.8, 0), (-0.6, -0.8, 0),
    (0.5, 0.5, 0.7071067811865476), (-0.5, 0.5, -0.7071067811865476), (0.2, -0.3, -0.9327379053088815),
    (5e-7, 0, 1), (0, -5e-7, 1), (2e-6, 2e-6, 1), (1e-7, 0.9999999, 0), (0.0037963, -0.0288359, 0.999577),
    (3, 0, 4), (0.1, 0.1, 0.1), (0, 0, 0), (1e200, -1e200, 1e199), (1e-300, 0, 0),
]

ANGLES = [
    (0, 0, 0), (30, 45, 60), (-45, 120, 30), (90, 180, 90), (12.5, -75, 300), (170, 260, -30),
    (-110, 0, 360), (45, -45, -720), (1e-7, 1e-7, 1e-7), (180, 90, 1e6),
]


def fixed8(value):
    return "%.8f" % value


def raw_lines(kinematic_type, to, values):
    out = run_qivk("solve", "--type", kinematic_type, "--to", to, *map(repr, map(float, values)), "--raw").stdout
    slots, vector = out.splitlines()
    return slots.split(), vector.split()


@pytest.mark.parametrize("kinematic_type", KINEMATIC_TYPES)
def test_to_angles_has_qivk_solves_digits_and_doubles(kinematic_type):
    got = qiv.solve(kinematic_type, np.array(VECTORS, dtype=float), to="angles")
    count = got.shape[1]
    for vector, solutions in zip(VECTORS, got):
        slots, _ = raw_lines(kinematic_type, "angles", vector)
        assert [fixed8(v) for v in solutions.ravel()] == slots[:3 * count], vector
        printed = qivk_json("solve", "--type", kinematic_type, "--to", "angles", *map(repr, map(float, vector)),
                            "--format", "json")["solutions"]
        doubles = [[s["a"], s["b"], s["c"]] for s in printed[:count]]
        # repr tells -0.0 from 0.0: the doubles themselves, not only their digits
        assert [[repr(v) for v in s] for s in solutions.tolist()] == [[repr(v) for v in s] for s in doubles], vector


@pytest.mark.parametrize("kinematic_type", KINEMATIC_TYPES)
def test_to_vector_has_qivk_solves_digits_and_doubles(kinematic_type):
    got = qiv.solve(kinematic_type, np.array(ANGLES, dtype=float), to="vector")
    for angles, vector in zip(ANGLES, got):
        _, printed = raw_lines(kinematic_type, "vector", angles)
        assert [fixed8(v) for v in vector] == printed, angles
        v = qivk_json("solve", "--type", kinematic_type, "--to", "vector", *map(repr, map(float, angles)),
                      "--format", "json")["vector"]
        assert list(map(repr, vector.tolist())) == list(map(repr, [v["i"], v["j"], v["k"]])), angles


def test_each_row_runs_what_qivk_solve_runs_for_it():
    vector = (0.2, -0.3, -0.9327379053088815)
    for m in qiv.machines():
        printed = qivk_json("solve", "-m", m.number, "--to", "angles", *map(repr, vector), "--format", "json")
        assert printed["model"] == m.model, m
        got = m.to_angles(vector)
        assert got.shape == (m.solution_count, 3)
        assert got.tolist() == [[s["a"], s["b"], s["c"]] for s in printed["solutions"][:m.solution_count]], m
        back = m.to_vector(got[0])
        assert back.tolist() == qiv.solve(m.kinematic_type, got[0], to="vector").tolist()


def test_solution_counts_are_the_models():
    expected = {0: 2, 1: 4, 2: 4, 3: 2, 4: 1, 5: 2, 6: 2, 7: 2, 8: 2, 99: 1, -1: 1}
    for kinematic_type, count in expected.items():
        assert qiv.solve(kinematic_type, [0.6, 0, 0.8], to="angles").shape == (count, 3), kinematic_type
    assert {m.kinematic_type: m.solution_count for m in qiv.machines()}.items() <= expected.items()


def test_any_layout_of_the_input_gives_the_same_result():
    m = qiv.machine("DMU-50ev")
    vectors = np.array(VECTORS[:12], dtype=float)
    want = m.to_angles(vectors)
    assert m.to_angles(np.asfortranarray(vectors)).tolist() == want.tolist()
    reversed_columns = np.ascontiguousarray(vectors[:, ::-1])[:, ::-1]  # negative column stride
    assert m.to_angles(reversed_columns).tolist() == want.tolist()
    every_other = np.repeat(vectors, 2, axis=0)[::2]
    assert m.to_angles(every_other).tolist() == want.tolist()
    assert m.to_angles(vectors.astype(np.float32).astype(float)).shape == want.shape
    assert m.to_angles([list(v) for v in VECTORS[:12]]).tolist() == want.tolist()
    assert m.to_angles(vectors[3]).tolist() == want[3].tolist()
    assert m.to_angles(np.empty((0, 3))).shape == (0, 4, 3)
    assert m.to_vector(np.empty((0, 3))).shape == (0, 3)
    assert m.to_angles(vectors).flags.c_contiguous


def test_spherical_transform_round_trips():
    vectors = np.array([(0, 0, 1), (0, 0, -1), (0.6, 0, 0.8), (-0.5, 0.5, -0.7071067811865476), (0, 0.6, 0.8)])
    angles = qiv.spherical_to_angles(vectors)
    assert angles.shape == (5, 3)
    assert angles.tolist() == qiv.solve(99, vectors, to="angles")[:, 0].tolist()
    assert angles[1, 0] == pytest.approx(180.00000307, abs=1e-8)  # pointing down is Theta 180, not 0
    back = qiv.spherical_to_vector(angles)
    assert back.tolist() == qiv.solve(99, angles, to="vector").tolist()
    np.testing.assert_allclose(back, vectors, atol=1e-6)


@pytest.mark.parametrize("call, message", [
    (lambda: qiv.solve(0, [[0, 0, 1], [0, math.nan, 1]], to="angles"), "vectors[1]: j 'nan': not a finite number"),
    (lambda: qiv.solve(0, [[0, 0, 1], [1, 0, 0], [0, 0, -math.inf]], to="angles"),
     "vectors[2]: k '-inf': not a finite number"),
    (lambda: qiv.solve(0, [math.inf, 0, 1], to="angles"), "vectors: i 'inf': not a finite number"),
    (lambda: qiv.solve(3, [[0, 0, 0], [math.nan, 0, 0]], to="vector"), "angles[1]: A 'nan': not a finite number"),
    (lambda: qiv.spherical_to_vector([[10, 20, 1], [10, 20, math.inf]]), "angles[1]: r 'inf': not a finite number"),
    (lambda: qiv.machine(0).to_vector([[10, math.nan, 1]]), "angles[0]: Phi 'nan': not a finite number"),
    (lambda: qiv.solve(0, [[0, 0, 1, 0]], to="angles"), "vectors: expected an array of shape (N, 3) or (3,), got (1, 4)"),
    (lambda: qiv.solve(0, [0, 1], to="angles"), "vectors: expected an array of shape (N, 3) or (3,), got (2,)"),
    (lambda: qiv.solve(0, np.zeros((2, 3, 1)), to="vector"), "angles: expected an array of shape (N, 3) or (3,), got (2, 3, 1)"),
    (lambda: qiv.solve(9, [0, 0, 1], to="angles"),
     "kinematic_type '9': no model; 0..8 a machine model, 99 or negative the spherical transform"),
    (lambda: qiv.solve(0, [0, 0, 1], to="angle"), "to 'angle': must be 'angles' or 'vector'"),
])
def test_bad_values_are_value_errors_naming_them(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message


def test_not_finite_input_is_worded_as_qivk_words_it():
    done = run_qivk("solve", "--type", "0", "--to", "angles", "0", "nan", "1", check=False)
    assert done.returncode == 2
    with pytest.raises(ValueError, match="not a finite number$") as raised:
        qiv.solve(0, [0, math.nan, 1], to="angles")
    assert str(raised.value).endswith(": " + usage_problem(done.stderr))
