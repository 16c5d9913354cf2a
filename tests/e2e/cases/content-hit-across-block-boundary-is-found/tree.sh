# "needle" from byte 2,046 to 2,051: it spans the first two 2,048-byte blocks.
python3 -c "
import sys
head = ''.join('x' * 40 + '\n' for _ in range(49))
head += 'y' * (2046 - len(head) - 1) + ' '
assert len(head) == 2046
sys.stdout.write(head + 'needle rest\n')" > SPAN.TXT
printf 'no string\n' > NONE.TXT
