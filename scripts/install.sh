#!/usr/bin/env bash
# Installs the built program and its stand-in archivers for the user:
#   scripts/install.sh [BUILD_DIR] [PREFIX]
# PREFIX (default ~/.local/share/vardeno, or $PREFIX) gets vardeno and prg/; a link
# ~/.local/bin/vardeno points at the program. The configuration file vardeno.cfg that the
# program keeps beside itself is left as it is.
set -eu
build="${1:-build}"
prefix="${2:-${PREFIX:-$HOME/.local/share/vardeno}}"
bindir="$HOME/.local/bin"

if [ ! -x "$build/vardeno" ] || [ ! -d "$build/prg" ]; then
  echo "Nothing to install in $build: build it first (make build)." >&2
  exit 1
fi

mkdir -p "$prefix/prg" "$bindir"
install -m 755 "$build/vardeno" "$prefix/vardeno"
# One program under many names: hard links where the file system has them, copies else.
rm -f "$prefix/prg/"*.exe
first=""
for f in "$build/prg/"*.exe; do
  name="$(basename "$f")"
  if [ -z "$first" ]; then
    install -m 755 "$f" "$prefix/prg/$name"
    first="$prefix/prg/$name"
  else
    ln "$first" "$prefix/prg/$name" 2>/dev/null || install -m 755 "$f" "$prefix/prg/$name"
  fi
done
ln -sfn "$prefix/vardeno" "$bindir/vardeno"

echo "Installed vardeno in $prefix, with the archivers in $prefix/prg/."
echo "Start it with: $bindir/vardeno"
case ":$PATH:" in
  *":$bindir:"*) ;;
  *) echo "($bindir is not on your PATH.)" ;;
esac
