# Shared by the scripts in this folder; source it.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# mkfs and its kin live in sbin, which an ordinary user's PATH leaves out.
export PATH="$PATH:/usr/sbin:/sbin"

# Prints the packages of the given groups of packages.txt.
packages_of() {
    awk -v groups=" $* " 'index(groups, " " $1 " ") && NF > 1 { for (i = 2; i <= NF; i++) print $i }' \
        "$root/scripts/packages.txt"
}

# Installs what is missing from the given groups. Without apt-get it can only say what is needed.
install_packages() {
    local wanted missing=() as_root=()
    mapfile -t wanted < <(packages_of "$@")
    if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
        echo "This is not Debian, so nothing is installed. If the build fails, you are missing your" >&2
        echo "system's equivalent of one of: ${wanted[*]}" >&2
        return
    fi
    mapfile -t missing < <(printf '%s\n' "${wanted[@]}" | grep -vxFf <(
        dpkg-query -W -f '${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null | sed -n 's/^installed //p'))
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}" >&2
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Brings build/recover, the library and the host without the tests, up to date. Silent when it already is.
build_engine() {
    local build=$root/build/recover
    local stamp=$build/built inputs=("$root"/{CMakeLists.txt,cmake,src,java})
    [[ -e $stamp && -z $(find "${inputs[@]}" -newer "$stamp" -print -quit) ]] && return

    install_packages build || return
    echo "Building the engine. This takes a minute or two, once." >&2
    mkdir -p "$build" || return
    if ! (cd "$root" && flock "$build" sh -c 'cmake --preset recover && cmake --build --preset recover') \
        >"$build/build.log" 2>&1; then
        tail -n 30 "$build/build.log" >&2
        return 1
    fi
    touch "$stamp"
}
