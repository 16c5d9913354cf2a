mkdir -p WORK
echo 1 > WORK/MAKEFILE
echo 2 > WORK/A.TXT
echo 3 > WORK/B
touch -d "2001-02-03 04:05" WORK/B WORK/MAKEFILE
