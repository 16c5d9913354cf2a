mkdir -p WORK d
echo moving > WORK/A.TXT
