# Sourced by the packaging tests. `require_tools TOOL...` ends the test as skipped
# (exit 77) when one of the tools is not installed, or as failed where MB_REQUIRE_TOOLS is
# set (scripts/test.sh sets it, having installed them).
require_tools() {
  local missing=() tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  ((${#missing[@]})) || return 0
  echo "not installed: ${missing[*]}"
  [ -n "${MB_REQUIRE_TOOLS:-}" ] && exit 1
  exit 77
}
