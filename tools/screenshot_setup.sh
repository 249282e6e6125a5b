# Sourced by the screenshot scripts, with their arguments: the game binary $game (the first
# argument, or the release build, built first if missing), the pictures' folder $out, and a work
# folder $work that goes when the script ends.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/lastwall}"
if [[ ! -x "$game" ]]; then
    (cd "$root" && cmake --preset release >/dev/null)
    cmake --build "$root/build/release" -j2 --target lastwall
fi
out="$root/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
