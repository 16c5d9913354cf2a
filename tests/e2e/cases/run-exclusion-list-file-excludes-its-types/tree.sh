mkdir -p WORK
for f in A.OBJ B.C C.CPP D.TXT E.H; do echo x > WORK/$f; done
printf 'OBJ
C*' > WORK/EXCL.LST
