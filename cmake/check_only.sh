#!/bin/sh
# The compiler launcher of a build that only checks the sources (KV_CHECK_ONLY):
# the compiler reads each source with the options of a real build and gives
# the same warnings and errors, but generates no code (-fsyntax-only); the
# object it was to write is left empty, so that the build counts the source as
# checked until it changes. A precompiled header is made for real: the checks
# of the sources that include it read it.
case " $* " in
  *" c++-header "*) exec "$@" ;;
esac
out=
prev=
for arg; do
  [ "$prev" = -o ] && out="$arg"
  prev="$arg"
done
"$@" -fsyntax-only || exit
: > "$out"
