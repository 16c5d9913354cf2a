mkdir -p WORK
for size in 0 999 1000 1001 5000 5001; do
    head -c $size /dev/zero > WORK/S$(printf %04d $size).DAT
done
touch -d '2001-02-03 04:05' WORK/*.DAT
