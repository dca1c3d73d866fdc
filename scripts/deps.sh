#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, when it is missing. Sourced by the scripts.
velzor_install_deps() {
  # scdoc builds the manual page; man-db and dpkg-dev check it and the Debian package; Boost
  # (headers only) is the web console's server.
  local wanted=(cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev scdoc man-db dpkg-dev libboost-dev "$@")
  local missing=()
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# VELZOR_JOBS limits the parallel jobs on a shared machine.
velzor_jobs() { echo "${VELZOR_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
