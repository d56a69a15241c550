#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing, then checks that
# every pkg-config module the build asks for resolves together with what it requires.
set -euo pipefail
pkgs=(cmake g++ make pkg-config ccache qtbase5-dev libqt5serialport5-dev libqt5svg5-dev libqwt-qt5-dev
      libqt5opengl5-dev zlib1g-dev qttools5-dev qttools5-dev-tools qt5-image-formats-plugins
      poppler-utils openssl breeze-icon-theme clang libclang-rt-14-dev)

# pkg-config modules the build resolves (CMakeLists.txt), and the package that ships each
# module or one of its requirements.
modules=(Qt5Qwt6 zlib)
declare -A module_package=(
  [Qt5Qwt6]=libqwt-qt5-dev [Qt5OpenGL]=libqt5opengl5-dev [zlib]=zlib1g-dev
  [Qt5Core]=qtbase5-dev [Qt5Gui]=qtbase5-dev [Qt5Widgets]=qtbase5-dev [Qt5Concurrent]=qtbase5-dev
  [Qt5PrintSupport]=qtbase5-dev [Qt5Svg]=libqt5svg5-dev [Qt5SerialPort]=libqt5serialport5-dev
)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
updated=0
install_packages() {
  echo "Installing: $*"
  if [ $updated -eq 0 ]; then
    $SUDO apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] && install_packages "${missing[@]}"

# Names of the modules pkg-config could not find while resolving $1 (the module itself or a
# requirement of it), one per line.
unresolved_modules() {
  pkg-config --print-errors --exists "$1" 2>&1 \
    | sed -n -e "s/^Package '\([^']*\)'.* not found.*/\1/p" -e "s/^Package \([^ ]*\) was not found.*/\1/p" \
    | sort -u
}

# Packages to install for the modules that do not resolve; prints unknown modules as "?name".
packages_for_unresolved() {
  local m u
  for m in "${modules[@]}"; do
    pkg-config --exists "$m" 2>/dev/null && continue
    u=$(unresolved_modules "$m")
    [ -z "$u" ] && u=$m
    for x in $u; do
      if [ -n "${module_package[$x]:-}" ]; then echo "${module_package[$x]}"; else echo "?$x"; fi
    done
  done | sort -u
}

fix=$(packages_for_unresolved)
if [ -n "$fix" ]; then
  known=$(echo "$fix" | grep -v '^?' || true)
  # A package listed above can be installed and still leave a module unresolved (removed by
  # hand since, or a requirement it does not pull in): install what the check names, once.
  [ -n "$known" ] && install_packages $known || true
  fix=$(packages_for_unresolved)
fi
if [ -n "$fix" ]; then
  for m in "${modules[@]}"; do
    pkg-config --exists "$m" 2>/dev/null && continue
    echo "setup: the pkg-config module $m does not resolve:" >&2
    pkg-config --print-errors --exists "$m" 2>&1 | sed 's/^/  /' >&2 || true
  done
  for p in $fix; do
    case $p in
      \?*) echo "setup: no package known for module ${p#?}; find it with: apt-file search /${p#?}.pc" >&2 ;;
      *) echo "setup: install the Debian package $p (apt-get install $p)" >&2 ;;
    esac
  done
  exit 1
fi
