mkdir -p WORK A B C LAST
for d in A B C LAST; do echo $d > $d/$d.TXT; done
printf 'C:\A
C:\B C:\C
C:\LAST' > WORK/DIRS.LST
