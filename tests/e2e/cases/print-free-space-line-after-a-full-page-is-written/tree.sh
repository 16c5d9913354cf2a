# 43 files: page 1 holds the header and 22 of them; page 2 the continuation, the other
# 21, the totals and the summary, 24 lines, with no row left for the free space.
mkdir -p WORK
for i in $(seq 1 43); do echo x > WORK/$(printf 'F%02d.TXT' "$i"); done
