#!/bin/bash
# Installs the Debian packages the build needs, only when one is missing.
# zlib1g-dev and libdeflate-dev serve only as references in tests and
# benchmarks, and zopfli's command makes some of the benchmarks' streams;
# openssl's command-line tool serves the HTTPS tests on loopback; ccache only
# speeds up rebuilds.
set -e
pkgs="build-essential cmake ninja-build pkg-config libsdl2-dev libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev libdeflate-dev zopfli libcurl4-openssl-dev openssl ccache"
missing=""
for p in $pkgs; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing the missing packages:$missing ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $missing
fi
