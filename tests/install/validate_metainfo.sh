#!/usr/bin/env bash
# appstreamcli validates the AppStream file with no error, warning or hint
# (pedantic notes aside), and the file names the licence and the desktop entry.
#   validate_metainfo.sh FILE.metainfo.xml
set -u
file=$1
command -v appstreamcli >/dev/null || { echo "SKIP: appstreamcli is not installed"; exit 77; }
output=$(appstreamcli validate --no-net --no-color "$file" 2>&1)
status=$?
echo "$output"
if ((status != 0)) || grep -qE '^[EWI]:' <<<"$output"; then
    exit 1
fi
grep -q '<project_license>MIT</project_license>' "$file" || { echo "no MIT project licence"; exit 1; }
grep -q '<launchable type="desktop-id">io.github.tarvelin.Tarvelin.desktop</launchable>' "$file" ||
    { echo "no launchable desktop entry"; exit 1; }
