# Three files that every other order puts differently from the name order A, M, Z:
# by extension, date and size M comes first, and the directory order (host names in
# byte order, "a.txt" after the capitals) is M, Z, a.
mkdir -p WORK
printf '%030d' 0 > WORK/a.txt
printf '%010d' 0 > WORK/M.BAK
printf '%020d' 0 > WORK/Z.DOC
touch -d '2003-02-03 04:05' WORK/a.txt
touch -d '2001-02-03 04:05' WORK/M.BAK
touch -d '2002-02-03 04:05' WORK/Z.DOC
