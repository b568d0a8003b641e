#!/usr/bin/env bash
# zrvtool's commands other than chart must start without the graphics libraries: they cost
# more to load than the command's work. The dynamic loader names every library it loads,
# those opened later by the program included.
set -euo pipefail
zrvtool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$zrvtool" new "$scratch/EMPTY.ZRV" >/dev/null
for command in list stats check yeardev pie; do
  kind=()
  [ "$command" = pie ] && kind=(investment)
  LD_DEBUG=libs "$zrvtool" "$command" "$scratch/EMPTY.ZRV" "${kind[@]}" >/dev/null 2>"$scratch/loaded"
  if grep -E 'calling init: .*libQt6(Gui|Widgets|PrintSupport|DBus)' "$scratch/loaded"; then
    echo "zrvtool $command loaded a graphics library" >&2
    exit 1
  fi
  grep -q 'calling init: .*libQt6Core' "$scratch/loaded" || {
    echo "zrvtool $command: the loader's report names no library" >&2
    exit 1
  }
done
