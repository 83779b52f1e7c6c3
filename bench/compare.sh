#!/usr/bin/env bash
# Whole-process comparisons of minibrevik-baza with `wc -l` and sqlite3 on the same
# 1,000,000-position export files, side by side in one run (hyperfine), and the peak
# resident memory of each of our runs (GNU time). Needs the `bench` build, hyperfine and
# sqlite3 (Debian packages: apt-get install hyperfine sqlite3 time).
# BASELINE=path/to/an/older/minibrevik-baza runs an older build beside this one in the
# load-and-view comparison, in the same hyperfine run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
baza=$build/bin/minibrevik-baza
data_bench=$build/bench/data_bench
runs=${RUNS:-5}
baseline=${BASELINE:-}
tmp=${TMPDIR:-/tmp}
fixed=$tmp/minibrevik-bench-v1-1000000-fixed.txt
tab=$tmp/minibrevik-bench-v1-1000000-tab.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hyperfine sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install hyperfine sqlite3 time)"; exit 1; }
done
[ -x "$baza" ] && [ -x "$data_bench" ] || {
  echo "build first: cmake --preset bench && cmake --build --preset bench --target minibrevik-baza data_bench"
  exit 1
}
# The benchmark's generator writes the files once (both layouts).
[ -f "$fixed" ] && [ -f "$tab" ] || "$data_bench" --benchmark_filter=BM_MemoryAfterLoad >/dev/null

# sqlite3 gets the tab-separated file (it cannot read fixed columns): the table, then
# one query per job.
cat >"$work/import.sql" <<SQL
CREATE TABLE t(lp INTEGER, przezn TEXT, dok TEXT, nrdok TEXT, poz TEXT, data TEXT, x1 TEXT, x2 TEXT,
  indeks TEXT, nazwa TEXT, jm TEXT, cena REAL, ilosc REAL, wartosc REAL, dostawca TEXT, nrzewn TEXT,
  datazewn TEXT, pobral TEXT, budowa TEXT);
.mode tabs
.import --skip 2 $tab t
SQL
{ cat "$work/import.sql"; echo "SELECT count(*), sum(wartosc) FROM (SELECT * FROM t WHERE nazwa LIKE '%cement%' ORDER BY nazwa);"; } >"$work/word.sql"
{ cat "$work/import.sql"; echo ".mode csv"; echo ".once $work/sqlite.csv"; echo "SELECT * FROM t ORDER BY lp;"; } >"$work/csv.sql"

echo "## Files"
ls -l "$fixed" "$tab"
echo
echo "## Load and view"
load_and_view=("wc -l $fixed")
[ -z "$baseline" ] || load_and_view+=("$baseline --summary $fixed")
load_and_view+=("$baza --summary $fixed")
hyperfine -N --warmup 1 --runs "$runs" --style basic "${load_and_view[@]}"
echo
echo "## Word filter, sort by name, sum (tab-separated file)"
hyperfine --warmup 1 --runs "$runs" --style basic \
  "sqlite3 :memory: < $work/word.sql" \
  "$baza --word cement --sort nazwa --summary $tab"
echo
echo "## The whole table to a file (tab-separated file)"
hyperfine --warmup 1 --runs "$runs" --style basic \
  "sqlite3 :memory: < $work/csv.sql" \
  "$baza -o $work/out.txt $tab" \
  "$baza --format slk -o $work/out.slk $tab" \
  "$baza --format html -o $work/out.html $tab" \
  "$baza -o $work/out-fixed.txt $fixed"
echo
echo "## Peak resident memory (MB) and its ratio to the input file"
peak() {
  local input=$1
  shift
  local kb
  kb=$(/usr/bin/time -f %M "$baza" "$@" "$input" 2>&1 >/dev/null | tail -1)
  awk -v kb="$kb" -v size="$(stat -c %s "$input")" -v what="$*" \
    'BEGIN { printf "%-40s %7.1f MB  %.2f x the file\n", what, kb / 1024, kb * 1024 / size }'
}
peak "$fixed" --summary
peak "$tab" --summary
peak "$fixed" -o "$work/out.txt"
peak "$tab" --format slk -o "$work/out.slk"
peak "$fixed" --format html -o "$work/out.html"
