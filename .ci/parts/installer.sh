#!/usr/bin/env bash
# The Windows installer (cpack -G NSIS in a Windows cross-build of its own),
# as a user meets it, under Wine: a silent install into a fresh Wine prefix;
# every file of the ZIP in its place (the examples in examples\), the
# Start-menu folder, the programs' folder on the user's PATH; talvorin
# --version found through the PATH and the example run from the examples
# folder, writing the ZIP's example page; then a silent uninstall that
# leaves no file, shortcut, registry key or PATH entry of the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=build-installer
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
wine=$(sed -n 's/^TALVORIN_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -n "$wine" ] || { echo "no Wine found"; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
(cd "$build" && cpack -G NSIS >cpack-nsis.log 2>&1 && cpack -G ZIP >cpack-zip.log 2>&1) ||
  { cat "$build"/cpack-*.log; exit 1; }
setup=$build/talvorin-$version-setup.exe
zip=$build/talvorin-$version-windows-x86_64.zip
test -s "$setup" && test -s "$zip"
echo "made $setup ($(stat -c %s "$setup") bytes) beside $zip"

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A failing step names itself: most of the steps below print nothing.
trap 'echo "installer: \"$BASH_COMMAND\" ended with status $?" >&2' ERR
# On a busy machine wineboot can end before the prefix is whole; every Wine
# command after it then fails at once (status 53: Wine cannot find the
# program it is to start). So it is run again, up to three times, until the
# prefix holds its command interpreter.
for attempt in 1 2 3; do
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w
  [ -f "$WINEPREFIX/drive_c/windows/system32/cmd.exe" ] && break
  echo "installer: the Wine prefix is not whole after wineboot (attempt $attempt)"
done
[ -f "$WINEPREFIX/drive_c/windows/system32/cmd.exe" ] || { echo "no Wine prefix could be made"; exit 1; }
# Windows's paths of the user's folders, as Unix paths in the prefix.
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_env() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
local_app_data=$(windows_env LOCALAPPDATA)
install_dir=$(unix_path "$local_app_data\\Programs\\TALVORIN")
start_menu=$(unix_path "$(windows_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\TALVORIN")
path_before=$("$wine" reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' || true)
find "$WINEPREFIX/drive_c" -type f | sort >"$work/files-before"

# The silent install, waited for to its end.
"$wine" "$setup" /S
"$wineserver" -w
[ -d "$install_dir" ] || { echo "nothing installed in $install_dir"; exit 1; }

# Every file of the ZIP, in its place: the examples in examples\ (and
# examples\nec\), everything else as in the ZIP.
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$src/$zip")
top=$work/zip/talvorin-$version-windows-x86_64
(cd "$top" && find . -type f | sed 's|^\./||' | sort) >"$work/zip-files"
: >"$work/wanted-files"
while read -r f; do
  case $f in
    *.exe | README.md | talvorin.txt | talvorin-nec.txt | talvorin-import.txt | doc/*) place=$f ;;
    nec/*) place=examples/$f ;;
    *) place=examples/$f ;;
  esac
  echo "$place" >>"$work/wanted-files"
  cmp "$top/$f" "$install_dir/$place" || { echo "$place differs from the ZIP's $f"; exit 1; }
done <"$work/zip-files"
echo uninstall.exe >>"$work/wanted-files"
sort -o "$work/wanted-files" "$work/wanted-files"
(cd "$install_dir" && find . -type f | sed 's|^\./||' | sort) >"$work/installed-files"
diff -u "$work/wanted-files" "$work/installed-files" || { echo "the installed files differ (- wanted, + installed)"; exit 1; }
echo "installed: $(wc -l <"$work/installed-files") files in $install_dir"
for link in "TALVORIN user's guide.lnk" "TALVORIN command prompt.lnk" "Uninstall TALVORIN.lnk"; do
  [ -s "$start_menu/$link" ] || { echo "no Start-menu shortcut $link"; ls -la "$start_menu" || true; exit 1; }
done
echo "Start menu: $(ls "$start_menu" | tr '\n' ',' | sed 's/,$//')"
# The command prompt starts in the examples folder.
strings -el "$start_menu/TALVORIN command prompt.lnk" | grep -qi 'TALVORIN\\examples$' ||
  { echo "the command prompt does not start in the examples folder"; strings -el "$start_menu/TALVORIN command prompt.lnk"; exit 1; }
"$wine" reg query 'HKCU\Environment' /v Path | tr -d '\r' | grep -qi 'Programs\\TALVORIN' ||
  { echo "the programs' folder is not on the user's PATH"; exit 1; }

# From the PATH, in a new console, in a folder of no program.
mkdir "$work/elsewhere"
version_line=$(cd "$work/elsewhere" && "$wine" cmd /c talvorin --version | tr -d '\r')
[ "$version_line" = "talvorin $version" ] || { echo "talvorin --version from the PATH printed '$version_line'"; exit 1; }
echo "from the PATH: $version_line"
for p in talvorin-nec talvorin-import; do
  line=$(cd "$work/elsewhere" && "$wine" cmd /c "$p" --version | tr -d '\r')
  [ "$line" = "$p $version" ] || { echo "$p --version from the PATH printed '$line'"; exit 1; }
done
# The README's example in the examples folder; the page goes elsewhere, so
# that the folder holds only what was installed.
page=$("$wine" winepath -w "$work/elsewhere/horn.eps" 2>/dev/null | tr -d '\r')
(cd "$install_dir/examples" && "$wine" cmd /c "talvorin horn_E.txt horn_H.txt $page < answers.txt" >"$work/example.out" 2>"$work/example.err")
cmp "$work/elsewhere/horn.eps" "$top/horn.eps" || { echo "the example page differs from the ZIP's"; exit 1; }
grep -q "TOTAL" "$work/example.out"
echo "example: the page of the ZIP"

# The silent uninstall: the uninstaller copies itself away and starts the
# copy, so the Wine server is waited for until every process has ended.
"$wine" "$install_dir/uninstall.exe" /S
"$wineserver" -w
[ ! -e "$install_dir" ] || { echo "left behind in $install_dir:"; find "$install_dir"; exit 1; }
[ ! -e "$start_menu" ] || { echo "left behind in the Start menu:"; find "$start_menu"; exit 1; }
path_after=$("$wine" reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' || true)
[ "$path_after" = "$path_before" ] || { echo "the user's PATH was '$path_before', is now '$path_after'"; exit 1; }
for key in 'HKCU\Software\TALVORIN' 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVORIN'; do
  if "$wine" reg query "$key" >/dev/null 2>&1; then echo "registry key $key left behind"; exit 1; fi
done
find "$WINEPREFIX/drive_c" -type f | sort >"$work/files-after"
if comm -13 "$work/files-before" "$work/files-after" | grep -i talvorin; then
  echo "files of the program left behind (above)"
  exit 1
fi
echo "uninstalled: no file, shortcut, key or PATH entry left"
echo "installer: $setup passed"
