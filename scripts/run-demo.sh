#!/usr/bin/env bash
# Installs what is missing, builds the programs, lays the demo application folder
# (build/release/demo: the shell with its help book, the three document programs and the
# demo documents)
# and starts mini Brevik there. Without a display the document programs export the demo
# documents and the command-line tool prints the material base instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --target minibrevik docprog minibrevik-baza

bin=build/release/bin
demo=build/release/demo
mkdir -p "$demo"
# Copies, not links: each program finds its files in the folder it runs from. The old
# file is removed first, so a copy still running from an earlier start does not block.
for program in minibrevik pz rw zw minibrevik-baza; do
  cp --remove-destination "$bin/$program" "$demo/$program"
done
# The help book goes beside the shell, as the build lays it.
rm -rf "$demo/pomoc"
cp -r "$bin/pomoc" "$demo/pomoc"
bash tools/demo/lay_demo.sh "$demo"

# An X server on the default display counts even when DISPLAY is not set.
if [ -z "${DISPLAY:-}" ] && [ -S /tmp/.X11-unix/X0 ]; then
  export DISPLAY=:0
fi
display_reachable() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
  fi
}

if display_reachable; then
  cd "$demo"
  exec ./minibrevik
fi

echo "Brak ekranu: zamiast okna baza materiałów z przykładu w wierszu poleceń / No display: printing the demo material base instead of the window"
# The document programs export the demo documents without a window, as "Utwórz bazę"
# would have them do, and the command-line tool shows the material base.
cd "$demo"
for program in pz rw zw; do
  QT_QPA_PLATFORM=offscreen "./$program" export --no-window
done
exec ./minibrevik-baza baza_materialow.pz baza_materialow.rw baza_materialow.zw
