mkdir -p WORK
echo alpha > WORK/A.TXT
