mkdir -p WORK && truncate -s 1000 WORK/FILE.DAT
