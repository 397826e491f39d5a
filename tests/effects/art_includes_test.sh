#!/usr/bin/env bash
# Each art file of effects/arts stands on the kit below it: it includes no
# other art file's header. The kit, the one routine table and the gallery's
# pages (which set the arts' scenes up) are the files above or below them.
set -uo pipefail
arts="${1:?usage: art_includes_test.sh EFFECTS_ARTS_DIR}"
kit=" art_protocol art_sprites art_steps art_parts bolt_chain_kit projectile_kit rush_trails \
rush_trails_impl field_art_kit art_name_popup "
status=0
checked=0
for file in "$arts"/*.cpp "$arts"/*.h; do
  name=$(basename "$file")
  own=${name%.*}
  case "$own" in
    art_registry | art_gallery | art_kind_pages | *_pages) continue ;;
  esac
  checked=$((checked + 1))
  while read -r header; do
    [ "$header" = "$own" ] && continue
    case "$kit" in *" $header "*) continue ;; esac
    echo "$name includes the art file $header.h" >&2
    status=1
  done < <(sed -n 's|^#include "effects/arts/\([a-z_0-9]*\)\.h".*|\1|p' "$file")
done
if [ "$checked" -lt 40 ]; then
  echo "only $checked art files found under $arts" >&2
  status=1
fi
exit $status
