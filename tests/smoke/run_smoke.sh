#!/usr/bin/env bash
# Runs the smoke test on an X display of its own: Xvfb, with openbox on it
# unless the mode is "bare", both ended when the test ends.
#   run_smoke.sh openbox|bare <vantrel_smoke> <program folder>
# With VANTREL_SMOKE_SHOTS set to a folder, screenshots of the walk go there.
# The program finds no web browser on its search path.
set -euo pipefail
mode=$1 smoke=$2 program=$3

need=(Xvfb xdotool xwininfo)
[ "$mode" = openbox ] && need+=(openbox xprop)
for tool in "${need[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "smoke: $tool is missing (scripts/setup.sh installs it)"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it to descriptor 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

if [ "$mode" = openbox ]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  export VANTREL_SMOKE_WM=1
fi

mkdir -p "$work/config" "$work/runtime" "$work/run"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
# No Wine prefix of the user's: "z:" is the root, as the program maps paths without one.
export WINEPREFIX="$work/wine"
shots=()
[ -n "${VANTREL_SMOKE_SHOTS:-}" ] && shots=("$VANTREL_SMOKE_SHOTS/$mode")
# Under the sanitizers: what system libraries leave behind is not reported.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# No program to show web pages: the search path holds the tools the walk
# drives the display with, the desktop's opener and what it runs, and no
# browser; no desktop or browser is named either.
mkdir -p "$work/bin"
for tool in xdotool xwininfo xdg-open xdg-mime sed grep cut tr head cat readlink basename dirname which file \
            awk env sort uname id expr llvm-symbolizer; do
  found=$(command -v "$tool" || true)
  [ -n "$found" ] && ln -s "$found" "$work/bin/$tool"
done
rc=0
timeout 240 env -u BROWSER -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
  -u GNOME_DESKTOP_SESSION_ID PATH="$work/bin" "$smoke" "$program" "$work/run" "${shots[@]}" || rc=$?
exit "$rc"
