mkdir -p projects-archive/src Twice-Named twice-named
echo a > projects-archive/A.TXT
echo b > projects-archive/src/B.TXT
