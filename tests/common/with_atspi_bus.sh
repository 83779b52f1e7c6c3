#!/usr/bin/env bash
# Runs a command as a program on a desktop with assistive tools runs: on a private X
# server, in a session D-Bus, with the accessibility bus started and switched on, and Qt
# told to serve it. The command's exit code is the test's. A missing tool skips (exit 77),
# or fails where MB_REQUIRE_X11_TESTS or MB_REQUIRE_TOOLS is set. MB_XVFB_SCREEN sets the
# screen's size (1280x1024 by default).
set -euo pipefail

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
missing=()
for tool in Xvfb dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -n "$launcher" ] || missing+=("at-spi-bus-launcher (at-spi2-core)")
if ((${#missing[@]})); then
  echo "not installed: ${missing[*]}"
  [ -n "${MB_REQUIRE_X11_TESTS:-}${MB_REQUIRE_TOOLS:-}" ] && exit 1
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${MB_XVFB_SCREEN:-1280x1024}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
fi

export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"

# In the session bus: start the accessibility bus (the launcher is activated by the first
# call) and switch it on, as a desktop does when a screen reader runs, then the command.
dbus-run-session -- bash -c '
  set -e
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
  exec "$@"
' bash "$@"
