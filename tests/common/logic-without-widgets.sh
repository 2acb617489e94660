#!/usr/bin/env bash
# Fails when a logic library uses a symbol of Qt Widgets, whatever header it came through.
# Arguments: the nm program, the Qt Widgets library, then the logic libraries (static archives).
set -euo pipefail
nm="$1"
widgets="$2"
shift 2
defined="$(mktemp)"
trap 'rm -f "$defined"' EXIT
# The symbols Qt Widgets itself defines (weak ones are instances of templates and inline code that
# other libraries define as well).
"$nm" -D --defined-only "$widgets" | awk '$2 ~ /^[TDBR]$/ { sub(/@.*/, "", $3); print $3 }' | sort -u >"$defined"
if [ ! -s "$defined" ]; then
  echo "no symbols read from $widgets" >&2
  exit 2
fi
status=0
for library in "$@"; do
  used="$("$nm" --undefined-only "$library" 2>/dev/null | awk 'NF { print $NF }' | sort -u | comm -12 - "$defined")"
  if [ -n "$used" ]; then
    echo "$(basename "$library") uses Qt Widgets:"
    echo "$used" | head -n 10 | c++filt | sed 's/^/  /'
    status=1
  fi
done
exit $status
