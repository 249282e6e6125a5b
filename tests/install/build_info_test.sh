#!/usr/bin/env bash
# The commit --version names: the checkout's own, "unknown" for sources outside git (a tarball,
# even one unpacked inside some other repository) or on a machine without git.
#   bash tests/install/build_info_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/lastwall-build-info-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "build info test: $*" >&2; exit 1; }
commit_of() {  # SOURCE_DIR [PATH]: the commit the generated file names
  env PATH="${2:-$PATH}" cmake -DSOURCE_DIR="$1" -DVERSION=9.8.7 -DOUT="$scratch/info.cpp" \
    -P "$source_dir/cmake/build_info.cmake"
  grep -q '"9.8.7"' "$scratch/info.cpp" || fail "no version in $(cat "$scratch/info.cpp")"
  sed -n 's/.*build_commit() { return "\(.*\)"; }/\1/p' "$scratch/info.cpp"
}

if [[ -d "$source_dir/.git" || -f "$source_dir/.git" ]] && command -v git >/dev/null; then
  [[ "$(commit_of "$source_dir")" =~ ^[0-9a-f]{12}(-modified)?$ ]] || fail "the checkout's commit is $(commit_of "$source_dir")"
fi
mkdir -p "$scratch/tarball"
[[ "$(commit_of "$scratch/tarball")" == unknown ]] || fail "sources outside git named a commit"
# Unpacked inside a repository of someone else's.
if command -v git >/dev/null; then
  git init -q "$scratch/other"
  git -C "$scratch/other" -c user.name=x -c user.email=x@x commit -q --allow-empty -m x
  mkdir -p "$scratch/other/lastwall-1.0.0"
  [[ "$(commit_of "$scratch/other/lastwall-1.0.0")" == unknown ]] || fail "took another repository's commit"
fi
# No git at all: only cmake on the path.
mkdir "$scratch/bin"
ln -s "$(command -v cmake)" "$scratch/bin/cmake"
[[ "$(commit_of "$source_dir" "$scratch/bin")" == unknown ]] || fail "named a commit without git"
# Unchanged information leaves the file alone, so that nothing is rebuilt.
commit_of "$scratch/tarball" > /dev/null
touch -d '2001-01-01' "$scratch/info.cpp"
commit_of "$scratch/tarball" > /dev/null
[[ "$(stat -c %Y "$scratch/info.cpp")" == "$(date -d 2001-01-01 +%s)" ]] || fail "an unchanged file was rewritten"
echo "build info test: passed"
