mkdir -p WORK OUT
printf 'alpha\n' > 'WORK/a long name.txt'
printf 'beta\n' > 'WORK/b long name.txt'
printf 'gamma\n' > 'WORK/c long name.txt'
touch -d '2001-02-03 04:05' WORK/*
