#!/usr/bin/env bash
# Installs the build and test tools that a fresh machine may lack (Debian packages).
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v pkg-config >/dev/null || need+=(pkg-config)
command -v tmux >/dev/null || need+=(tmux)
command -v python3 >/dev/null || need+=(python3)
command -v clang-format >/dev/null || need+=(clang-format)
command -v groff >/dev/null || need+=(groff-base)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/ncursesw/curses.h ] || [ -f /usr/include/curses.h ] || need+=(libncurses-dev)
pkg-config --exists ncursesw 2>/dev/null || need+=(libncurses-dev)
infocmp tmux-256color >/dev/null 2>&1 || need+=(ncurses-term)
locale -a 2>/dev/null | grep -qi '^c.utf-\?8$' || need+=(locales)
if ((${#need[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
