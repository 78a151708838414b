#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch root and checks the tree, then the desktop
# entry, the metainfo, the file type and the Debian package with Debian's own
# validators, each where it is installed. Exit 77 (skipped) when none of them is.
#   check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
id=io.github.tekimo.Tekimo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
expected="usr/bin/tekimo
usr/bin/tekimo-cli
usr/share/applications/$id.desktop
usr/share/doc/tekimo/changelog.gz
usr/share/doc/tekimo/copyright
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/16x16/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/32x32/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/64x64/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man1/tekimo-cli.1.gz
usr/share/man/man1/tekimo.1.gz
usr/share/metainfo/$id.metainfo.xml
usr/share/mime/packages/$id.xml"
actual=$(cd "$scratch/root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual") || true)"
share="$scratch/root/usr/share"

# Each icon is the size its folder says.
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

desktop="$share/applications/$id.desktop"
grep -qx 'Exec=tekimo %f' "$desktop" || fail "Exec line"
grep -qx 'MimeType=application/x-gxt;' "$desktop" || fail "MimeType line"
grep -q '^Name\[ja\]=' "$desktop" && grep -q '^Comment\[ja\]=' "$desktop" || fail "no Japanese name or comment"
grep -q '<project_license>MIT</project_license>' "$share/metainfo/$id.metainfo.xml" || fail "metainfo licence"
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" || fail "no release $version"

ran=0
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  ran=1
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  ran=1
fi
if command -v update-mime-database >/dev/null; then
  cp -r "$share/mime" "$scratch/mime"
  XDG_DATA_HOME="$scratch" XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" 2>&1 | tee "$scratch/mime.log"
  [ ! -s "$scratch/mime.log" ] || fail "update-mime-database complained"
  grep -q 'application/x-gxt:\*\.gxt' "$scratch/mime/globs2" || fail "no *.gxt glob"
  grep -aq 'TABL' "$scratch/mime/magic" || fail "no TABL magic"
  ran=1
fi
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/deb" >/dev/null || fail "cpack"
  deb="$scratch/deb/tekimo_${version}_amd64.deb"
  [ -f "$deb" ] || fail "no $deb"
  listed=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
  [ "$listed" = "$expected" ] || fail "package contents differ:"$'\n'"$(diff <(echo "$expected") <(echo "$listed") || true)"
  depends=$(dpkg-deb --field "$deb" Depends)
  # SQLite, expat and ICU are loaded at their first use, out of dpkg-shlibdeps' sight:
  # the package names them itself.
  for lib in libqt6widgets6 libsqlite3-0 libexpat1; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
  done
  [[ $depends =~ (^|, )libicu[0-9]+([ ,]|$) ]] || fail "Depends lacks ICU's runtime: $depends"
  # Nor the SVG renderer: the icons are drawn when the program is built.
  [[ $depends != *libqt6svg6* ]] || fail "Depends names libqt6svg6: $depends"
  if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$scratch/lintian.log"
    ! grep -q '^E:' "$scratch/lintian.log" || fail "lintian reports errors"
  fi
  ran=1
fi
[ "$ran" = 1 ] || { echo "no validator installed"; exit 77; }
echo "package checks passed"
