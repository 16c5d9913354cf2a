mkdir -p WORK
echo 'C:\WORK' > WORK/DIRS.LST
