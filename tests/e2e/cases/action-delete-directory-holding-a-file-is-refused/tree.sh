mkdir -p WORK/EMPTY WORK/FULL
echo alpha > WORK/FULL/A.TXT
