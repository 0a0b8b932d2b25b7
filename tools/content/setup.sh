#!/usr/bin/env bash
# Installs what the content tools need on a fresh Debian or Ubuntu machine, then the npm
# artwork and names (package-lock.json), so `node build.js server` builds the whole
# content-server folder:
#   librsvg2-bin (rsvg-convert) and imagemagick (convert) render pictures, icons and promos;
#   sox and python3 serve sounds.py; fonts-comfortaa is the game's font (fonts.sh);
#   nodejs and npm run build.js when no node is installed yet.
# Run as root or with sudo at hand; a second run installs nothing new.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(librsvg2-bin imagemagick sox fonts-comfortaa python3 ca-certificates)
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  echo "installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

for tool in rsvg-convert convert sox python3 node npm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "setup: $tool is still missing" >&2; exit 1; }
done
[ -f /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf ] || { echo "setup: the Comfortaa font is missing" >&2; exit 1; }

npm ci --no-audit --no-fund
echo "content tools ready: node build.js builtin | server | all (see the README)"
