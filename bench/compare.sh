#!/usr/bin/env bash
# Whole-process comparisons of minibrevik-baza with `wc -l` and sqlite3 on the same
# export files of 1,000,000 and 10,000,000 positions, side by side in one run (hyperfine),
# and the peak resident memory of each of our runs (GNU time). Needs the `bench` build,
# hyperfine and sqlite3 (Debian packages: apt-get install hyperfine sqlite3 time).
# TEN=0 leaves out the 10 M files (a tab-separated one of 1.4 GB and ten fixed-column
# files of 1 M positions, 2.3 GB, as the fixed layout's running number stops at 999,999).
# BASELINE=path/to/an/older/build/bench/bin/minibrevik-baza runs an older build beside this
# one in every hyperfine run, and that build's data_bench and window_bench (found beside it,
# in ../bench) right after ours: every row of the goals table in bench/README.md, old and
# new, comes from one run of this script.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
baza=$build/bin/minibrevik-baza
data_bench=$build/bench/data_bench
bench_files=$build/bench/bench_files
runs=${RUNS:-5}
runs10=${RUNS10:-3}
ten=${TEN:-1}
baseline=${BASELINE:-}
tmp=${TMPDIR:-/tmp}
fixed=$tmp/minibrevik-bench-v1-1000000-fixed.txt
tab=$tmp/minibrevik-bench-v1-1000000-tab.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hyperfine sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install hyperfine sqlite3 time)"; exit 1; }
done
[ -x "$baza" ] && [ -x "$bench_files" ] || {
  echo "build first: cmake --preset bench && cmake --build --preset bench --target minibrevik-baza bench_files"
  exit 1
}
# The benchmarks' generator writes each file once and keeps it in the temporary folder.
fixed=$("$bench_files" 1000000 fixed)
tab=$("$bench_files" 1000000 tab)
if [ "$ten" = 1 ]; then
  tab10=$("$bench_files" 10000000 tab)
  fixed10=()
  for seed in 1 2 3 4 5 6 7 8 9 10; do fixed10+=("$("$bench_files" 1000000 fixed "$seed")"); done
fi

# sqlite3 gets the tab-separated file (it cannot read fixed columns): the table, then
# one query per job.
import_sql() {
  cat <<SQL
CREATE TABLE t(lp INTEGER, przezn TEXT, dok TEXT, nrdok TEXT, poz TEXT, data TEXT, x1 TEXT, x2 TEXT,
  indeks TEXT, nazwa TEXT, jm TEXT, cena REAL, ilosc REAL, wartosc REAL, dostawca TEXT, nrzewn TEXT,
  datazewn TEXT, pobral TEXT, budowa TEXT);
.mode tabs
.import --skip 2 $1 t
SQL
}
{ import_sql "$tab"; echo "SELECT count(*), sum(wartosc) FROM (SELECT * FROM t WHERE nazwa LIKE '%cement%' ORDER BY nazwa);"; } >"$work/word.sql"
{ import_sql "$tab"; echo ".mode csv"; echo ".once $work/sqlite.csv"; echo "SELECT * FROM t ORDER BY lp;"; } >"$work/csv.sql"
if [ "$ten" = 1 ]; then
  { import_sql "$tab10"; echo ".mode csv"; echo ".once $work/sqlite10.csv"; echo "SELECT * FROM t ORDER BY lp;"; } >"$work/csv10.sql"
fi
echo "## Machine"
uptime

echo "## Files"
ls -l "$fixed" "$tab"
[ "$ten" = 1 ] && ls -l "$tab10" "${fixed10[@]}"
echo
echo "## Load and view, 1 M positions"
load_and_view=("wc -l $fixed")
[ -z "$baseline" ] || load_and_view+=("$baseline --summary $fixed")
load_and_view+=("$baza --summary $fixed" "wc -l $tab")
[ -z "$baseline" ] || load_and_view+=("$baseline --summary $tab")
load_and_view+=("$baza --summary $tab")
hyperfine -N --warmup 1 --runs "$runs" --style basic "${load_and_view[@]}"
if [ "$ten" = 1 ]; then
  echo
  echo "## Load and view, 10 M positions"
  load_and_view=("wc -l $tab10")
  [ -z "$baseline" ] || load_and_view+=("$baseline --summary $tab10")
  load_and_view+=("$baza --summary $tab10" "wc -l ${fixed10[*]}")
  [ -z "$baseline" ] || load_and_view+=("$baseline --summary ${fixed10[*]}")
  load_and_view+=("$baza --summary ${fixed10[*]}")
  hyperfine -N --warmup 1 --runs "$runs10" --style basic "${load_and_view[@]}"
fi
echo
echo "## Word filter, sort by name, sum (tab-separated file)"
hyperfine --warmup 1 --runs "$runs" --style basic \
  "sqlite3 :memory: < $work/word.sql" \
  "$baza --word cement --sort nazwa --summary $tab"
echo
echo "## The whole table to a file (tab-separated file)"
whole=("sqlite3 :memory: < $work/csv.sql")
for b in $baseline $baza; do
  whole+=("$b -o $work/out.txt $tab" "$b --format slk -o $work/out.slk $tab" "$b --format html -o $work/out.html $tab")
done
whole+=("$baza -o $work/out-fixed.txt $fixed")
hyperfine --warmup 1 --runs "$runs" --style basic "${whole[@]}"
echo
echo "## Peak resident memory (MB) and its ratio to the input file"
peak() {
  local input=$1
  shift
  local kb size=0
  # Several files given together: the word-split list, their sizes added up.
  # shellcheck disable=SC2086
  for f in $input; do size=$((size + $(stat -c %s "$f"))); done
  # shellcheck disable=SC2086
  kb=$(/usr/bin/time -f %M "$baza" "$@" $input 2>&1 >/dev/null | tail -1)
  awk -v kb="$kb" -v size="$size" -v what="$* ($(echo $input | wc -w) file(s), $((size / 1000000)) MB)" \
    'BEGIN { printf "%-60s %7.1f MB  %.2f x the input\n", what, kb / 1024, kb * 1024 / size }'
}
peak "$fixed" --summary
peak "$tab" --summary
peak "$fixed" -o "$work/out.txt"
peak "$tab" --format slk -o "$work/out.slk"
peak "$fixed" --format html -o "$work/out.html"
if [ "$ten" = 1 ]; then
  peak "$tab10" --summary
  peak "${fixed10[*]}" --summary
  peak "$tab10" -o "$work/out10.txt"
  echo
  echo "## The whole table to a file, 10 M positions (tab-separated file)"
  hyperfine --runs 1 --style basic \
    "sqlite3 :memory: < $work/csv10.sql" \
    "$baza -o $work/out10.txt $tab10"
fi

# Keystrokes, "wg Nazwy" and the window's opening, in process (Google Benchmark), this
# build and then the older one.
in_process() {
  local dir=$1
  echo
  echo "## In process: $dir"
  local sizes='1000000'
  [ "$ten" = 1 ] && sizes='(1000000|10000000)'
  "$dir/data_bench" --benchmark_filter="(Keystroke|SortByName)/positions:$sizes/" \
    --benchmark_counters_tabular=true
  QT_QPA_PLATFORM=offscreen "$dir/window_bench" --benchmark_filter="positions:$sizes/"
}
in_process "$build/bench"
if [ -n "$baseline" ] && [ -x "$(dirname "$baseline")/../bench/data_bench" ]; then
  in_process "$(dirname "$baseline")/../bench"
fi
