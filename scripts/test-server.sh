# Sourced by ./test: a private Firebird server on loopback for the tests that need one.
# It runs from its own root folder under a temporary folder (configuration, security
# database, lock files) on a free port, so the machine's own Firebird installation and
# its administrator password are never touched. fb_server_start exports
# WM_TEST_FB_HOST ("127.0.0.1/<port>") and WM_TEST_FB_PASSWORD; fb_server_stop ends
# that server and removes its folder. `fb_server_start <account>` runs the server
# under that account instead, as a packaged server runs under its own, with a data
# folder of that account's only (0770) exported as WM_TEST_FB_DATA.
FB_SERVER=/usr/sbin/firebird
FB_LIBDIR=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SECURITY_TEMPLATE=/var/lib/firebird/3.0/system/security3.fdb
FB_ROOT=""
FB_PID=""

fb_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

fb_port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

fb_server_stop() {
  if [ -n "$FB_PID" ]; then
    kill "$FB_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$FB_PID" 2>/dev/null || break; sleep 0.1; done
    # A server that ignores the polite request is stopped hard.
    kill -0 "$FB_PID" 2>/dev/null && kill -9 "$FB_PID" 2>/dev/null || true
    FB_PID=""
  fi
  [ -n "$FB_ROOT" ] && rm -rf "$FB_ROOT"
  FB_ROOT=""
}

fb_server_start() {
  local account=${1:-}
  [ -d "$FB_LIBDIR" ] || FB_LIBDIR=$(dirname "$(dirname "$(find /usr/lib -name libEngine12.so -print -quit)")")
  FB_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/wardmere-test-firebird.XXXXXX")
  local f
  for f in plugins intl UDF lib firebird.msg; do
    [ -e "$FB_LIBDIR/$f" ] && ln -s "$FB_LIBDIR/$f" "$FB_ROOT/$f"
  done
  cp /etc/firebird/3.0/plugins.conf "$FB_ROOT/" 2>/dev/null || cp "$FB_LIBDIR/plugins.conf" "$FB_ROOT/"
  cp /etc/firebird/3.0/fbintl.conf "$FB_ROOT/" 2>/dev/null || true
  cp "$FB_SECURITY_TEMPLATE" "$FB_ROOT/security3.fdb"
  mkdir "$FB_ROOT/lock"
  local port
  port=$(fb_free_port)
  cat >"$FB_ROOT/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $FB_ROOT/security3.fdb
IpcName = wardmere_test_$port
UdfAccess = None
EOF
  echo "security.db = $FB_ROOT/security3.fdb" >"$FB_ROOT/databases.conf"
  local password
  password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
  # The private security database is changed through the embedded engine, before the
  # server that uses it starts.
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$password" \
    | FIREBIRD=$FB_ROOT FIREBIRD_LOCK=$FB_ROOT/lock isql-fb -q -user SYSDBA "$FB_ROOT/security3.fdb" \
      >"$FB_ROOT/server.log" 2>&1 || {
      echo "test: cannot set the test server's password:" >&2
      cat "$FB_ROOT/server.log" >&2
      fb_server_stop
      return 1
    }
  local run=()
  if [ -n "$account" ]; then
    mkdir "$FB_ROOT/data"
    chown -R "$account:$(id -gn "$account")" "$FB_ROOT"
    chmod 0711 "$FB_ROOT"
    chmod 0770 "$FB_ROOT/data"
    export WM_TEST_FB_DATA=$FB_ROOT/data
    run=(setpriv --reuid="$account" --regid="$(id -g "$account")" --clear-groups)
  fi
  FIREBIRD=$FB_ROOT FIREBIRD_LOCK=$FB_ROOT/lock "${run[@]}" "$FB_SERVER" </dev/null >>"$FB_ROOT/server.log" 2>&1 &
  FB_PID=$!
  for _ in $(seq 100); do fb_port_open "$port" && break; sleep 0.1; done
  if ! fb_port_open "$port"; then
    echo "test: the Firebird server did not start:" >&2
    cat "$FB_ROOT/server.log" >&2
    fb_server_stop
    return 1
  fi
  export WM_TEST_FB_HOST=127.0.0.1/$port
  export WM_TEST_FB_PASSWORD=$password
}
