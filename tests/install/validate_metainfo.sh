#!/usr/bin/env bash
# appstreamcli validates the AppStream file with no error, warning or hint
# (pedantic notes aside), and the file names the licence and the desktop entry.
#   validate_metainfo.sh FILE.metainfo.xml [SOURCE-TREE]
# With the source tree, every screenshot the file points to must be in it.
set -u
file=$1 tree=${2-}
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
if [[ -n $tree ]]; then
    images=$(grep -o '<image[^>]*>[^<]*</image>' "$file")
    [[ -n $images ]] || { echo "no screenshot"; exit 1; }
    while read -r image; do
        url=$(sed 's/.*>\(.*\)<.*/\1/' <<<"$image")
        path=${url#https://raw.githubusercontent.com/tarvelin/tarvelin/main/}
        [[ $path != "$url" && -f $tree/$path ]] || { echo "screenshot $url is not in the tree"; exit 1; }
        # The size the file states is the picture's own (from the PNG header).
        size=$(od -An -tu1 -j16 -N8 "$tree/$path" |
            awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
        stated=$(sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/' <<<"$image")
        [[ $size == "$stated" ]] || { echo "$path is $size, the file says $stated"; exit 1; }
    done <<<"$images"
fi
