mkdir -p WORK && truncate -s 1048576 WORK/FILE.DAT
