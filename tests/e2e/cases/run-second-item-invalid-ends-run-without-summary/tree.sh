mkdir -p A; echo a > A/A.TXT
