#!/usr/bin/env bash
# Installs a build tree, moves the installation elsewhere and runs qivk from where it now is.
#   check_installed.sh prefix|deb BUILD_DIR SOURCE_DIR VERSION CMAKE CPACK [PYTHON_DIR MODULE PYTHON]
# prefix: `cmake --install BUILD_DIR --prefix ...`. deb: the package from `cpack -G DEB`, unpacked
# with dpkg -x. Checks the layout, that qivk finds the module, the stand-in host and the dialog file
# relative to itself, and that no file holds a path of the source or build tree. With PYTHON_DIR
# (the Python package's folder under the prefix), MODULE (its compiled module's file name) and
# PYTHON (the interpreter), also that the package is there and imports from it. Every check runs;
# the status is 1 when any failed, 77 when dpkg-deb or dpkg-shlibdeps is missing for the package.
set -uo pipefail
mode=$1 build=$2 source=$3 version=$4 cmake=$5 cpack=$6
python_dir=${7:-} python_module=${8:-} python=${9:-}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qiv-installed.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

case "$mode" in
prefix)
  "$cmake" --install "$build" --prefix "$scratch/installed" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
  mv "$scratch/installed" "$scratch/moved"
  root=$scratch/moved
  ;;
deb)
  for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (packages dpkg, dpkg-dev): skipped"; exit 77; }
  done
  (cd "$build" && "$cpack" -G DEB -B "$scratch/packages") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }
  deb=("$scratch"/packages/*.deb)
  [ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
  deb=${deb[0]}
  case "$(basename "$deb")" in
  qiv-kinematics_"$version"_*.deb) ;;
  *) fail "package file $(basename "$deb"), expected qiv-kinematics_${version}_ARCH.deb" ;;
  esac
  [ "$(dpkg-deb -f "$deb" Package)" = qiv-kinematics ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer field"
  # From dpkg-shlibdeps: the C and C++ runtimes qivk and the libraries need, nothing of the package itself.
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libc6 libstdc++6; do
    [[ "$depends" == *"$needed "* ]] || fail "Depends lacks $needed: $depends"
  done
  [[ "$depends" != *ufun* ]] || fail "Depends names the package's own library: $depends"
  dpkg -x "$deb" "$scratch/unpacked" || { echo "FAIL: dpkg -x" >&2; exit 1; }
  mv "$scratch/unpacked" "$scratch/moved"
  root=$scratch/moved/usr
  ;;
*)
  echo "usage: check_installed.sh prefix|deb BUILD_DIR SOURCE_DIR VERSION CMAKE CPACK" >&2
  exit 2
  ;;
esac

# Exactly these files: no import library, no build-tree copy of the dialog file; the module and
# the stand-in host in a folder of the product's own, so that no library of the system's is
# shadowed by the stand-in's host library name.
expected="bin/qivk
lib/qiv_kinematics/libufun.so
lib/qiv_kinematics/qiv_kinematics.so
share/doc/qiv-kinematics/copyright
share/doc/qiv-kinematics/examples/demo.script
share/doc/qiv-kinematics/examples/machines.toml
share/doc/qiv-kinematics/examples/plot_path.py
share/doc/qiv-kinematics/examples/sample.cls
share/doc/qiv-kinematics/examples/sample.nc
share/qiv_kinematics/application/qiv_kinematics.dlg"
if [ -n "$python_dir" ]; then
  expected=$(printf '%s\n' "$expected" "$python_dir/__init__.py" "$python_dir/__init__.pyi" "$python_dir/$python_module" \
    "$python_dir/py.typed" | LC_ALL=C sort)
fi
listed=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$listed" = "$expected" ] || fail "installed files:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected"

# Nothing of the build: the source and build trees may be gone on the machine that runs it.
for file in "$root"/bin/* "$root"/lib/qiv_kinematics/* ${python_dir:+"$root/$python_dir/$python_module"}; do
  found=$(strings -a "$file" | grep -F -e "$source" -e "$build" | head -3)
  [ -z "$found" ] || fail "$(basename "$file") holds a build path: $found"
done
runpath=$(readelf -d "$root/bin/qivk" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = '$ORIGIN/../lib/qiv_kinematics' ] || fail "qivk's run path is '$runpath', expected \$ORIGIN/../lib/qiv_kinematics"
for example in "$source"/examples/*; do
  cmp -s "$example" "$root/share/doc/qiv-kinematics/examples/$(basename "$example")" ||
    fail "the installed $(basename "$example") differs from examples/"
done

# qivk as a user starts it: none of the module's directory variables set, HOME holding no dialog
# file, so only the installed one can be found.
run() {
  env -u UGII_USER_DIR -u UGII_SITE_DIR -u UGII_VENDOR_DIR -u USER_UFUN -u UGII_INITIAL_UFUN_DIR \
    -u UGII_TMP_DIR HOME="$scratch" QIV_SYSLOG="$scratch/syslog.txt" "$@"
}

out=$(run "$root/bin/qivk" solve --type 0 --to angles 0 0 1 --raw 2>&1) || fail "qivk solve: $out"
want=$(run "$build/bin/qivk" solve --type 0 --to angles 0 0 1 --raw 2>&1)
[ "$out" = "$want" ] || fail "qivk solve printed"$'\n'"$out"$'\n'"the build tree's qivk"$'\n'"$want"

# The dialog commands load the installed module into the installed stand-in host, and the module
# opens the installed dialog file through UGII_USER_DIR, which qivk points at share/qiv_kinematics.
rm -f "$scratch/syslog.txt"
out=$(run "$root/bin/qivk" angles -m 0 0 0 1 2>&1) || fail "qivk angles: $out"
want=$(run "$build/bin/qivk" angles -m 0 0 0 1 2>&1)
[ "$out" = "$want" ] || fail "qivk angles printed"$'\n'"$out"$'\n'"the build tree's qivk"$'\n'"$want"
dialog_path="$root/share/qiv_kinematics\\application\\qiv_kinematics.dlg"
grep -qxF "$dialog_path" "$scratch/syslog.txt" 2>/dev/null ||
  fail "the module did not look for $dialog_path; system log:"$'\n'"$(cat "$scratch/syslog.txt" 2>/dev/null)"

# The installed examples, in the form the README shows.
examples=$root/share/doc/qiv-kinematics/examples
out=$(run "$root/bin/qivk" --machines "$examples/machines.toml" machines 2>&1) || fail "qivk --machines the example: $out"
grep -q "Головка AC" <<<"$out" || fail "qivk machines with the example machines file printed"$'\n'"$out"

# The package as Debian's Python imports it from dist-packages: the same digits as qivk.
if [ -n "$python_dir" ]; then
  out=$(cd "$scratch" && PYTHONPATH="$root/${python_dir%/qiv}" "$python" -c \
    'import qiv; print(qiv.__file__); print(" ".join("%.8f" % v for v in qiv.solve(0, (0, 0, 1), to="angles").ravel()))' 2>&1)
  [ "$(head -n 1 <<<"$out")" = "$root/$python_dir/__init__.py" ] || fail "python3 -c 'import qiv' imported: $out"
  want=$(run "$build/bin/qivk" solve --type 0 --to angles 0 0 1 --raw | head -n 1 | cut -d' ' -f1-6)
  [ "$(tail -n 1 <<<"$out")" = "$want" ] || fail "qiv.solve gave"$'\n'"$out"$'\n'"qivk solve --raw"$'\n'"$want"
fi

out=$(run "$root/bin/qivk" --version 2>&1)
[ "$(head -n 1 <<<"$out")" = "qivk $version" ] || fail "qivk --version printed: $out"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed ($mode)" >&2; exit 1; }
echo "installed ($mode), moved and run: $(tr '\n' ' ' <<<"$listed")"
