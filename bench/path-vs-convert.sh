#!/usr/bin/env bash
# qivk path against qivk clsf -j 1 on the same generated CLSF file: whole-process seconds (best of
# three) and peak resident size, and the ratio to the conversion. The analysis may take at most
# twice the conversion's time, and stays under 64 MiB.
#
#   bench/path-vs-convert.sh [BUILD_DIR]      (default build/release, a Release build)
#
# QIV_BENCH_MB sets the input size (default 64 MB: about a million motion records),
# QIV_BENCH_MACHINE the machine (default Variaxis-630), QIV_BENCH_DIR where the files go
# (default a new folder under /tmp, removed afterwards; /dev/shm keeps the disk out of the figures).
set -euo pipefail

bench_name=path-vs-convert
source "$(dirname "$0")/bench-common.sh"

build=${1:-build/release}
size_mb=${QIV_BENCH_MB:-64}
machine=${QIV_BENCH_MACHINE:-Variaxis-630}
generate=$build/bin/qiv_generate_input
qivk=$build/bin/qivk
bench_need_tools "$generate" "$qivk"
bench_scratch_dir
input=$bench_dir/qiv_path_bench.cls
bench_files+=("$input" "$input.log" "$bench_dir/qiv_path_bench.csv" "$bench_dir/qiv_path_bench.html")

"$generate" clsf "$size_mb" "$input"
rows=$("$qivk" path clsf -m "$machine" "$input" --json - | awk -F'[:,]' '/"rows"/ { gsub(/ /, "", $2); print $2; exit }' || true)
echo "input: $size_mb MB, $rows rows on $machine"

# Exit status 3 (the path does not fit) is a result, not a failure.
fits_or_not() { "$@" || [[ $? -eq 3 ]]; }
export -f fits_or_not

# best_of_three COMMAND...: sets best (seconds) and best_rss (the largest peak, KiB).
best_of_three() {
    best=
    best_rss=0
    for _ in 1 2 3; do
        bench_measure bash -c 'fits_or_not "$@"' _ "$@"
        if [[ -z $best ]] || awk -v a="$bench_seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$bench_seconds; fi
        if ((bench_rss_kb > best_rss)); then best_rss=$bench_rss_kb; fi
    done
}
show() {
    printf '%-36s %6.2f s  peak RSS %6.1f MiB' "$1" "$best" "$(awk -v kb="$best_rss" 'BEGIN { print kb / 1024 }')"
    if [[ -n ${2:-} ]]; then printf '  %4.2fx the conversion' "$(awk -v a="$best" -v b="$2" 'BEGIN { print a / b }')"; fi
    printf '\n'
}

best_of_three "$qivk" clsf -m "$machine" -j 1 "$input"
convert=$best
show "qivk clsf -j 1"
best_of_three "$qivk" path clsf -m "$machine" "$input"
show "qivk path clsf (summary)" "$convert"
best_of_three "$qivk" path clsf -m "$machine" -j 1 "$input"
show "qivk path clsf -j 1 (summary)" "$convert"
best_of_three "$qivk" path clsf -m "$machine" "$input" --csv "$bench_dir/qiv_path_bench.csv" --html "$bench_dir/qiv_path_bench.html"
show "qivk path clsf --csv F --html F" "$convert"
