#!/usr/bin/env bash
# Every source compiles on its own, with its own includes. A unity batch (cmake/README.md) lets a
# file use what the files before it in the batch included, and the builds that compile file by file
# (scripts/run, scripts/fuzz build) then stop at it. This check reads the unity batches of a built
# unity build from its compile_commands.json and checks each file of each batch alone, with the
# batch's own command and -fsyntax-only (no code is made, so it costs the reading of the file and
# its headers only).
# The shared precompiled header (src/platform/Pch.h) is kept: every build of the project uses it,
# so what it holds (the standard and Qt Core headers listed there) is in every file whatever the
# file includes, and a file that forgets one of those compiles in every build. Nothing else is
# pre-read: a forgotten Qt Widgets, Gui or project header is found.
# Usage: sources-compile-alone.sh <unity build folder> [jobs [pattern]]   (the build must be built:
# the batches include the moc output of their sources); a pattern (grep -E) checks only the
# sources whose path it matches.
set -euo pipefail
build="$(cd "$1" && pwd)"
jobs="${2:-$(nproc 2>/dev/null || echo 2)}"
pattern="${3:-}"
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
    echo "no $commands: configure a unity build first" >&2
    exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One line per source: the batch's command (its -o and -c dropped) and the source, tab between.
# CMake writes each entry as "directory", "command" and "file" lines, with \" for a quote and \\
# for a backslash.
sed -n -e 's/^  "command": "\(.*\)",$/C\1/p' -e 's/^  "file": "\(.*\)",\{0,1\}$/F\1/p' "$commands" |
while IFS= read -r line; do
    case "$line" in
    C*) command="${line#C}" ;;
    F*)
        batch="${line#F}"
        case "$batch" in */Unity/unity_*_cxx.cxx) ;; *) continue ;; esac
        command="$(printf '%s' "$command" | sed -e 's/\\\\/\x01/g' -e 's/\\"/"/g' -e 's/\x01/\\/g' \
            -e 's/ -o [^ ]*//' -e 's/ -c [^ ]*$//')"
        sed -n 's/^#include "\(.*\)"$/\1/p' "$batch" | while IFS= read -r source; do
            printf '%s\t%s\n' "$command" "$source"
        done
        ;;
    esac
done | { if [ -n "$pattern" ]; then grep -E $'\t'".*($pattern)" || true; else cat; fi; } >"$work/sources"

count="$(wc -l <"$work/sources")"
if [ "$count" -eq 0 ]; then
    echo "no unity batches in $commands: configure with -DCMAKE_UNITY_BUILD=ON" >&2
    exit 2
fi

check_one() {
    local command="${1%%$'\t'*}" source="${1#*$'\t'}"
    local log
    log="$(mktemp -p "$work")"
    # The commands are CMake's own, made of the project's flags and folders.
    if ! (cd "$build" && eval "$command -fsyntax-only \"\$source\"") >"$log" 2>&1; then
        echo "$source does not compile on its own (it needs a file before it in its unity batch):"
        grep -m 5 -E 'error' "$log" || head -n 5 "$log"
        return 1
    fi
    rm -f "$log"
}
export -f check_one
export work build

failed=0
tr '\n' '\0' <"$work/sources" | xargs -0 -P "$jobs" -I{} bash -c 'check_one "$1"' _ {} || failed=1
if [ "$failed" -eq 0 ]; then
    echo "$count sources compile on their own"
fi
exit "$failed"
