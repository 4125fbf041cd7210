#!/bin/bash
# Checks the game program's named memory: every work-RAM address (0x100000-
# 0x10FFFF) has one named constant, and no memory accessor in game/ is handed
# a raw work-RAM address. Prints the offending lines and exits 1 on a fault.
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2
status=0

# Constants declared at a literal work-RAM address: Ram variables, arrays,
# records and areas, and plain u32 record addresses.
decls=$(grep -rnE --include='*.h' --include='*.cpp' \
  'constexpr[[:space:]]+(Ram(Byte|Word|Long|Var<[^>]*>|Array<[^>]*>|Records|Area)[[:space:]]+[A-Za-z_0-9]+[[:space:]]*\{[[:space:]]*0x10[0-9A-Fa-f]{4}\b|u32[[:space:]]+[A-Za-z_0-9]+[[:space:]]*=[[:space:]]*0x10[0-9A-Fa-f]{4}\b)' game game_jp 2>/dev/null)
# The declared address: the first literal after the brace or the equals sign.
addr_of() { sed -E 's/^[^{=]*[{=][[:space:]]*(0x10[0-9A-Fa-f]{4}).*/\1/' | tr 'a-f' 'A-F'; }
dups=$(printf '%s\n' "$decls" | addr_of | sort | uniq -d)
if [ -n "$dups" ]; then
  status=1
  echo "Work-RAM addresses named by more than one constant:"
  while IFS= read -r line; do
    a=$(printf '%s\n' "$line" | addr_of)
    for d in $dups; do [ "$a" = "$d" ] && printf '%s\n' "$line"; done
  done <<< "$decls"
fi

# Raw work-RAM addresses handed to a memory accessor, or Ram variables made up
# on the spot outside a declaration.
raw=$(grep -rnE --include='*.h' --include='*.cpp' \
  '\b(ram_read|ram_write|mem_read|mem_write|bus_read|bus_write|rd|wr)(8|16|32)?[[:space:]]*\([[:space:]]*0x10[0-9A-Fa-f]{4}\b' game game_jp 2>/dev/null)
made=$(grep -rnE --include='*.h' --include='*.cpp' 'Ram(Byte|Word|Long|Var<[^>]*>)[[:space:]]*\{[[:space:]]*0x10[0-9A-Fa-f]{4}' game game_jp 2>/dev/null | grep -v 'constexpr')
if [ -n "$raw$made" ]; then
  status=1
  echo "Raw work-RAM addresses in game code (name them in their subsystem's header):"
  [ -n "$raw" ] && printf '%s\n' "$raw"
  [ -n "$made" ] && printf '%s\n' "$made"
fi
exit $status
