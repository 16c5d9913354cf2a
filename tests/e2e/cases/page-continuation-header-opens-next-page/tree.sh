# 23 files: the header and 22 files fill page 1, the 23rd goes on page 2.
mkdir -p WORK
for i in $(seq 1 23); do echo x > WORK/$(printf 'F%02d.TXT' "$i"); done
