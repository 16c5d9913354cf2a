# Eight levels of eight characters: the seventh ends at 62 characters, the eighth at 71.
dir=.
for level in 1 2 3 4 5 6 7 8; do
    dir="$dir/LEVEL00$level"
    mkdir -p "$dir"
    echo "$level" > "$dir/AT$level.TXT"
done
