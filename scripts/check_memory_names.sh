#!/bin/bash
# Checks that game memory and the program's tables are named one way:
#  1. every work-RAM address (0x100000-0x10FFFF) has one named constant;
#  2. no memory accessor in game code is handed a raw work-RAM address;
#  3. no accessor in game code is handed a record's address plus a number (or,
#     for a work-RAM accessor, plus a variable), and every Field has a name;
#  4. no table of the program-table list is read around program_tables<V>();
#  5. the host's code (shell/, frontend/, records/) names no work-RAM address
#     itself: it uses the game's constants.
# Prints the offending lines and exits 1 on a fault.
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2
status=0
game="game game_jp"
src=(--include='*.h' --include='*.cpp')

# Lines of the files given, with their // comments cut off (a "//" inside a
# string literal is not looked for: the game code has none that matter here).
code_lines() {
  grep -rnE "${src[@]}" '.' "$@" 2>/dev/null | sed -E 's#//.*$##'
}

report() {  # title, lines
  if [ -n "$2" ]; then
    status=1
    echo "$1"
    printf '%s\n' "$2"
  fi
}

# 1. Constants declared at a literal work-RAM address: Ram variables, arrays,
# records and areas, and plain u32 record addresses.
decls=$(code_lines $game | grep -E \
  'constexpr[[:space:]]+(Ram(Byte|Word|Long|Var<[^>]*>|Array<[^>]*>|Records|Area)[[:space:]]+[A-Za-z_0-9]+[[:space:]]*\{[[:space:]]*0x10[0-9A-Fa-f]{4}\b|u32[[:space:]]+[A-Za-z_0-9]+[[:space:]]*=[[:space:]]*0x10[0-9A-Fa-f]{4}\b)')
# The declared address: the first literal after the brace or the equals sign.
addr_of() { sed -E 's/^[^{=]*[{=][[:space:]]*(0x10[0-9A-Fa-f]{4}).*/\1/' | tr 'a-f' 'A-F'; }
dups=$(printf '%s\n' "$decls" | addr_of | sort | uniq -d)
if [ -n "$dups" ]; then
  lines=""
  while IFS= read -r line; do
    a=$(printf '%s\n' "$line" | addr_of)
    for d in $dups; do [ "$a" = "$d" ] && lines+="$line"$'\n'; done
  done <<< "$decls"
  report "Work-RAM addresses named by more than one constant:" "${lines%$'\n'}"
fi

# 2. Raw work-RAM addresses handed to a memory accessor, or Ram variables made
# up on the spot outside a declaration.
accessor='\b(ram_read|ram_write|mem_read|mem_write|bus_read|bus_write|rd|wr)(8|16|32|<[^>]*>)?[[:space:]]*\('
raw=$(code_lines $game | grep -E "${accessor}[[:space:]]*0x10[0-9A-Fa-f]{4}\b")
made=$(code_lines $game | grep -E 'Ram(Byte|Word|Long|Var<[^>]*>)[[:space:]]*\{[[:space:]]*0x10[0-9A-Fa-f]{4}' | grep -v 'constexpr')
report "Raw work-RAM addresses in game code (name them in their subsystem's header):" "$raw${raw:+${made:+$'\n'}}$made"

# 3. A record's address plus a number handed to an accessor (a field by its
# offset: name it as a Field and use rd/wr), and Fields made up on the spot.
# Work-RAM accessors are checked whatever the record's name; mem_* serves the
# game's data records too (templates, pictures, scripts, read by their layout's
# offsets), so there only the names of work-RAM records are looked at. A step
# through a run (a record plus n * k) is no field. A declaration of named
# Fields, or a line that only lists Fields of such a declaration, is the one
# place where a Field's offset is written.
literal_offset='[[:space:]]*\+[[:space:]]*(0x[0-9A-Fa-f]+|[0-9]+)[[:space:]]*([-+),]|$)'
# A work-RAM record's address plus a plain variable (not a field's .offset, not a
# step from a field's address held in a variable of another name): an offset
# that the code or the data computes is a field to be named, or an address to
# be reached through mem_*.
variable_offset='[[:space:]]*\+[[:space:]]*[A-Za-z_][A-Za-z_0-9]*(\.[A-Za-z_][A-Za-z_0-9]*)?[[:space:]]*([-+),]|$)'
record_names='(slot|body|parent|ship|task|record|entry|launcher)'
ram_accessor='\b(ram_read|ram_write)(8|16|32|<[^>]*>)?[[:space:]]*\([[:space:]]*'
offset=$(code_lines $game | grep -E \
  "$ram_accessor[A-Za-z_][A-Za-z_0-9]*$literal_offset|\b(mem_read|mem_write)(8|16|32|<[^>]*>)?[[:space:]]*\([[:space:]]*(slot|body|parent|ship|task)$literal_offset")
