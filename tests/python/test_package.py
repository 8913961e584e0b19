# The package as a script and an editor see it: what it exports, its stub and its help.
import ast
import os
import pathlib
import subprocess
import sys

import pytest

import qiv
from conftest import EXAMPLES

STUB = pathlib.Path(qiv.__file__).with_name("__init__.pyi")


def stub_names():
    tree = ast.parse(STUB.read_text(encoding="utf-8"))
    top, members = set(), {}
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            top.add(node.name)
        if isinstance(node, ast.ClassDef):
            members[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)} | \
                {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
        elif isinstance(node, ast.AnnAssign):
            top.add(node.target.id)
    return top, members


def test_the_stub_declares_what_the_package_exports():
    top, members = stub_names()
    assert top == set(qiv.__all__)
    for name, declared in members.items():
        cls = getattr(qiv, name)
        if issubclass(cls, BaseException):
            continue  # its attributes are the instance's, set where it is raised
        public = {m for m in dir(cls) if not m.startswith("_")}
        assert declared - {"__len__"} == public, name


def test_every_function_and_class_says_what_it_does():
    for name in qiv.__all__:
        value = getattr(qiv, name)
        if callable(value):
            assert value.__doc__ and len(value.__doc__) > 40, name
    assert qiv.__version__ and qiv.__doc__


@pytest.mark.parametrize("machine", ["Variaxis-630", "15"])
def test_the_example_draws_the_sample(tmp_path, machine):
    pytest.importorskip("matplotlib")
    png = tmp_path / "path.png"
    done = subprocess.run([sys.executable, str(EXAMPLES / "plot_path.py"), "-m", machine, "-o", str(png)],
                          capture_output=True, text=True, env={**os.environ, "MPLCONFIGDIR": str(tmp_path)})
    assert done.returncode == 0, done.stderr
    assert png.read_bytes().startswith(b"\x89PNG\r\n\x1a\n") and png.stat().st_size > 10000
    assert done.stdout.startswith(f"{png}: 30 records on ")
