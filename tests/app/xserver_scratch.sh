# Sourced by the scripts that run the terminal on a real X server, with the scratch folder's
# name as $1: a scratch folder removed at exit ($scratch), a runtime folder of its own, the xcb
# platform.
base=${DRAWDESK_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
scratch=$(mktemp -d "$base/$1.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="$scratch/xdg" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"
