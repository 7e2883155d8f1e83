# Sourced by ./test: a Firebird server on loopback for the tests that need one.
# fb_server_start sets a fresh SYSDBA password, starts the server and exports
# WM_TEST_FB_HOST and WM_TEST_FB_PASSWORD; fb_server_stop ends that server (by
# its process id only).
FB_SERVER=/usr/sbin/firebird
FB_SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
FB_PIDFILE=${TMPDIR:-/tmp}/wardmere-test-firebird.pid
FB_LOG=${TMPDIR:-/tmp}/wardmere-test-firebird.log

fb_port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

fb_server_stop() {
  [ -f "$FB_PIDFILE" ] || return 0
  local pid
  pid=$(cat "$FB_PIDFILE")
  if [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$FB_SERVER" ]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    # A server that ignores the polite request is stopped hard.
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$FB_PIDFILE"
}

fb_server_start() {
  fb_server_stop # one left over from an interrupted run of ours
  if fb_port_open; then
    echo "test: port 3050 is taken by another program; the server tests need it" >&2
    return 1
  fi
  local password
  password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
  # The server is not running, so the embedded engine may change its users.
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$password" \
    | isql-fb -q -user SYSDBA "$FB_SECURITY_DB" >"$FB_LOG" 2>&1 || {
      echo "test: cannot set the test server's password (see $FB_LOG)" >&2
      return 1
    }
  # The installed configuration binds the server to localhost.
  "$FB_SERVER" >>"$FB_LOG" 2>&1 &
  echo $! >"$FB_PIDFILE"
  for _ in $(seq 100); do fb_port_open && break; sleep 0.1; done
  if ! fb_port_open; then
    echo "test: the Firebird server did not start (see $FB_LOG)" >&2
    fb_server_stop
    return 1
  fi
  export WM_TEST_FB_HOST=localhost
  export WM_TEST_FB_PASSWORD=$password
}
