# The catalogue rows as qivk lists them, the machines file and its errors, and a machine named
# as qivk -m names it.
import os

import pytest

import qiv
from conftest import EXAMPLES, qivk_json, run_qivk, usage_problem


def listed(machines):
    """The rows as qivk machines --format json lists them: only the axes in use."""
    fields = ("REAL_0", "REAL_1", "REAL_2")
    return [{"number": m.number, "name": m.name, "kinematic_type": m.kinematic_type,
             "axes": [{"field": f, "label": a.label, "min": a.min, "max": a.max}
                      for f, a in zip(fields, m.axes) if a.used]} for m in machines]


@pytest.mark.parametrize("machines_file", [None, EXAMPLES / "machines.toml"])
def test_rows_are_qivk_machines_rows(machines_file):
    args = ["--machines", machines_file] if machines_file else []
    shown = qivk_json("machines", *args, "--format", "json")["machines"]
    for row in shown:
        row.pop("geometry", None)  # the package does not show the geometry yet
    assert listed(qiv.machines(machines_file)) == shown


def test_qiv_machines_names_the_file_when_no_file_is_given(monkeypatch):
    monkeypatch.setenv("QIV_MACHINES", str(EXAMPLES / "machines.toml"))
    assert [m.name for m in qiv.machines()[18:]] == ["Станок BC", "Головка AC", "Trunnion AC", "B head C table", "Fork head AC"]
    assert qiv.machine("головка ac").number == 19
    monkeypatch.setenv("QIV_MACHINES", "")
    assert len(qiv.machines()) == 18


@pytest.mark.parametrize("name_or_row, number", [
    (2, 2), ("2", 2), ("07", 7), (17, 17),
    ("variaxis-630", 2), ("Сферические", 0), ("вф-5вс", 8), ("РФП-6К", 13), ("клеп. авт. ipac", 16),
])
def test_a_machine_is_named_as_qivk_m_names_it(name_or_row, number):
    m = qiv.machine(name_or_row)
    assert m.number == number
    assert qivk_json("solve", "-m", name_or_row, "--to", "angles", 0, 0, 1, "--format", "json")["machine"]["number"] == number
    assert qiv.machine(m) is not None and qiv.machine(m).number == number


@pytest.mark.parametrize("name_or_row, message, qivk_says_it", [
    ("Variaxis", "machine 'Variaxis': no such machine; nearest: 'Variaxis-630'", True),
    ("DMU-50", "machine 'DMU-50': no such machine; nearest: 'DMU-50ev', 'DMU-35M'", True),
    ("foo", "machine 'foo': no such machine; qiv.machines() lists them", False),
    (18, "machine '18': no such machine; qiv.machines() lists them", False),
    (-1, "machine '-1': no such machine; qiv.machines() lists them", False),
])
def test_an_unknown_machine_names_the_nearest(name_or_row, message, qivk_says_it):
    with pytest.raises(ValueError) as raised:
        qiv.machine(name_or_row)
    assert str(raised.value) == message
    if qivk_says_it:
        done = run_qivk("solve", "-m", name_or_row, "--to", "angles", 0, 0, 1, check=False)
        assert message.endswith(": " + usage_problem(done.stderr))


@pytest.mark.parametrize("value", [True, 2.0, None, b"MAG3ex"])
def test_a_machine_is_a_row_a_name_or_a_machine(value):
    with pytest.raises(TypeError, match="^machine: a qiv.Machine, a row number or a name"):
        qiv.machine(value)


def test_a_refused_machines_file_says_where(tmp_path):
    bad = tmp_path / "machines.toml"
    bad.write_text('[[machine]]\nname = "Mill"\nmodel = 3\naxes.B = { min = 10.0, max = "x" }\n', encoding="utf-8")
    with pytest.raises(qiv.MachinesFileError) as raised:
        qiv.machines(bad)
    error = raised.value
    assert isinstance(error, ValueError)
    assert (error.file, error.line) == (str(bad), 4)
    assert str(error) == f"{error.file}:{error.line}:{error.column}: {error.problem}"
    assert error.column > 1 and error.problem
    done = run_qivk("machines", "--machines", bad, check=False)
    assert done.returncode == 2 and done.stderr.strip() == str(error)
    with pytest.raises(qiv.MachinesFileError):
        qiv.machine(2, machines_file=bad)


def test_a_machines_file_that_cannot_be_read_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        qiv.machines(tmp_path / "missing.toml")
    assert raised.value.filename == tmp_path / "missing.toml"
    with pytest.raises(IsADirectoryError):
        qiv.machines(tmp_path)
    with pytest.raises(FileNotFoundError):
        qiv.machine("MAG3ex", machines_file=os.fsencode(tmp_path / "missing.toml"))


def test_a_row_shows_its_axes():
    m = qiv.machine("FSQV-80KR")
    assert (m.kinematic_type, m.model, m.solution_count) == (4, "machine", 1)
    assert [(a.label, a.used, a.min, a.max) for a in m.axes] == [("A", True, -180, 30), ("B", True, -90, 90),
                                                                    ("C", False, 0, 0)]
    assert repr(m) == "qiv.Machine(9, 'FSQV-80KR', kinematic_type=4)"
    assert repr(m.axes[0]) == "qiv.Axis('A', used=True, min=-180.0, max=30.0)"
