#!/usr/bin/env bash
# The bash completion of zrvtool, as bash calls it: commands, options, the words of a choice,
# and portfolio files where a FILE goes. ZRVTOOL COMPLETION_FILE SCRATCH_DIR.
set -uo pipefail
tool=$1 completion=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/sub" && cd "$scratch" || exit 1
touch A.ZRV b.zrv notes.txt
# shellcheck source=/dev/null
source "$completion"
fail=0
# The words typed (the last one being completed) and the answers expected, sorted.
check() {
  local expected=$1
  shift
  COMP_WORDS=("$tool" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zrvtool
  local got
  got=""
  [ ${#COMPREPLY[@]} -gt 0 ] && got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  if [ "$got" != "$expected" ]; then
    echo "zrvtool $*|: got '$got', expected '$expected'"
    fail=1
  fi
}
commands=$("$tool" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p' | LC_ALL=C sort | tr '\n' ' ')
check "$commands" ""
check "new " n
check "-- --help --locale --version " --
check "A.ZRV b.zrv sub " list ""
check "A.ZRV " --locale de_DE show A
check "dividends earnings investment " pie A.ZRV ""
check "csv journal json " export A.ZRV --format ""
check "-- --help --json --until " stats A.ZRV --
check "" show A.ZRV ""
check "A.ZRV b.zrv notes.txt sub " import A.ZRV ""
check "A.ZRV b.zrv notes.txt sub " chart A.ZRV yeardev --png ""
check "A.ZRV b.zrv sub " new -- ""
exit $fail
