#!/usr/bin/env bash
# The user's main road through the real windows, on an X server of its own with a window
# manager, driven by real key and mouse events (xdotool): a new portfolio file, a new card with
# typed lines, a mouse click on the card in the middle of a question (of the kind, the number
# and the title: the box keeps the keyboard, no key is lost, and a selected proposal stays
# selected, so that what is typed replaces it), the card printed, saved through the save
# prompt (after a click on the card beside it, which gives the keyboard back to the prompt;
# neither window offers maximising, and the prompt comes back when minimised), the summary
# printed, the one-year chart printed, the rates of return opened, and the program left through
# File, Exit. Every window met has its whole frame, caption and all, on the screen. The file is
# then read with zrvtool and the printouts with pdftotext and pdfinfo. Screenshots of every step
# stay in WORK/shots for a look.
#
# usage: road.sh ROAD_PROGRAM ZRVTOOL WORK
set -euo pipefail

program=$1
zrvtool=$2
work=$3

rm -rf "$work"
mkdir -p "$work/prints" "$work/home" "$work/shots"
portfolio=$work/DEPOT.ZRV

# Every process this test starts is ended by its own process id, the program first.
started=()
cleanup() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT

fail() {
  echo "road: $*" >&2
  shot failure || true
  echo "road: screenshots and printouts are in $work" >&2
  exit 1
}

# Xvfb chooses a free display itself and writes its number into the file.
: >"$work/display"
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
started+=($!)
exec {display_fd}>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

# Its own home, so that the window manager and Qt read no settings of the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
started+=($!)
# The window manager is ready once it has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

shot_count=0
shot() {
  shot_count=$((shot_count + 1))
  import -window root "$work/shots/$(printf '%02d' "$shot_count")-$1.png" 2>/dev/null
}

# Waits until the window that has the keyboard has a name matching the pattern, and checks that
# its whole frame, the caption above all, is on the screen.
wait_active() {
  local name=""
  for _ in $(seq 200); do
    name=$(xdotool getactivewindow getwindowname 2>/dev/null || true)
    if [[ $name =~ $1 ]]; then
      sleep 0.2
      frame_on_screen "$name"
      return 0
    fi
    sleep 0.1
  done
  fail "no active window named /$1/ (the active one: '$name')"
}

