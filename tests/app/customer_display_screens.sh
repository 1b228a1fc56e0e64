#!/usr/bin/env bash
# The customer display on a real X server with two screens: the retailer's window on screen 0,
# the customer's frameless full-screen window on screen 1, both screenshotted and checked. Then a
# customer display named on a screen that is not there: the terminal runs on without it.
# Usage: customer_display_screens.sh DRAWDESK
set -euo pipefail
drawdesk=$1
source "$(dirname "$0")/xserver_scratch.sh" customer-display

cat > "$scratch/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside xvfb-run: $1 the terminal, $2 the scratch folder, $3 the customer screen.
set -u
drawdesk=$1 scratch=$2 customer=$3
"$drawdesk" --windowed --customer-display "$customer" \
  --set "app.productName=drawdesk-customer-$$" --set "folders.private=$scratch/private" \
  --set "folders.desktop=$scratch/desktop" > "$scratch/out-$customer.txt" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q "customer display: " "$scratch/out-$customer.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
# Time to draw: until the customer's background fills screen 1 (up to 20 s, a slow build is slow
# to draw), or 2 s where no customer window is expected there.
for _ in $(seq 40); do
  sleep 0.5
  import -window root -display "$DISPLAY.1" "$scratch/screen1-$customer.png"
  [ "$customer" = 1 ] || break
  [ "$(convert "$scratch/screen1-$customer.png" -format "%[pixel:p{0,0}]" info:)" = "srgb(8,11,16)" ] &&
    break
done
sleep 1.5
kill -0 "$pid" 2>/dev/null && echo running > "$scratch/alive-$customer"
import -window root -display "$DISPLAY.0" "$scratch/screen0-$customer.png"
import -window root -display "$DISPLAY.1" "$scratch/screen1-$customer.png"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
INNER

run() {
  xvfb-run -a -s "-screen 0 1280x800x24 -screen 1 1024x768x24" \
    bash "$scratch/inner.sh" "$drawdesk" "$scratch" "$1"
}
fail() { echo "FAIL: $*"; cat "$scratch"/out-*.txt; exit 1; }
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
colours() { convert "$1" -format "%k" info:; }

run 1
[ -f "$scratch/alive-1" ] || fail "the terminal did not keep running with a customer display"
grep -q "customer display: on screen 1" "$scratch/out-1.txt" || fail "no customer display on screen 1"
# The customer's window fills screen 1 edge to edge (frameless, full screen) in its own
# background, with its large type in the middle.
for corner in "0 0" "1023 0" "0 767" "1023 767"; do
  # shellcheck disable=SC2086
  [ "$(pixel "$scratch/screen1-1.png" $corner)" = "srgb(8,11,16)" ] ||
    fail "screen 1 at $corner is $(pixel "$scratch/screen1-1.png" $corner), not the customer display"
done
[ "$(colours "$scratch/screen1-1.png")" -gt 8 ] || fail "the customer display shows no text"
# The retailer's window on screen 0: the sign-in page, many colours, none of it the customer's.
[ "$(colours "$scratch/screen0-1.png")" -gt 32 ] || fail "screen 0 shows no terminal window"
[ "$(pixel "$scratch/screen0-1.png" 0 0)" != "srgb(8,11,16)" ] ||
  fail "screen 0 shows the customer display"

run 5
[ -f "$scratch/alive-5" ] || fail "the terminal stopped when its customer screen was missing"
grep -q "customer display: no screen 5" "$scratch/out-5.txt" || fail "the missing screen was not logged"
[ "$(colours "$scratch/screen0-5.png")" -gt 32 ] || fail "screen 0 shows no terminal window"
[ "$(pixel "$scratch/screen1-5.png" 0 0)" != "srgb(8,11,16)" ] ||
  fail "the customer display opened on a screen it was not given"
echo "customer display: both screens checked"
