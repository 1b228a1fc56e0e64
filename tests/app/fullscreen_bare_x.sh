#!/usr/bin/env bash
# The terminal full screen on a bare X server (no window manager, as on a kiosk counter) whose
# screen is smaller than the window's design size: the window must take the screen's size, or
# the login panel is cut off at the right and the bottom.
# Usage: fullscreen_bare_x.sh DRAWDESK
set -euo pipefail
drawdesk=$1
source "$(dirname "$0")/xserver_scratch.sh" fullscreen

cat > "$scratch/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside xvfb-run: $1 the terminal, $2 the scratch folder. Writes the window's size.
set -u
drawdesk=$1 scratch=$2
"$drawdesk" --set "app.productName=drawdesk-fullscreen-$$" --set "folders.private=$scratch/private" \
  --set "folders.desktop=$scratch/desktop" > "$scratch/out.txt" 2>&1 &
pid=$!
for _ in $(seq 100); do
  size=$(xwininfo -root -tree | sed -n 's/.*("drawdesk" "DrawDesk") *\([0-9]*x[0-9]*\)+.*/\1/p')
  [ -n "$size" ] && [ "$size" != 1x1 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep 0.5
xwininfo -root -tree | sed -n 's/.*("drawdesk" "DrawDesk") *\([0-9]*x[0-9]*\)+.*/\1/p' \
  > "$scratch/size.txt"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
INNER

xvfb-run -a -s "-screen 0 1024x600x24" bash "$scratch/inner.sh" "$drawdesk" "$scratch"
size=$(head -n 1 "$scratch/size.txt")
if [ "$size" != 1024x600 ]; then
  echo "FAIL: the full-screen window is '${size:-not found}' on a 1024x600 screen"
  cat "$scratch/out.txt"
  exit 1
fi
echo "the full-screen window fills the 1024x600 screen"
