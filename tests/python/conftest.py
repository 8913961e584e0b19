# What the Python package's tests share: qivk from the same build, to compare against, and the
# example files of the source tree. ctest runs them with PYTHONPATH at the build's package and
# QIVK at the build's qivk.
import json
import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE_DIR / "examples"


def qivk_path():
    path = os.environ.get("QIVK")
    if not path:
        pytest.skip("QIVK names no qivk to compare with")
    return path


def run_qivk(*args, check=True):
    """qivk's standard output, standard error and exit status for args."""
    done = subprocess.run([qivk_path(), *map(str, args)], capture_output=True, text=True,
                          env={**os.environ, "QIV_MACHINES": ""})
    if check and done.returncode not in (0, 3):
        raise AssertionError(f"qivk {' '.join(map(str, args))}: status {done.returncode}: {done.stderr}")
    return done


def qivk_json(*args):
    return json.loads(run_qivk(*args).stdout)


def usage_problem(stderr):
    """What a qivk usage error says after "qivk CMD: WHAT 'VALUE': ", without the help hint."""
    line = stderr.strip()
    if " (try 'qivk" in line:
        line = line[:line.rfind(" (try 'qivk")]
    return line.split("': ", 1)[1] if "': " in line else line.split(": ", 2)[2]


@pytest.fixture(autouse=True)
def no_machines_file(monkeypatch):
    # The user's own QIV_MACHINES must not change what the tests see.
    monkeypatch.delenv("QIV_MACHINES", raising=False)
