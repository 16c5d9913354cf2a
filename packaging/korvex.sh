# Korvex's cd-on-exit function. Source this file from ~/.bashrc or ~/.zshrc:
#
#     . /usr/share/korvex/korvex.sh
#
# then type kx instead of korvex: when Korvex ends, the shell changes into the
# directory it ended in (after F10 in a catalog, the directory under the pointer;
# after Escape, the start directory). Every argument is handed to korvex, and its
# exit status is kx's. Set KORVEX to the program's path if korvex is not on PATH.

kx() {
    local kx_file kx_status kx_dir
    kx_file=$(mktemp "${TMPDIR:-/tmp}/korvex-cwd.XXXXXX") || return
    command "${KORVEX:-korvex}" --cwd-file "$kx_file" "$@"
    kx_status=$?
    if [ -s "$kx_file" ]; then
        kx_dir=$(cat "$kx_file")
        [ -d "$kx_dir" ] && [ "$kx_dir" != "$PWD" ] && cd -- "$kx_dir"
    fi
    rm -f -- "$kx_file"
    return "$kx_status"
}
