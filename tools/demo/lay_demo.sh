#!/usr/bin/env bash
# Lays the demo documents (the fifteen data files of the document programs) into an
# application folder, replacing the ones there. Usage: lay_demo.sh <app-folder>
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <app-folder>" >&2
  exit 2
fi
demo_dir="$(cd "$(dirname "$0")" && pwd)"
app_dir="$1"
mkdir -p "$app_dir"

files=(
  dane_pz.tbl dane_rw.tbl dane_zw.tbl
  dlakogo_pz.tbl dlakogo_rw.tbl dlakogo_zw.tbl
  materialy_pz.tbl materialy_rw.tbl materialy_zw.tbl
  pz.tbl rw.tbl zw.tbl
  skad_pz.tbl skad_rw.tbl skad_zw.tbl
)
for f in "${files[@]}"; do
  cp -f "$demo_dir/$f" "$app_dir/$f"
done
echo "demo documents laid into $app_dir"
