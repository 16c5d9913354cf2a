mkdir -p WORK
echo a > WORK/A.TXT
