mkdir -p WORK OUT
printf 'alpha\n' > 'WORK/My Report 2024.txt'
printf 'gamma\n' > 'WORK/Notes.Draft.md'
printf 'beta\n' > 'WORK/readme.txt'
touch -d '2001-02-03 04:05' WORK/*
