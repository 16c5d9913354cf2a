mkdir -p WORK && truncate -s 6 WORK/FILE.DAT
