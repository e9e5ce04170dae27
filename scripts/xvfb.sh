# Sourced by the scripts that need a private X server. Starts Xvfb on a display
# number that the server itself finds free (-displayfd), never on one picked at
# random that may be somebody else's. Sets $display and $xvfb (its pid).
start_xvfb() {
  local size=${1:-1024x768} answer
  answer=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$answer" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    [ -s "$answer" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  display=:$(head -n 1 "$answer")
  rm -f "$answer"
  [ "$display" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
}
