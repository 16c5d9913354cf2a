mkdir -p WORK
echo aa > WORK/A.TXT
echo b > WORK/B.DOC
touch -d '2001-02-03 04:05' WORK/A.TXT WORK/B.DOC
