# Sourced by ./test: a loopback SMTP listener (python3-aiosmtpd) for the mail tests.
# smtp_server_start exports WM_TEST_SMTP_PORT and WM_TEST_SMTP_DIR (where each
# accepted message lands); smtp_server_stop ends it and removes the folder.
SMTP_PID=""
SMTP_DIR=""

smtp_server_stop() {
  if [ -n "$SMTP_PID" ]; then
    kill "$SMTP_PID" 2>/dev/null || true
    wait "$SMTP_PID" 2>/dev/null || true
    SMTP_PID=""
  fi
  [ -n "$SMTP_DIR" ] && rm -rf "$SMTP_DIR"
  SMTP_DIR=""
}

smtp_server_start() {
  SMTP_DIR=$(mktemp -d "${TMPDIR:-/tmp}/wardmere-test-smtp.XXXXXX")
  mkfifo "$SMTP_DIR/port"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/test-smtp.py" "$SMTP_DIR/mail" >"$SMTP_DIR/port" 2>"$SMTP_DIR/log" &
  SMTP_PID=$!
  local port=""
  read -r -t 20 port <"$SMTP_DIR/port" || true
  if [ -z "$port" ]; then
    echo "test: the SMTP listener did not start:" >&2
    cat "$SMTP_DIR/log" >&2
    smtp_server_stop
    return 1
  fi
  export WM_TEST_SMTP_PORT=$port
  export WM_TEST_SMTP_DIR=$SMTP_DIR/mail
}
