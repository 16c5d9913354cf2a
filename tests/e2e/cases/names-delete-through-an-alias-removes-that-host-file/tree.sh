# Case twins and a long name: only README.TXT appears as itself.
mkdir -p WORK
echo upper > WORK/README.TXT
echo lower > WORK/readme.txt
echo plan > 'WORK/Project Plan.docx'
