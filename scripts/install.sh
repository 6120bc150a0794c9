#!/usr/bin/env bash
# Installs the built program and its stand-in archivers for the user:
#   scripts/install.sh [BUILD_DIR] [PREFIX]
# PREFIX (default ~/.local/share/vardeno, or $PREFIX) gets vardeno, prg/ and demo/; a link
# ~/.local/bin/vardeno points at the program and the manual page goes to
# ~/.local/share/man/man1. Unless the program has a settings record already, it gets a
# first one that points at prg/ and packs demo/ into PREFIX/packed.
set -eu
build="${1:-build}"
prefix="${2:-${PREFIX:-$HOME/.local/share/vardeno}}"
bindir="$HOME/.local/bin"
mandir="$HOME/.local/share/man/man1"

if [ ! -x "$build/vardeno" ] || [ ! -d "$build/prg" ] || [ ! -x "$build/first_record" ]; then
  echo "Nothing to install in $build: build it first (make install does)." >&2
  exit 1
fi

mkdir -p "$prefix/prg" "$bindir" "$mandir"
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
rm -rf "$prefix/demo"
cp -R "$build/demo" "$prefix/demo"
install -m 644 doc/vardeno.1 "$mandir/vardeno.1"
ln -sfn "$prefix/vardeno" "$bindir/vardeno"
"$build/first_record" "$prefix/vardeno" "$prefix/prg" "$prefix/demo" "$prefix/packed" || true

echo "Installed vardeno in $prefix, with the archivers in $prefix/prg/."
echo "Start it with: $bindir/vardeno (the manual: man vardeno)"
case ":$PATH:" in
  *":$bindir:"*) ;;
  *) echo "($bindir is not on your PATH.)" ;;
esac
