#!/usr/bin/env bash
# with_xvfb.sh WM [WORKAREA] -- COMMAND...
# Runs COMMAND on a fresh Xvfb of its own (a free display chosen by the server) under the
# recording window manager WM. COMMAND sees DISPLAY and WINASSIST_WM_LOG, the manager's log.
# WM "openbox" runs the real window manager instead, with its stock configuration (less the
# iconify animation), and no log; COMMAND sees its pid in WINASSIST_WM_PID, to hold it still
# (SIGSTOP) while requests pile up.
set -euo pipefail
wm=$1; shift
area=()
if [[ $1 != -- ]]; then area=("$1"); shift; fi
shift  # --

dir=$(mktemp -d)
xvfb_pid= wm_pid=
cleanup() {
  local rc=$?
  set +e
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$dir"
  exit $rc
}
trap cleanup EXIT

# Xvfb writes its display number to the descriptor once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 200); do
  [[ -s $dir/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$dir/xvfb.err" >&2; exit 1; }
  sleep 0.05
done
[[ -s $dir/display ]] || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$dir/display")

if [[ $wm == openbox ]]; then
  # Its own folders, so neither a user's configuration nor its cache comes into the test. openbox
  # announces itself on the root window well before it handles requests: one sent meanwhile (a
  # frame mapped) waited until some later event woke it. It runs --startup once it is ready.
  # The stock configuration, but for the animation of iconify and restore: a window is in its
  # place only once that has run its course, on a timer nothing tells its end.
  sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' \
    /etc/xdg/openbox/rc.xml >"$dir/rc.xml"
  XDG_CONFIG_HOME=$dir XDG_CACHE_HOME=$dir \
    openbox --sm-disable --config-file "$dir/rc.xml" --startup "touch $dir/wm.ready" \
    >"$dir/wm.err" 2>&1 &
  wm_pid=$!
  for _ in $(seq 400); do
    [[ -e $dir/wm.ready ]] && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -e $dir/wm.ready ]] || {
    echo "with_xvfb: openbox not ready" >&2
    cat "$dir/wm.err" >&2
    exit 1
  }
  WINASSIST_WM_PID=$wm_pid "$@"
  exit
fi

export WINASSIST_WM_LOG=$dir/wm.log
: >"$WINASSIST_WM_LOG"
"$wm" "$WINASSIST_WM_LOG" "$dir/wm.ready" "${area[@]}" &
wm_pid=$!
for _ in $(seq 200); do
  [[ -e $dir/wm.ready ]] && break
  kill -0 "$wm_pid" 2>/dev/null || { echo "with_xvfb: window manager failed" >&2; exit 1; }
  sleep 0.05
done
[[ -e $dir/wm.ready ]] || { echo "with_xvfb: window manager not ready" >&2; exit 1; }

set +e
"$@"
rc=$?
set -e
if [[ $rc -ne 0 ]]; then echo "--- window manager log:" >&2; cat "$WINASSIST_WM_LOG" >&2; fi
exit $rc
