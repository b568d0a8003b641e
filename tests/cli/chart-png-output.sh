#!/usr/bin/env bash
# Where zrvtool chart --png may put its picture, and that nothing else is ever written over:
# ZRVTOOL FIXTURE SCRATCH. Every OUT that must be refused is tried, and after each case the
# portfolios are checked byte for byte and no file of the command's is left in the folder.
# With strace, the moments between the look at OUT and the rename are tried too: a name that
# appears, a file that is swapped for another, and a termination signal.
set -uo pipefail
tool=$1 fixture=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
cp "$fixture" folio.ZRV && cp "$fixture" other.ZRV || exit 1
want=$(md5sum <"$fixture")
fail=0
problem() {
  echo "$*"
  fail=1
}
chart() { # OUT [strace options...]: the command's status; its message in err.txt
  local out=$1
  shift
  if [ $# -gt 0 ]; then # run in the background, as strace with the command its only child
    exec strace -f -qq -o /dev/null "$@" "$tool" --locale en_US chart folio.ZRV yeardev \
      --png "$out" 2>err.txt
  else
    timeout 20 "$tool" --locale en_US chart folio.ZRV yeardev --png "$out" 2>err.txt
  fi
}
untouched() {
  for file in folio.ZRV other.ZRV; do
    [ "$(md5sum <"$file")" = "$want" ] || problem "$1: $file was changed"
  done
  if compgen -G '.zrvtool-chart.*' >/dev/null; then
    problem "$1: the picture's temporary file was left"
    rm -f .zrvtool-chart.*
  fi
}
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; }

ln -s folio.ZRV link.png
ln folio.ZRV hard.png
ln -s missing.png dangling.png
mkfifo pipe.png
mkdir folder.png
# OUT, the words the refusal must hold.
while read -r out words; do
  chart "$out"
  status=$?
  [ "$status" = 1 ] || problem "$out: exit status $status, expected 1"
  grep -q "$words" err.txt || problem "$out: the message is not '$words': $(cat err.txt)"
  untouched "$out"
done <<'EOF'
folio.ZRV is the portfolio being drawn
./folio.ZRV is the portfolio being drawn
hard.png is the portfolio being drawn
other.ZRV is a Zarvo portfolio file
link.png is a symbolic link
dangling.png is a symbolic link
pipe.png is not a regular file
folder.png is not a regular file
/dev/null is not a regular file
missing/picture.png cannot write the picture
EOF
[ -L dangling.png ] && [ ! -e missing.png ] || problem "the dangling link was followed"

chart new.png || problem "a new name: $(cat err.txt)"
is_png new.png || problem "a new name: no PNG written"
echo "an old picture" >old.png && chmod 640 old.png
chart old.png || problem "a regular file: $(cat err.txt)"
is_png old.png || problem "a regular file: not replaced by the PNG"
[ "$(stat -c %a old.png)" = 640 ] || problem "a regular file: its permissions were not kept"
untouched "the pictures written"

if command -v strace >/dev/null; then
  # The leak check of a sanitized build cannot run under a tracer.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  # Holds the system call for a moment; what the test does meanwhile happens between the
  # look at OUT and the call.
  hold() { echo "-e trace=$1 -e inject=$1:delay_enter=2000000"; }
  wait_for_temporary() {
    for _ in $(seq 200); do
      compgen -G '.zrvtool-chart.*' >/dev/null && return 0
      sleep 0.05
    done
    return 1
  }
  # shellcheck disable=SC2046
  chart appeared.png $(hold renameat2) &
  runner=$!
  wait_for_temporary && echo "made by another program" >appeared.png
  wait $runner
  [ $? = 1 ] || problem "a name that appeared: not refused"
  [ "$(cat appeared.png)" = "made by another program" ] || problem "a name that appeared: replaced"
  untouched "a name that appeared"

  echo "looked at" >swapped.png && echo "swapped in" >swap.txt
  # shellcheck disable=SC2046
  chart swapped.png $(hold renameat2) &
  runner=$!
  wait_for_temporary && mv swap.txt swapped.png
  wait $runner
  [ $? = 1 ] || problem "a file swapped for another: not refused"
  [ "$(cat swapped.png)" = "swapped in" ] || problem "a file swapped for another: replaced"
  untouched "a file swapped for another"

  # shellcheck disable=SC2046
  chart ended.png $(hold fsync) &
  runner=$!
  wait_for_temporary && kill -TERM "$(pgrep -P $runner)"
  wait $runner
  [ ! -e ended.png ] || problem "terminated: a picture was left"
  untouched "terminated"
fi
exit $fail