# The frame's left and top are the client area's less the extents the window manager gives it.
frame_on_screen() {
  local id x y extents left top
  id=$(xdotool getactivewindow)
  read -r x y < <(xwininfo -id "$id" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
  [[ $extents =~ =\ ([0-9]+),\ [0-9]+,\ ([0-9]+), ]] || fail "'$1' has no frame extents: $extents"
  left=$((x - BASH_REMATCH[1]))
  top=$((y - BASH_REMATCH[2]))
  ((left >= 0 && top >= 0)) || fail "the frame of '$1' starts at $left,$top, off the screen"
}

# Left, top, width and height of the active window's client area on the screen.
client_area() {
  xwininfo -id "$(xdotool getactivewindow)" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
         /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# Clicks at a point given in twips from the top left of the active window's client area.
click_twips() {
  local x y w h
  read -r x y w h < <(client_area)
  xdotool mousemove $((x + $1 / 15)) $((y + $2 / 15)) click 1
}

click_middle() {
  local x y w h
  read -r x y w h < <(client_area)
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

keys() { xdotool key --delay 60 "$@"; }
# Types an answer into the yellow box and confirms it with Enter.
answer() {
  xdotool type --delay 60 "$1"
  keys Return
  sleep 0.3
}

# The program on the X server (the test command sets the offscreen platform for the other
# window tests), with American regional settings (Qt reads them from the variables, so the
# locale need not be installed).
# Qt's own libraries are not built for LeakSanitizer; their one-time allocations are no finding
# of ours.
env QT_QPA_PLATFORM=xcb LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 ZARVO_PRINT_FOLDER="$work/prints" \
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  "$program" >"$work/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")

wait_active '^Zarvo-Info$'
shot info
keys Return
wait_active '^Zarvo - $'
shot no-file

# File, New Portfolio: the file dialog takes the path typed into its name field.
keys alt+f n
wait_active '^Create New Portfolio File$'
xdotool type --delay 20 "$portfolio"
keys Return
wait_active "^Zarvo - .*DEPOT.ZRV$"
shot file-open

keys alt+n
wait_active '^Create New Card$'
xdotool type --delay 40 'Toyota Motor'
keys Return
wait_active '^Zarvo-Card - '

# Line 1: a purchase of 10 shares.
keys ctrl+a
sleep 0.3
answer p
answer 10
answer 1/15/2024
answer 1000
# Line 2: the number question proposes the 10 shares held; a click on the card must leave the
# proposal selected, so that 55 replaces it instead of making 1055.
keys ctrl+a
sleep 0.3
answer p
click_middle
sleep 0.3
shot number-question-after-click
answer 55
answer 2/20/2024
answer 550
# Line 3: a click while the kind is asked, then a sale.
keys ctrl+a
sleep 0.3
click_middle
sleep 0.3
answer s
answer 20
answer 3/1/2024
answer 300
# The title box proposes the title with the caret at its end; after a click the first key typed
# (a blank) must still reach it.
keys ctrl+t
sleep 0.3
click_middle
sleep 0.3
answer ' Corp'
shot card-typed

keys ctrl+p
for _ in $(seq 100); do
  [ -s "$work/prints/print-1.pdf" ] && break
  sleep 0.1
done

keys ctrl+s
wait_active '^Save Changes \?$'
shot save-prompt
# What the window manager offers: neither window is maximised; the card may be minimised, the
# prompt comes back at once when the window manager minimises it all the same.
prompt=$(xdotool getactivewindow)
card=$(xdotool search --name '^Zarvo-Card - ' | head -n 1)
allowed=$(xprop -id "$prompt" _NET_WM_ALLOWED_ACTIONS)
[[ $allowed != *MAXIMIZE* ]] || fail "the save prompt offers $allowed"
allowed=$(xprop -id "$card" _NET_WM_ALLOWED_ACTIONS)
[[ $allowed != *MAXIMIZE* && $allowed == *MINIMIZE* ]] || fail "the card window offers $allowed"
xdotool windowminimize "$prompt"
sleep 0.5
xprop -id "$prompt" WM_STATE | grep -q 'window state: Normal' || fail "the save prompt stayed minimised"
# A click on the card beside the prompt: the keyboard goes back to the prompt, and Return
# answers it.
read -r x y < <(xwininfo -id "$card" |
  awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
xdotool mousemove $((x + 20)) $((y + 300)) click 1
sleep 0.5
wait_active '^Save Changes \?$'
shot save-prompt-after-click
keys Return
wait_active '^Zarvo-Portfolio Summary - '
shot summary
keys alt+p
for _ in $(seq 100); do
  [ -s "$work/prints/print-2.pdf" ] && break
  sleep 0.1
done
keys alt+s
wait_active "^Zarvo - .*DEPOT.ZRV$"

keys alt+y
wait_active '^Zarvo-1 Year Development - '
# The drawing is done when the Cancel button has become Close.
sleep 2
shot year-development
click_twips $((240 + 600)) $((4740 + 120))
for _ in $(seq 100); do
  [ -s "$work/prints/print-3.pdf" ] && break
  sleep 0.1
done
keys Escape
wait_active "^Zarvo - .*DEPOT.ZRV$"
shot back-home

# Returns, Rates of Return: the explanation, then the window, the tallest of all, which asks
# for the held stock's price; Esc leaves it at the question.
keys alt+r r
wait_active '^Zarvo-Rates of Return$'
keys Return
wait_active '^Zarvo-Rates of Return - .*DEPOT.ZRV$'
shot rates-of-return
keys Escape
wait_active "^Zarvo - .*DEPOT.ZRV$"

keys alt+f e
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  fail "File, Exit did not end the program"
fi
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"

# What was stored: the typed lines with 55 shares on line 2, the sale sorted after them, and
# the title typed after the click.
tool() { "$zrvtool" --locale en_US "$@"; }
card=$(tool show "$portfolio" 1 --until 2024-12-31) || fail "zrvtool show failed"
echo "$card" >"$work/card.txt"
expect_line() {
  grep -Eq "$2" <<<"$1" || fail "expected /$2/ in:"$'\n'"$1"
}
expect_line "$card" '^Card 1 +Toyota Motor Corp$'
expect_line "$card" '^ +1 +Purchase +10 +1/15/2024 +-100\.000 +-1000\.00$'
expect_line "$card" '^ +2 +Purchase +55 +2/20/2024 +-10\.000 +-550\.00$'
expect_line "$card" '^ +3 +Sale +20 +3/1/2024 +15\.000 +300\.00$'
expect_line "$card" '^SHARES TOTAL: +45 '
list=$(tool list "$portfolio") || fail "zrvtool list failed"
expect_line "$list" '^Toyota Motor Corp +45 '

# What was printed: the card, the summary and the chart, each job named after what it prints.
pdf_title() { pdfinfo "$1" | sed -n 's/^Title: *//p'; }
for n in 1 2 3; do
  [ -s "$work/prints/print-$n.pdf" ] || fail "print job $n made no file"
done
[ "$(pdf_title "$work/prints/print-1.pdf")" = "Zarvo - Card Toyota Motor Corp" ] ||
  fail "card job title: $(pdf_title "$work/prints/print-1.pdf")"
[ "$(pdf_title "$work/prints/print-2.pdf")" = "Zarvo - Portfolio Summary" ] ||
  fail "summary job title: $(pdf_title "$work/prints/print-2.pdf")"
[ "$(pdf_title "$work/prints/print-3.pdf")" = "Zarvo - 1 Year Development" ] ||
  fail "chart job title: $(pdf_title "$work/prints/print-3.pdf")"
printed_card=$(pdftotext -layout "$work/prints/print-1.pdf" -)
expect_line "$printed_card" '^Toyota Motor Corp +\*0$'
expect_line "$printed_card" '^ +2 +Purchase +55 +2/20/2024 +-10\.000 +-550\.00$'
expect_line "$printed_card" '^SHARES TOTAL: +45 '
printed_summary=$(pdftotext -layout "$work/prints/print-2.pdf" -)
expect_line "$printed_summary" 'Zarvo-Portfolio Summary - .*DEPOT\.ZRV'
expect_line "$printed_summary" '^ *Toyota Motor Corp +45 '
[ "$(pdfinfo "$work/prints/print-3.pdf" | sed -n 's/^Pages: *//p')" = 1 ] ||
  fail "the chart's printout is not one page"

echo "road: passed; screenshots in $work/shots"
