#!/bin/sh
# Runs a Windows program under Wine with a Wine prefix of its own (the
# folder in TALVORIN_WINEPREFIX, made on first use), quietly and without
# any window or question, so that tests run unattended, as root too.
#   wine-run.sh WINE PREFIX PROGRAM.exe [ARGUMENTS...]
set -eu
wine=$1
prefix=$2
shift 2
WINEPREFIX=$prefix
WINEDEBUG=-all
# No desktop integration, no Mono or Gecko installer dialogs.
WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ ! -f "$prefix/.talvorin-ready" ]; then
  mkdir -p "$prefix"
  # One process makes the prefix; others running at the same time wait.
  (
    flock 9
    if [ ! -f "$prefix/.talvorin-ready" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      wineserver_dir=$(dirname "$wine")
      if [ -x "$wineserver_dir/wineserver" ]; then "$wineserver_dir/wineserver" -w; else wineserver -w 2>/dev/null || true; fi
      touch "$prefix/.talvorin-ready"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
