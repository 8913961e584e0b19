#!/usr/bin/env bash
# The conversions as users run them, against the plain formulation: for a generated CLSF file and
# NC program of a million lines each, every round times, one right after the other, the plain
# formulation of bench/reference as a process of its own (qiv_convert_file --reference) and the
# whole `qivk clsf|nc -m 3 FILE -o OUT` process with -j 1 and on all cores. Per case it prints the
# median of the rounds' ratios (plain time / qivk time) with their min-max, the median time and
# the peak resident size of any round. Runs interleaved, so that a load that comes and goes on
# the machine hits every case alike.
#
#   bench/whole-process.sh [BUILD_DIR]      (default build/release, a Release build)
#
# QIV_BENCH_ROUNDS sets the rounds (default 7), QIV_BENCH_LINES the lines per file (default
# 1000000), QIV_BENCH_JOBS the thread count of "all cores" (default nproc; less on a busy
# machine), QIV_BENCH_DIR where the files go (default a new folder under /tmp, removed afterwards).
# Every timed run writes a new copy; QIV_BENCH_REPLACE=1 has every run replace the copy of the run
# before instead, as a user who converts a file again does (on ext4, replacing a file of 100 MB
# costs a few tens of milliseconds of its own, which the plain formulation pays too).
set -euo pipefail

bench_name=whole-process
source "$(dirname "$0")/bench-common.sh"

build=${1:-build/release}
rounds=${QIV_BENCH_ROUNDS:-7}
lines=${QIV_BENCH_LINES:-1000000}
all_jobs=${QIV_BENCH_JOBS:-$(nproc)}
replace=${QIV_BENCH_REPLACE:-0}
generate=$build/bin/qiv_generate_input
convert=$build/bin/qiv_convert_file
qivk=$build/bin/qivk
bench_need_tools "$generate" "$convert" "$qivk"
bench_scratch_dir
input=$bench_dir/qiv_whole_input
plain_output=$bench_dir/qiv_whole_plain
qivk_output=$bench_dir/qiv_whole_qivk
bench_files+=("$input" "$input.log" "$plain_output" "$qivk_output")

# Catalogue row 3 of qivk is kinematic type 1, which gives all four solutions.
machine_row=3
kinematic_type=1

# generate_lines KIND: the first $lines lines of a generated input, as input.
generate_lines() {
    local kind=$1
    local line_bytes=70  # more than a generated line takes on average
    "$generate" "$kind" $((lines * line_bytes / 1000000 + 1)) "$input"
    head -n "$lines" "$input" > "$input.log"
    mv "$input.log" "$input"
    local got
    got=$(wc -l < "$input")
    ((got == lines)) || { echo "$bench_name: the generated $kind input has $got lines, not $lines" >&2; exit 1; }
}

# The copies must agree but for the CLSF header's date, on the first line.
same_copies() {
    cmp -s <(tail -n +2 "$plain_output") <(tail -n +2 "$qivk_output")
}

# summary NAME TIMES PLAIN_TIMES RSS_KB: the median time and, unless PLAIN_TIMES is empty, the
# median [min-max] of the rounds' ratios; TIMES and PLAIN_TIMES list seconds, one per round.
summary() {
    local name=$1 times=$2 plain=${3:-} rss_kb=$4
    awk -v name="$name" -v times="$times" -v plain="$plain" -v kb="$rss_kb" '
        function sort(a, n,    i, j, x) {
            for (i = 2; i <= n; ++i) {
                x = a[i]
                for (j = i - 1; j >= 1 && a[j] > x; --j) a[j + 1] = a[j]
                a[j + 1] = x
            }
        }
        function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
        BEGIN {
            n = split(times, t, " ")
            for (r = 1; r <= n; ++r) ts[r] = t[r]
            sort(ts, n)
            line = sprintf("  %-18s %7.3f s", name, median(ts, n))
            if (plain != "") {
                split(plain, p, " ")
                for (r = 1; r <= n; ++r) rs[r] = p[r] / t[r]
                sort(rs, n)
                line = line sprintf("  %6.2fx %-15s", median(rs, n), sprintf("[%.2f-%.2f]", rs[1], rs[n]))
            } else {
                line = line sprintf("  %23s", "")
            }
            printf "%s  peak RSS %6.1f MiB\n", line, kb / 1024
        }'
}

max() { (($1 > $2)) && echo "$1" || echo "$2"; }

copies=new; ((replace)) && copies="each replacing the one before"
echo "$(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg), $rounds rounds, all cores: -j $all_jobs, copies: $copies"
for kind in clsf nc; do
    generate_lines "$kind"
    in_mb=$(awk -v b="$(stat -c %s "$input")" 'BEGIN { printf "%.0f", b / 1e6 }')
    plain_times= one_times= all_times=
    plain_rss=0 one_rss=0 all_rss=0
    if ((replace)); then
        # The copies the first round replaces.
        bench_measure "$convert" "$kind" --reference "$kinematic_type" "$input" "$plain_output"
        bench_measure "$qivk" "$kind" -m "$machine_row" "$input" -o "$qivk_output"
    fi
    for ((round = 1; round <= rounds; ++round)); do
        ((replace)) || rm -f "$plain_output" "$qivk_output"
        bench_measure "$convert" "$kind" --reference "$kinematic_type" "$input" "$plain_output"
        plain_times+=" $bench_seconds"
        plain_rss=$(max "$plain_rss" "$bench_rss_kb")
        for jobs in 1 "$all_jobs"; do
            ((replace)) || rm -f "$qivk_output"
            bench_measure "$qivk" "$kind" -m "$machine_row" "$input" -o "$qivk_output" -j "$jobs"
            if ((jobs == 1)); then
                one_times+=" $bench_seconds"
                one_rss=$(max "$one_rss" "$bench_rss_kb")
            else
                all_times+=" $bench_seconds"
                all_rss=$(max "$all_rss" "$bench_rss_kb")
            fi
            if ((round == 1)) && ! same_copies; then
                echo "$bench_name: qivk -j $jobs and the plain formulation disagree on the $kind input" >&2
                exit 1
            fi
        done
    done
    out_mb=$(awk -v b="$(stat -c %s "$qivk_output")" 'BEGIN { printf "%.0f", b / 1e6 }')
    echo "$kind: $lines lines, $in_mb MB in, $out_mb MB out, qivk $kind -m $machine_row (kinematic type $kinematic_type)"
    echo "                       median time  vs plain: median [min-max]"
    summary "plain formulation" "$plain_times" "" "$plain_rss"
    summary "qivk -j 1" "$one_times" "$plain_times" "$one_rss"
    summary "qivk -j $all_jobs" "$all_times" "$plain_times" "$all_rss"
done
