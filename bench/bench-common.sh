# Sourced by the bench scripts: the tools of a build, a scratch folder that goes away on exit,
# and one timed process. The caller sets bench_name (for messages) first.

export LC_ALL=C  # a decimal point in $EPOCHREALTIME and awk

# bench_need_tools TOOL...: every tool executable, and GNU time for the peak resident size.
bench_need_tools() {
    local tool
    for tool in "$@"; do
        [[ -x $tool ]] || { echo "$bench_name: $tool not found; build the bench targets of the build folder first" >&2; exit 1; }
    done
    [[ -x /usr/bin/time ]] || { echo "$bench_name: /usr/bin/time (package time) is needed" >&2; exit 1; }
}

# bench_scratch_dir: sets bench_dir to QIV_BENCH_DIR, or to a new folder under /tmp. The files
# named in bench_files, and a folder made here, are removed on exit.
bench_files=()
bench_made_dir=
bench_cleanup() {
    if ((${#bench_files[@]} > 0)); then rm -f "${bench_files[@]}"; fi
    if [[ -n $bench_made_dir ]]; then rmdir "$bench_made_dir" 2>/dev/null || true; fi
}
bench_scratch_dir() {
    bench_dir=${QIV_BENCH_DIR:-}
    if [[ -z $bench_dir ]]; then
        bench_dir=$(mktemp -d /tmp/qiv_bench.XXXXXX)
        bench_made_dir=$bench_dir
    fi
    bench_files+=("$bench_dir/qiv_bench_time" "$bench_dir/qiv_bench_stdout")
    trap bench_cleanup EXIT
}

# bench_measure COMMAND...: runs it with its standard output kept aside; sets bench_seconds
# (wall clock, microseconds resolution) and bench_rss_kb (peak resident size, from GNU time).
# When the command fails, shows what it printed and ends the script.
bench_measure() {
    local start=$EPOCHREALTIME
    if ! /usr/bin/time -o "$bench_dir/qiv_bench_time" -f '%M' "$@" >"$bench_dir/qiv_bench_stdout"; then
        echo "$bench_name: failed: $*" >&2
        cat "$bench_dir/qiv_bench_stdout" >&2
        exit 1
    fi
    local stop=$EPOCHREALTIME
    bench_seconds=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')
    bench_rss_kb=$(tail -n 1 "$bench_dir/qiv_bench_time")
}
