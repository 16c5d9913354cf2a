# 480 files in one directory: 22 on page 1, 23 behind a continuation header on each
# of pages 2 to 20, and the last 21 with the totals on page 21.
mkdir -p WORK
for i in $(seq 1 480); do : > WORK/$(printf 'F%03d.TXT' "$i"); done
