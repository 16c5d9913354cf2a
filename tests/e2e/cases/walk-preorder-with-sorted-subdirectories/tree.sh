# Host order is byte order (B, a, zeta): the walk must visit the 8.3 names A, B, ZETA.
mkdir -p WORK/zeta WORK/B WORK/a/DEEP
echo r > WORK/ROOT.TXT
echo z > WORK/zeta/Z.TXT
echo b > WORK/B/B.TXT
echo a > WORK/a/A.TXT
echo d > WORK/a/DEEP/D.TXT
