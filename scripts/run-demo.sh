#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs mini Brevik on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
exec build/release/bin/minibrevik-baza --summary \
  tools/demo_exports/baza_materialow.pz tools/demo_exports/baza_materialow.rw tools/demo_exports/baza_materialow.zw
