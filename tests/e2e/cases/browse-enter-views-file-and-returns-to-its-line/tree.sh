mkdir -p WORK/SUB
echo alpha > WORK/A.TXT
printf 'beta line\n' > WORK/SUB/B.TXT
printf 'no extension\n' > WORK/SUB/MAKEFILE
