#!/usr/bin/env bash
# Every header that moc reads has a source of the same name beside it that includes its moc output
# ("moc_<name>.cpp") at its end. The moc code is then compiled in its library's unity batch; a header
# left to automoc's own file makes that file load every header of the library a second time, without
# the precompiled header (cmake/Vantrel.cmake).
# Usage: moc-included.sh <folder>...
set -euo pipefail
failed=0
while IFS= read -r -d '' header; do
    name="$(basename "${header%.h}")"
    source="${header%.h}.cpp"
    if [ ! -f "$source" ]; then
        echo "moc reads $header, but there is no $source to include moc_$name.cpp"
        failed=1
    elif ! grep -q "^#include \"moc_$name\.cpp\"" "$source"; then
        echo "$source does not include \"moc_$name.cpp\" (its header declares a class for moc)"
        failed=1
    fi
done < <(grep -rlZE --include='*.h' '^[[:space:]]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)\b' "$@")
exit $failed
