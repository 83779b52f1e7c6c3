#!/usr/bin/env bash
# The base window read by a screen reader: starts the shell on the demo documents in a
# temporary application folder and reads the material table through AT-SPI
# (read_grid_atspi.py). Run inside tests/common/with_atspi_bus.sh.
# Usage: check_grid_atspi.sh <folder-of-the-built-programs> <demo-folder>
set -euo pipefail
bin_dir=$1
demo_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

# Debian's Python, where python3-pyatspi installs its module.
python=/usr/bin/python3
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "not installed: python3-pyatspi"
  [ -n "${MB_REQUIRE_X11_TESTS:-}${MB_REQUIRE_TOOLS:-}" ] && exit 1
  exit 77
fi

app=$(mktemp -d)
shell_pid=""
cleanup() {
  # The shell leads a process group of its own, with the document programs it started.
  if [ -n "$shell_pid" ]; then
    kill -- "-$shell_pid" 2>/dev/null || true
    wait "$shell_pid" 2>/dev/null || true
  fi
  rm -rf "$app"
}
trap cleanup EXIT

for program in minibrevik pz rw zw; do
  cp "$bin_dir/$program" "$app/"
done
bash "$demo_dir/lay_demo.sh" "$app" >/dev/null

(cd "$app" && LC_ALL=pl_PL.UTF-8 exec setsid ./minibrevik) &
shell_pid=$!
"$python" "$here/read_grid_atspi.py" "$demo_dir"
