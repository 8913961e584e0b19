#!/usr/bin/env bash
# Whole-process throughput of the CLSF and NC conversions on a generated file of about 1 GB:
# MB/s on one thread and on all cores (QIV_JOBS), and the peak resident size, from GNU time.
#
#   bench/convert-throughput.sh [BUILD_DIR]      (default build/release, a Release build)
#
# QIV_BENCH_MB sets the input size in MB (default 1000), QIV_BENCH_DIR where the files go
# (default a new folder under /tmp; removed afterwards; /dev/shm keeps the disk out of the
# figures), QIV_BENCH_JOBS the thread counts to time (default "1 <all cores>"), and
# QIV_BENCH_REFERENCE=1 also times the plain formulation (slow: about a minute per GB).
set -euo pipefail

bench_name=convert-throughput
source "$(dirname "$0")/bench-common.sh"

build=${1:-build/release}
size_mb=${QIV_BENCH_MB:-1000}
generate=$build/bin/qiv_generate_input
convert=$build/bin/qiv_convert_file
bench_need_tools "$generate" "$convert"
bench_scratch_dir
input=$bench_dir/qiv_throughput_input
output=$bench_dir/qiv_throughput_output
bench_files+=("$input" "$output")

cores=$(nproc)
# One timed conversion: prints "MB/s peak_RSS_MB".
run() {
    local jobs=$1
    shift
    rm -f "$output"
    QIV_JOBS=$jobs bench_measure "$convert" "$@" "$input" "$output"
    awk -v bytes="$bytes" -v s="$bench_seconds" -v kb="$bench_rss_kb" 'BEGIN { printf "%8.1f MB/s  %6.1f s  peak RSS %5.1f MiB\n", bytes / 1e6 / s, s, kb / 1024 }'
}

for kind in clsf nc; do
    "$generate" "$kind" "$size_mb" "$input"
    bytes=$(stat -c %s "$input")
    lines=$(wc -l < "$input")
    echo "$kind: $(awk -v b="$bytes" 'BEGIN { printf "%.0f", b / 1e6 }') MB, $lines lines, machine type 0, $cores cores"
    if [[ ${QIV_BENCH_REFERENCE:-0} == 1 ]]; then
        printf '  plain formulation  '; run 1 "$kind" --reference 0
    fi
    for jobs in ${QIV_BENCH_JOBS:-1 $cores}; do
        printf '  -j %-3s             ' "$jobs"; run "$jobs" "$kind" 0
    done
done
