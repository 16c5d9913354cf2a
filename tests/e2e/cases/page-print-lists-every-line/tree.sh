mkdir -p WORK
for i in $(seq 1 23); do echo x > WORK/$(printf 'F%02d.TXT' "$i"); done
touch -d '1997-01-05 09:05' WORK/F23.TXT
