#!/usr/bin/env bash
# The Debian package: built with cpack -G DEB (with the web page, built
# here with Emscripten when it is installed), checked by lintian (no error;
# each warning that remains must be named in HACKING.md), unpacked with
# dpkg -x into a temporary root, and its programs run from there on the
# bundled examples: what they print and write must be what the build
# tree's programs print and write. The package's file list is held against
# the source tree, its Depends against the libraries its programs load, and
# its bash completions are loaded from the unpacked root by bash-completion.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=build-deb
mkdir -p "$build"

web_option=()
if command -v emcc >/dev/null; then
  export NODE_PATH=/usr/share/nodejs
  mkdir -p build-deb-wasm
  cmake -S . -B build-deb-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake >build-deb-wasm/build.log 2>&1 ||
    { cat build-deb-wasm/build.log; exit 1; }
  cmake --build build-deb-wasm >>build-deb-wasm/build.log 2>&1 || { cat build-deb-wasm/build.log; exit 1; }
  web_option=(-DTALVORIN_WEB_DIR="$src/build-deb-wasm/web")
else
  echo "emcc not found: the package is made without the web page"
  web_option=(-DTALVORIN_WEB_DIR=)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${web_option[@]}" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
if grep -q "HDF5 not found" "$build/configure.log"; then
  echo "HDF5 not found: the package's talvorin-import would not read openEMS's files"
  exit 1
fi
cmake --build "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/talvorin_${version}_amd64.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
test -s "$deb" || { echo "cpack made no $deb"; ls "$build"; exit 1; }
echo "made $deb"
dpkg-deb --info "$deb"

# lintian: no error, and every warning named in HACKING.md with its reason.
lintian_out=$build/lintian.log
status=0
lintian --fail-on error "$deb" >"$lintian_out" 2>&1 || status=$?
grep -v '^running with root privileges' "$lintian_out" || true
if [ "$status" -ne 0 ]; then
  echo "lintian found errors (status $status)"
  exit 1
