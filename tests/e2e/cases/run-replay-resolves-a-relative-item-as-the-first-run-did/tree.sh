mkdir -p WORK/SUB
for i in $(seq 1 100); do : > WORK/SUB/$(printf 'F%03d.TXT' "$i"); done
