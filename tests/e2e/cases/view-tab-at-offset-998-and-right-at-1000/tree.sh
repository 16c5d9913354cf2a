# One line of 1,200 characters: the units digit of each position, with the letters
# A to J at positions 1000 to 1009 so that the offsets near 1,000 can be told apart.
python3 -c "
s = [str(i % 10) for i in range(1200)]
s[1000:1010] = list('ABCDEFGHIJ')
print(''.join(s))" > A.TXT
