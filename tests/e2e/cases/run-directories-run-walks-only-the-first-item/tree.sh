mkdir -p A/SUB B
echo a > A/A.TXT
echo s > A/SUB/S.TXT
echo b > B/B.TXT
