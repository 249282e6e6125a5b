# Sourced by the scripts that need Debian packages: `missing_packages PKG...` prints those of them
# that are not installed, one a line; `install_packages WHO PKG...` installs them through apt (with
# sudo when not root), saying so as WHO.
missing_packages() {
  local package
  for package in "$@"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
      echo "$package"
    fi
  done
}

install_packages() {
  local who="$1"
  shift
  (($#)) || return 0
  echo "$who: installing $*"
  local as_root=()
  if [[ "$(id -u)" -ne 0 ]]; then as_root=(sudo); fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}
