#!/usr/bin/env bash
# x11_focus_test.sh DEMO XCLIENT
# On a fresh Xvfb: a receiving client takes the focus, the demo program shows its floating
# window, a left click lands on its key through XTest. The key's handlers run and the keyboard
# focus stays on the receiving client.
set -euo pipefail
demo=$1 xclient=$2
dir=$(mktemp -d)
pids=()
cleanup() {
  local rc=$?
  set +e
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$dir"
  exit $rc
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$dir"/*.log; do echo "== $f"; cat "$f"; done >&2; exit 1; }
# Waits (up to 5 s) for a line matching $2 in file $1.
await() { for _ in $(seq 500); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.01; done; return 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
pids+=($!)
for _ in $(seq 500); do [[ -s $dir/display ]] && break; sleep 0.01; done
[[ -s $dir/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$dir/display")
unset QT_QPA_PLATFORM

"$xclient" receive >"$dir/receiver.log" 2>&1 &
pids+=($!)
await "$dir/receiver.log" '^ready' || fail "the receiver did not start"
receiver=$(awk '/^ready/ {print $2}' "$dir/receiver.log")

"$demo" >"$dir/demo.log" 2>&1 &
pids+=($!)
read -r _ x y _ _ < <("$xclient" find Tiny 5000) || fail "the floating window was not mapped"

# The key sits at (10, 10), 60 x 40, in the window.
"$xclient" click $((x + 40)) $((y + 30))
await "$dir/demo.log" '^Action' || fail "the click did not reach the key's handlers"
grep -q '^MouseDown' "$dir/demo.log" || fail "no MouseDown before the Action"
focus=$("$xclient" focus)
[[ $focus == "$receiver" ]] || fail "the focus moved from the receiver ($receiver) to $focus"
echo "ok: key clicked, focus kept by $receiver"
