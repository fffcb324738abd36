#!/usr/bin/env bash
# Starts or stops a local Firebird server on 127.0.0.1:3050 for the tests that
# need one (passwords, the security database). "start" sets a fresh SYSDBA
# password for this run and prints the environment the tests read:
#   eval "$(scripts/fb-server.sh start)"   ...   scripts/fb-server.sh stop
set -euo pipefail
pidfile=/tmp/qor-fbguard.pid
secdb=/var/lib/firebird/3.0/system/security3.fdb

listening() { (echo >/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

case "${1:-}" in
start)
  if listening && [ ! -f "$pidfile" ]; then
    echo "a Firebird server not started by this script already listens on 3050" >&2
    exit 1
  fi
  if [ -f "$pidfile" ] && listening; then
    echo "server already running (pid $(cat "$pidfile"))" >&2
  else
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
    # The security database is changed through the embedded engine before the
    # server holds it.
    echo "alter user SYSDBA password '$password'; commit;" |
      isql-fb -q -user SYSDBA "$secdb" >/dev/null
    mkdir -p /tmp/qor-fbserver && chmod 700 /tmp/qor-fbserver
    printf '%s' "$password" >/tmp/qor-fbserver/sysdba.password
    chmod 600 /tmp/qor-fbserver/sysdba.password
    /usr/sbin/fbguard -daemon -forever -pidfile "$pidfile"
    for _ in $(seq 1 50); do listening && break; sleep 0.2; done
    listening || { echo "Firebird server did not start" >&2; exit 1; }
  fi
  echo "export FB_TEST_SERVER=127.0.0.1"
  echo "export FB_TEST_USER=SYSDBA"
  echo "export FB_TEST_PASSWORD_FILE=/tmp/qor-fbserver/sysdba.password"
  ;;
stop)
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null || true
    pkill -x firebird 2>/dev/null || true
    rm -f "$pidfile"
  fi
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
