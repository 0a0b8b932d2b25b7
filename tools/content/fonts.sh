#!/usr/bin/env bash
# Copies the game's font (Comfortaa, SIL Open Font License 1.1, from Debian's fonts-comfortaa)
# into content/fonts/ under the names the engine looks for, with its licence.
# Comfortaa covers Latin with the diacritics of all seven languages and Cyrillic.
set -euo pipefail
cd "$(dirname "$0")/../.."
SRC=/usr/share/fonts/truetype/comfortaa
DOC=/usr/share/doc/fonts-comfortaa
if [ ! -f "$SRC/Comfortaa-Regular.ttf" ]; then
  echo "fonts-comfortaa is not installed: apt-get install fonts-comfortaa" >&2
  exit 1
fi
mkdir -p content/fonts
cp "$SRC/Comfortaa-Regular.ttf" content/fonts/Game-Regular.ttf
cp "$SRC/Comfortaa-Bold.ttf" content/fonts/Game-Bold.ttf
gzip -dc "$DOC/OFL.txt.gz" > content/fonts/OFL.txt
cp "$DOC/FONTLOG.txt" content/fonts/FONTLOG.txt
cat > content/fonts/README.txt <<'TXT'
Game-Regular.ttf and Game-Bold.ttf are the Comfortaa typeface by Johan Aakerlund
(Comfortaa-Regular.ttf and Comfortaa-Bold.ttf from Debian's fonts-comfortaa package),
unchanged, under the SIL Open Font License 1.1 (OFL.txt). FONTLOG.txt is the font's own log.
TXT
echo "fonts written to content/fonts"
