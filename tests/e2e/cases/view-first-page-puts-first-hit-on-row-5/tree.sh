# 100 lines, the string on line 50 only.
for i in $(seq 1 100); do
    if [ "$i" = 50 ]; then echo "line $i holds the needle"; else echo "line $i"; fi
done > A.TXT
