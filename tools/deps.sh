#!/usr/bin/env bash
# Installs the Debian packages the build and the asset generator need (lame and vorbis-tools
# encode its sounds), only those that are missing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      libboost-dev rapidjson-dev libsqlite3-dev libcurl4-openssl-dev libpng-dev
      libjpeg62-turbo-dev openjdk-17-jdk-headless libcpp-httplib-dev
      python3-pil fonts-dejavu-core libcairo2-dev clang libsdl2-dev libsdl2-mixer-dev xvfb
      lame vorbis-tools)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
