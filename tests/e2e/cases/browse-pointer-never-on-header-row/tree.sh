mkdir -p WORK
echo alpha > WORK/A.TXT
echo beta > WORK/B.TXT
touch -d '1997-01-05 09:05' WORK/A.TXT WORK/B.TXT
