#!/usr/bin/env bash
# Checks the include rules of the source folders and exits 1 on the first report run:
#  - a folder includes only itself and the folders its layer line in docs/DESIGN.md allows
#    (the block between "<!-- layers:begin -->" and "<!-- layers:end -->");
#  - no file outside engine/ includes a third-party header the engine wraps (SDL, curl,
#    SQLite, libzip, libpng, libjpeg, nlohmann-json, cpp-httplib, Tweeny);
#  - the allowed table itself has no cycle.
# Usage: scripts/check-layers.sh [ROOT]      checks the tree at ROOT (default: this checkout)
#        scripts/check-layers.sh --graph [ROOT]   prints the folder include graph instead
set -euo pipefail
GRAPH=0
if [ "${1:-}" = "--graph" ]; then GRAPH=1; shift; fi
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"
DESIGN=docs/DESIGN.md
[ -f "$DESIGN" ] || { echo "check-layers: $ROOT/$DESIGN is missing" >&2; exit 2; }

# folder -> allowed folders, from the layer table ("folder: below1 below2 ...").
declare -A ALLOWED
FOLDERS=()
while IFS= read -r line; do
  line=${line%%#*}
  [[ "$line" =~ ^[[:space:]]*([a-z_]+):(.*)$ ]] || continue
  folder=${BASH_REMATCH[1]}
  FOLDERS+=("$folder")
  ALLOWED[$folder]=" $(echo ${BASH_REMATCH[2]}) "
done < <(sed -n '/<!-- layers:begin -->/,/<!-- layers:end -->/p' "$DESIGN")
[ ${#FOLDERS[@]} -gt 0 ] || { echo "check-layers: no layer table in $DESIGN" >&2; exit 2; }
is_folder() { [[ " ${FOLDERS[*]} " == *" $1 "* ]]; }

# Every "#include" of every source file of the layered folders: "file:line:text".
list_includes() {
  local dirs=()
  for f in "${FOLDERS[@]}"; do [ -d "$f" ] && dirs+=("$f"); done
  [ ${#dirs[@]} -eq 0 ] && return 0
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${dirs[@]}" || true
}

if [ $GRAPH -eq 1 ]; then
  list_includes | awk -v names=" ${FOLDERS[*]} " '
    match($0, /#[ \t]*include[ \t]*"[a-z_]+\//) {
      split($0, p, "/"); from = p[1]
      t = substr($0, RSTART, RLENGTH); sub(/.*"/, "", t); sub(/\/$/, "", t)
      if (t != from && index(names, " " t " ")) n[from " -> " t]++
    }
    END { for (e in n) print e " (" n[e] ")" }' | sort
  exit 0
fi

problems=0
report() { echo "check-layers: $*"; problems=$((problems + 1)); }

# The table must be acyclic: walk each folder's allowed set depth-first.
declare -A STATE
visit() {
  local f=$1 g
  case "${STATE[$f]:-}" in done) return 0 ;; busy) report "the layer table has a cycle through $f"; return 0 ;; esac
  STATE[$f]=busy
  for g in ${ALLOWED[$f]:-}; do
    if ! is_folder "$g"; then report "$f may include $g, which has no layer line"; continue; fi
    visit "$g"
  done
  STATE[$f]=done
}
for f in "${FOLDERS[@]}"; do visit "$f"; done

# One pass over every include: prints one report line per bad include.
TABLE=$(for f in "${FOLDERS[@]}"; do echo "$f${ALLOWED[$f]}"; done)
while IFS= read -r line; do
  [ -n "$line" ] && report "$line"
done < <(list_includes | awk -v design="$DESIGN" -v table="$TABLE" '
  BEGIN {
    n = split(table, rows, "\n")
    for (i = 1; i <= n; i++) {
      k = split(rows[i], w, " ")
      folder[w[1]] = 1
      for (j = 2; j <= k; j++) allowed[w[1] " " w[j]] = 1
    }
    third = "^(SDL2?/|SDL[_.A-Za-z0-9]*[.]h$|curl/|sqlite3[.]h$|zip[.]h$|zipconf[.]h$|png[.]h$|pngconf[.]h$|jpeglib[.]h$|jerror[.]h$|nlohmann/|httplib[.]h$|tweeny/|tweeny[.]h$)"
  }
  {
    # file:line:text
    c1 = index($0, ":"); file = substr($0, 1, c1 - 1); rest = substr($0, c1 + 1)
    c2 = index(rest, ":"); lineno = substr(rest, 1, c2 - 1); text = substr(rest, c2 + 1)
    if (!match(text, /[<"][^>"]+[>"]/)) next
    target = substr(text, RSTART + 1, RLENGTH - 2)
    split(file, parts, "/"); from = parts[1]
    if (from != "engine" && target ~ third) {
      print file ":" lineno " includes <" target ">; outside engine/ go through the engine'"'"'s headers"
      next
    }
    slash = index(target, "/"); if (!slash) next
    to = substr(target, 1, slash - 1)
    if (!(to in folder) || to == from) next
    if (!((from " " to) in allowed))
      print file ":" lineno " includes \"" target "\": " from "/ may not include " to "/ (see " design ")"
  }')

if [ $problems -gt 0 ]; then
  echo "check-layers: $problems problem(s)"
  exit 1
fi
echo "check-layers: ${#FOLDERS[@]} folders, every include follows the layers"
