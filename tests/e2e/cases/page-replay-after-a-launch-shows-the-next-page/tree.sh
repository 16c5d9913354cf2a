# 100 files in one directory: pages 1 to 4 full, page 5 the last.
mkdir -p WORK
for i in $(seq 1 100); do : > WORK/$(printf 'F%03d.TXT' "$i"); done