variable=$(code_lines $game | grep -E "$ram_accessor$record_names$variable_offset" |
  grep -vE "$ram_accessor$record_names[[:space:]]*\+[[:space:]]*[A-Za-z_][A-Za-z_0-9]*\.offset\b")
offset="$offset${offset:+${variable:+$'\n'}}$variable"
unnamed=$(code_lines $game | grep -E 'Field<[^>]*>[[:space:]]*\{[[:space:]]*(0x[0-9A-Fa-f]+|[0-9]+)' |
  grep -vE ':[0-9]+:[[:space:]]*((inline[[:space:]]+)?constexpr[[:space:]]+Field<|(Field<[^>]*>[[:space:]]*\{[^}]*\}[,[:space:]]*)+(\};)?[[:space:]]*$)')
report "A record's field by its offset in game code (name it as a Field<T> and use rd/wr):" \
  "$offset${offset:+${unnamed:+$'\n'}}$unnamed"

# 4. A table of the program-table list read by its address with rom_read*:
# through rom_address<V>, or, for a table that the Japanese program holds
# elsewhere, as a literal or a named constant at all. (A plain routine, which
# has no version to pick the copies by, reads a table that lies at one place
# in both programs by its named constant.) The list gives each table's US and
# Japanese address.
table_pairs=$(sed -nE 's/^[[:space:]]*KV_TABLE\([^,]+,[[:space:]]*0x0*([0-9A-Fa-f]+),[^,]+,[[:space:]]*0x0*([0-9A-Fa-f]+),.*/\1 \2/p' \
  board/program_tables.def.h | tr 'a-f' 'A-F')
if [ -z "$table_pairs" ]; then
  echo "No tables found in board/program_tables.def.h"
  exit 2
fi
all_tables=$(printf '%s\n' "$table_pairs" | awk '{print $1}' | sort -u | paste -sd'|')
moved_tables=$(printf '%s\n' "$table_pairs" | awk '$1 != $2 {print $1}' | sort -u | paste -sd'|')
# Constants that hold a listed table's US address.
names_of() {
  code_lines $game | grep -iE "constexpr[[:space:]]+u32[[:space:]]+[A-Za-z_0-9]+[[:space:]]*=[[:space:]]*0x0*($1)[[:space:]]*;" |
    sed -E 's/.*constexpr[[:space:]]+u32[[:space:]]+([A-Za-z_0-9]+).*/\1/' | sort -u | paste -sd'|'
}
either() {  # literal alternatives, constant names: one pattern for both
  if [ -n "$2" ]; then printf '(0x0*(%s)\\b|\\b(%s)\\b)' "$1" "$2"; else printf '0x0*(%s)\\b' "$1"; fi
}
any_table=$(either "$all_tables" "$(names_of "$all_tables")")
moved_table=$(either "$moved_tables" "$(names_of "$moved_tables")")
around=$(code_lines $game | grep -E '\brom_read(8|16|32)[[:space:]]*\(' |
  grep -iE "\brom_read(8|16|32)[[:space:]]*\([^;]*(rom_address<[^>]*>[[:space:]]*\([[:space:]]*$any_table|$moved_table)")
report "A table of the program-table list read around program_tables<V>():" "$around"

# 5. Work-RAM addresses written out in the host's code. A colour of the
# panels or menus that happens to lie in that range is no address.
host=$(code_lines shell frontend records | grep -E '\b0x10[0-9A-Fa-f]{4}\b' |
  grep -viE '\b[A-Za-z_0-9]*(pen|ink|colou?r|outline|rgb)[A-Za-z_0-9]*[[:space:]]*=[[:space:]]*0x10[0-9A-Fa-f]{4}\b')
report "A work-RAM address written out in host code (use the game's constant):" "$host"

exit $status
