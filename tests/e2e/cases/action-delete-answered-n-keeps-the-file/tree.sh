mkdir -p WORK
echo alpha > WORK/A.TXT
echo beta > WORK/B.TXT
