#!/usr/bin/env bash
# Every class or struct defined at namespace level in the program's sources has one definition.
# Two classes of one name in two libraries break the one-definition rule without a word from the
# linker (the first library's inline members and tables win) and have crashed the program. Classes
# of an anonymous namespace are left out: they belong to their library's unity batch, where a clash
# already fails to compile. Nested classes are left out too: their outer class is checked.
# Usage: unique-class-names.sh <source folder>
set -euo pipefail
folder="$1"

find "$folder" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 awk '
function strip(line) {
    # Literals and comments do not open or close scopes.
    gsub(/\\./, "", line)
    gsub(/"[^"]*"/, "\"\"", line)
    gsub(/\047[^\047]*\047/, "\047\047", line)
    sub(/\/\/.*/, "", line)
    return line
}
function qualified(name,    i, q) {
    q = ""
    for (i = 1; i <= open; i++) {
        if (scope[i] == "-") return ""
        q = q scope[i] "::"
    }
    return q name
}
FNR == 1 { depth = 0; open = 0; incomment = 0 }
{
    line = $0
    if (incomment) {
        if (index(line, "*/") == 0) next
        line = substr(line, index(line, "*/") + 2)
        incomment = 0
    }
    line = strip(line)
    while (match(line, /\/\*/)) {
        rest = substr(line, RSTART + 2)
        if (index(rest, "*/") == 0) { line = substr(line, 1, RSTART - 1); incomment = 1; break }
        line = substr(line, 1, RSTART - 1) " " substr(rest, index(rest, "*/") + 2)
    }
    # A definition at namespace level, not a forward declaration.
    if (depth == open && match(line, /^(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_:]*([ \t]+final)?[ \t]*(:[^;:][^;]*)?(\{.*)?$/)) {
        name = line
        sub(/^(class|struct)[ \t]+/, "", name)
        sub(/[^A-Za-z0-9_:].*$/, "", name)
        q = qualified(name)
        if (q != "") print q "\t" FILENAME ":" FNR
    }
    n = split(line, ch, "")
    isNamespace = match(line, /^[ \t]*(inline[ \t]+)?namespace([ \t]+[A-Za-z_][A-Za-z0-9_:]*)?[ \t]*\{/)
    for (i = 1; i <= n; i++) {
        if (ch[i] == "{") {
            depth++
            if (isNamespace) {
                name = line
                sub(/^[ \t]*(inline[ \t]+)?namespace[ \t]*/, "", name)
                sub(/[ \t]*\{.*/, "", name)
                scope[++open] = name == "" ? "-" : name
                opened[open] = depth
                isNamespace = 0
            }
        } else if (ch[i] == "}") {
            if (open > 0 && opened[open] == depth) open--
            depth--
        }
    }
}' | sort | awk -F'\t' '
$1 == previous { print "class defined twice: " $1 " (" where " and " $2 ")"; failed = 1 }
{ previous = $1; where = $2 }
END { exit failed }'
