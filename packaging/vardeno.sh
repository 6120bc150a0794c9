#!/bin/sh
# vardeno as a package installs it: the program, its stand-in archivers and the writer of
# a first settings record in ../lib/vardeno, a small directory to pack in ../share/vardeno.
here=$(dirname "$(readlink -f "$0")")
lib="$here/../lib/vardeno"
share="$here/../share/vardeno"

# A user's first start (on a terminal, without an option) gets settings that point at the
# stand-ins and pack that directory into a scratch directory of the user's. A user who has
# a settings record keeps it as it is.
first=yes
for argument; do
  case $argument in -*) first=no ;; esac
done
data=${XDG_DATA_HOME:-}
case $data in
  /*) ;;
  *) case ${HOME:-} in /?*) data=$HOME/.local/share ;; *) first=no ;; esac ;;  # no home
esac
if [ "$first" = yes ] && [ -t 0 ] && [ -t 1 ]; then
  "$lib/first_record" "$lib/vardeno" "$lib/prg" "$share/demo" "$data/vardeno/packed" || true
fi
exec "$lib/vardeno" "$@"
