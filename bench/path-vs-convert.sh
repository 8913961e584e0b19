#!/usr/bin/env bash
# qivk path against qivk clsf -j 1 on the same generated CLSF file: whole-process seconds (best of
# three) and peak resident size, from GNU time, and their ratio. The analysis may take at most
# twice the conversion's time and stays under 64 MiB.
#
#   bench/path-vs-convert.sh [BUILD_DIR]      (default build/release, a Release build)
#
# QIV_BENCH_MB sets the input size (default 64 MB: about a million motion records),
# QIV_BENCH_MACHINE the machine (default Variaxis-630), QIV_BENCH_DIR where the files go
# (default a new folder under /tmp, removed afterwards; /dev/shm keeps the disk out of the figures).
set -euo pipefail

build=${1:-build/release}
size_mb=${QIV_BENCH_MB:-64}
machine=${QIV_BENCH_MACHINE:-Variaxis-630}
generate=$build/bin/qiv_generate_input
qivk=$build/bin/qivk
for tool in "$generate" "$qivk"; do
    [[ -x $tool ]] || { echo "path-vs-convert: $tool not found; build $build first" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "path-vs-convert: /usr/bin/time (package time) is needed" >&2; exit 1; }

dir=${QIV_BENCH_DIR:-}
made_dir=
if [[ -z $dir ]]; then
    dir=$(mktemp -d /tmp/qiv_path_bench.XXXXXX)
    made_dir=$dir
fi
input=$dir/qiv_path_bench.cls
cleanup() {
    rm -f "$input" "$input.log" "$dir"/qiv_path_bench.csv "$dir"/qiv_path_bench.html
    if [[ -n $made_dir ]]; then rmdir "$made_dir" 2>/dev/null || true; fi
}
trap cleanup EXIT

"$generate" clsf "$size_mb" "$input"
rows=$("$qivk" path clsf -m "$machine" "$input" --json - | awk -F'[:,]' '/"rows"/ { gsub(/ /, "", $2); print $2; exit }' || true)
echo "input: $size_mb MB, $rows rows on $machine"

# Best of three: prints "seconds peak_RSS_KiB". Exit status 3 (the path does not fit) is a result.
best=
best_rss=
time_best() {
    best=
    best_rss=
    for _ in 1 2 3; do
        local report
        report=$( { /usr/bin/time -f '%e %M' "$@" >/dev/null || [[ $? -eq 3 ]]; } 2>&1 | tail -n 1)
        local s=${report% *} kb=${report#* }
        if [[ -z $best ]] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
        if [[ -z $best_rss ]] || (( kb > best_rss )); then best_rss=$kb; fi
    done
}

time_best "$qivk" clsf -m "$machine" -j 1 "$input"
convert=$best
printf '%-46s %6.2f s  peak RSS %6.1f MiB\n' "qivk clsf -j 1" "$convert" "$(awk -v kb="$best_rss" 'BEGIN { print kb / 1024 }')"
report() {
    local label=$1
    shift
    time_best "$@"
    printf '%-46s %6.2f s  peak RSS %6.1f MiB  %4.2f x the conversion\n' "$label" "$best" \
        "$(awk -v kb="$best_rss" 'BEGIN { print kb / 1024 }')" "$(awk -v a="$best" -v b="$convert" 'BEGIN { print a / b }')"
}
report "qivk path clsf (summary)" "$qivk" path clsf -m "$machine" "$input"
report "qivk path clsf -j 1 (summary)" "$qivk" path clsf -m "$machine" -j 1 "$input"
report "qivk path clsf --csv --html" "$qivk" path clsf -m "$machine" "$input" --csv "$dir/qiv_path_bench.csv" --html "$dir/qiv_path_bench.html"