fi
unnamed=0
for tag in $(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' "$lintian_out" | sort -u); do
  if ! grep -q "\`$tag\`" HACKING.md; then
    echo "lintian warning $tag is not named in HACKING.md"
    unnamed=1
  fi
done
[ "$unnamed" -eq 0 ]

root=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT
dpkg -x "$deb" "$root"

# The file list: exactly the programs, the compressed manual pages, the
# completions, the guide, doc/ and examples/ of the source tree, Debian's
# two files and, when it was built, the web page.
{
  for p in talvorin talvorin-nec talvorin-import; do
    echo "usr/bin/$p"
    echo "usr/share/man/man1/$p.1.gz"
    echo "usr/share/bash-completion/completions/$p"
  done
  echo usr/share/doc/talvorin/README.md
  echo usr/share/doc/talvorin/copyright
  echo usr/share/doc/talvorin/changelog.gz
  git ls-files 'doc/*.md' 'doc/*.png' | sed 's|^|usr/share/doc/talvorin/|'
  git ls-files 'examples/*.txt' 'examples/make_examples.py' 'examples/nec/*' 'examples/openems/*' |
    grep -v '^examples/[^/]*/.*/' | sed 's|^|usr/share/doc/talvorin/|'
  if [ ${#web_option[@]} -gt 0 ] && [ -n "${web_option[0]#-DTALVORIN_WEB_DIR=}" ]; then
    for f in index.html page.css page.js talvorin_web.js; do echo "usr/share/talvorin/web/$f"; done
  fi
} | LC_ALL=C sort >"$work/wanted-files"
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$work/package-files"
if ! diff -u "$work/wanted-files" "$work/package-files"; then
  echo "the package's files differ from those wanted (- wanted, + in the package)"
  exit 1
fi
echo "file list: $(wc -l <"$work/package-files") files, as wanted"
# Every document as in the source tree, the manual pages once unpacked.
for p in talvorin talvorin-nec talvorin-import; do
  cmp <(gzip -dc "$root/usr/share/man/man1/$p.1.gz") "doc/$p.1"
  cmp "$root/usr/share/bash-completion/completions/$p" "completions/$p"
done
cmp "$root/usr/share/doc/talvorin/README.md" README.md
for f in $(git ls-files 'doc/*.md' 'doc/*.png' 'examples/*.txt' 'examples/nec/*'); do
  cmp "$root/usr/share/doc/talvorin/$f" "$f"
done

# Depends: the packages of the libraries that the programs name (NEEDED),
# found where the loader finds them, and nothing else.
package_of() {
  dpkg -S "$1" 2>/dev/null || dpkg -S "$(readlink -f "$1")" 2>/dev/null || { echo "no package holds $1" >&2; return 1; }
}
for p in talvorin talvorin-nec talvorin-import; do
  ldd "$root/usr/bin/$p" >"$work/ldd"
  for soname in $(readelf -d "$root/usr/bin/$p" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(sed -n "s|^[[:space:]]*$soname => \(/[^ ]*\).*|\1|p; s|^[[:space:]]*\(/[^ ]*/$soname\) .*|\1|p" "$work/ldd" | head -1)
    [ -n "$path" ] || { echo "$p: the loader finds no $soname"; exit 1; }
    package_of "$path" | head -1 | cut -d: -f1
  done
done | sort -u >"$work/wanted-depends"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u >"$work/depends"
if ! diff -u "$work/wanted-depends" "$work/depends"; then
  echo "Depends: $(dpkg-deb -f "$deb" Depends): not the packages of the libraries loaded (- wanted, + in the package)"
  exit 1
fi
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# The unpacked programs on the bundled examples print and write what the
# build tree's programs do. Each run is in a folder of its own holding a
# copy of the examples, so that the names printed are the same.
run_both() {
  local name=$1 input=$2
  shift 2
  for side in package build; do
    local dir=$work/$name-$side bin
    [ "$side" = package ] && bin=$root/usr/bin || bin=$src/$build
    mkdir -p "$dir"
    cp -r "$root/usr/share/doc/talvorin/examples/." "$dir/"
    local program=$1
    (cd "$dir" && status=0 && "$bin/$program" "${@:2}" <"$input" >stdout 2>stderr || status=$?; echo "$status" >status)
  done
  if ! diff -r "$work/$name-build" "$work/$name-package"; then
    echo "$name: the packaged program differs from the build tree's"
    exit 1
  fi
  echo "$name: as the build tree's (status $(cat "$work/$name-package/status"))"
}
run_both talvorin-horn "$src/examples/answers.txt" talvorin horn_E.txt horn_H.txt horn.eps
run_both talvorin-horn-pdf "$src/examples/answers.txt" talvorin --csv horn.csv horn_E.txt horn_H.txt horn.pdf
run_both talvorin-horn-beam "$src/examples/answers.txt" talvorin --beam --beam-page beam.eps horn_E.txt horn_H.txt horn.eps
run_both talvorin-nec-dipole /dev/null talvorin-nec nec/dipole_reflector.out E.txt H.txt
run_both talvorin-import-dipole /dev/null talvorin-import nec/dipole_reflector.out E.txt H.txt
for p in talvorin talvorin-nec talvorin-import; do
  run_both "$p-version" /dev/null "$p" --version
done
test -s "$work/talvorin-horn-package/horn.eps"
test -s "$work/talvorin-horn-beam-package/beam.eps"
grep -q "TOTAL" "$work/talvorin-horn-package/stdout"

# bash-completion finds each program's completion in the unpacked root's
# share folder, as it finds them in /usr/share, and completes a partial
# option.
if [ -r /usr/share/bash-completion/bash_completion ]; then
  for p in talvorin talvorin-nec talvorin-import; do
    offered=$(XDG_DATA_DIRS=$root/usr/share bash --norc --noprofile -c '
      . /usr/share/bash-completion/bash_completion
      __load_completion "$1" || exit 1
      registered=$(complete -p "$1") || exit 1
      function=${registered#*-F }
      function=${function%% *}
      COMP_WORDS=("$1" --v) COMP_CWORD=1
      "$function" "$1" --v "$1"
      echo "${COMPREPLY[*]}"' check "$p")
    [ "$offered" = "--version" ] || { echo "$p --v: completion offered '$offered'"; exit 1; }
  done
  echo "completions: loaded from the unpacked root"
fi
echo "deb: $deb passed"
