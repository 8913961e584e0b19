"""qiv: the rotary-axis kinematics of qiv_kinematics for scripts.

The same code as the command-line tool qivk, so a script and a shell get the same digits:

- qiv.machines(), qiv.machine(name_or_row): the machine catalogue (qivk machines, qivk -m);
- Machine.to_angles(vectors), Machine.to_vector(angles), qiv.solve(kinematic_type, ...) and the
  spherical transform: the kinematic core over NumPy arrays (qivk solve);
- qiv.path(machine, source, ...): the path analysis (qivk path), its rows as arrays and its
  summary as qivk path --json writes it.

Bad values raise ValueError worded as qivk words them, unreadable files OSError, a refused
machines file qiv.MachinesFileError.
"""

from ._core import (
    FLAG_JUMP,
    FLAG_LIMIT,
    FLAG_NAMES,
    FLAG_ORIENTATION,
    FLAG_POLE,
    Axis,
    Machine,
    MachinesFileError,
    PathResult,
    __version__,
    flag_names,
    machine,
    machines,
    path,
    solve,
    spherical_to_angles,
    spherical_to_vector,
)

__all__ = [
    "FLAG_JUMP",
    "FLAG_LIMIT",
    "FLAG_NAMES",
    "FLAG_ORIENTATION",
    "FLAG_POLE",
    "Axis",
    "Machine",
    "MachinesFileError",
    "PathResult",
    "__version__",
    "flag_names",
    "machine",
    "machines",
    "path",
    "solve",
    "spherical_to_angles",
    "spherical_to_vector",
]
