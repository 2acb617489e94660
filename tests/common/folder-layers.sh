#!/usr/bin/env bash
# The folders of src/ follow the order of building, so reading the tree bottom-up gives the layers:
# - a library folder includes only headers of its own folder or of a library folder listed before
#   it in the library list (an include of a later folder runs from a lower layer into a higher
#   one; an include of a header outside every library folder has no layer at all);
# - the library folders of one top folder of src/ follow each other in the list, so no top folder
#   holds libraries of two levels with another folder's level in between.
# A file belongs to the longest listed folder that holds it (docgen/xbrl belongs to docgen).
# Usage: folder-layers.sh <library list (cmake/Libraries.cmake)> <source folder>
set -euo pipefail
list="$1"
src="${2%/}"

folders=$(awk '
    /^set\(VN_LIBRARY_FOLDERS/ { inside = 1; next }
    inside && /^\)/ { exit }
    inside { sub(/#.*/, ""); for (i = 1; i <= NF; i++) print $i }
' "$list")
if [[ -z "$folders" ]]; then
    echo "no VN_LIBRARY_FOLDERS list in $list" >&2
    exit 2
fi

find "$src" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' |
    awk -v src="$src/" -v folders="$folders" '
function owner(path,    dir) {
    dir = path
    while (sub(/\/[^\/]*$/, "", dir)) {
        if (dir in rank) return dir
    }
    return ""
}
BEGIN {
    n = split(folders, list, "\n")
    for (i = 1; i <= n; i++) {
        rank[list[i]] = i
        top = list[i]; sub(/\/.*/, "", top)
        if ((top in lastRank) && lastRank[top] != i - 1) {
            printf "%s is listed apart from the other folders of %s (after %s)\n", list[i], top, list[i - 1]
            bad = 1
        }
        lastRank[top] = i
    }
}
{
    colon = index($0, ":")
    file = substr($0, length(src) + 1, colon - 1 - length(src))
    rest = substr($0, colon + 1)
    line = substr(rest, 1, index(rest, ":") - 1)
    match(rest, /"[^"]*"/)
    header = substr(rest, RSTART + 1, RLENGTH - 2)
    from = owner(file)
    if (from == "") next
    to = owner(header)
    if (to == "") {
        printf "%s:%s: %s includes %s, which lies in no library folder\n", file, line, from, header
        bad = 1
    } else if (rank[to] > rank[from]) {
        printf "%s:%s: %s includes %s of %s, which is listed after it\n", file, line, from, header, to
        bad = 1
    }
}
END { exit bad }
'
