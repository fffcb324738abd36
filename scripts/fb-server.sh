#!/usr/bin/env bash
# Starts or stops a local Firebird server on 127.0.0.1:3050 for the tests that
# need one (passwords, the security database). "start" sets a fresh SYSDBA
# password for this run and prints the environment the tests read:
#   eval "$(scripts/fb-server.sh start)"   ...   scripts/fb-server.sh stop
# It also gives the server its metadata database ("velnor_metadata.fdb",
# made by src/ddl/metadata/velnor_metadata.sql) and the account
# velnor_metadata with the password the program ships in its machine option
# file's script (src/app/Mac.ism), as a new install sets it up.
set -euo pipefail
pidfile=/tmp/qor-fbguard.pid
secdb=/var/lib/firebird/3.0/system/security3.fdb
mdfile=/var/lib/firebird/3.0/data/velnor_metadata.fdb
root="$(cd "$(dirname "$0")/.." && pwd)"
mdscript="$root/src/ddl/metadata/velnor_metadata.sql"
macscript="$root/src/app/Mac.ism"

listening() { (echo >/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# The metadata database and its account, through the running server (the
# administrator's password goes by the environment, never on a command line).
metadata_setup() {
  local sysdba mdpass
  sysdba=$(cat /tmp/qor-fbserver/sysdba.password)
  mdpass=$(awk '$1 == "assign" && $2 == "QorVelnorMetadataServices.MetadataPassword" { print $3 }' "$macscript")
  [ -n "$mdpass" ] || { echo "no MetadataPassword in $macscript" >&2; exit 1; }
  (umask 077 && printf '%s' "$mdpass" >/tmp/qor-fbserver/metadata.password)
  grep -q '^velnor_metadata.fdb' /etc/firebird/3.0/databases.conf ||
    echo "velnor_metadata.fdb = $mdfile" >>/etc/firebird/3.0/databases.conf
  export ISC_USER=SYSDBA ISC_PASSWORD="$sysdba"
  if [ ! -f "$mdfile" ]; then
    echo "create database '127.0.0.1:$mdfile' page_size 4096 default character set ISO8859_1;" |
      isql-fb -q >/dev/null
    isql-fb -q -i "$mdscript" 127.0.0.1:velnor_metadata.fdb >/dev/null
  fi
  # The OS options row keeps the administrator's password in 8 characters.
  { echo "create or alter user velnor_metadata password '$mdpass';"
    [ ${#sysdba} -le 8 ] && echo "update OS_OPTIONS set FIREBIRD_SYSDBA_PASSWORD = '$sysdba';"
    echo "commit;"; } | isql-fb -q 127.0.0.1:velnor_metadata.fdb >/dev/null
  unset ISC_USER ISC_PASSWORD
}

case "${1:-}" in
start)
  if listening && [ ! -f "$pidfile" ]; then
    echo "a Firebird server not started by this script already listens on 3050" >&2
    exit 1
  fi
  if [ -f "$pidfile" ] && listening; then
    echo "server already running (pid $(cat "$pidfile"))" >&2
  else
    # Eight characters: the metadata database's OS options keep it in as many.
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 8)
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
    rm -f "$mdfile"
  fi
  metadata_setup >&2
  echo "export FB_TEST_SERVER=127.0.0.1"
  echo "export FB_TEST_USER=SYSDBA"
  echo "export FB_TEST_PASSWORD_FILE=/tmp/qor-fbserver/sysdba.password"
  echo "export FB_TEST_METADATA_PASSWORD_FILE=/tmp/qor-fbserver/metadata.password"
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
