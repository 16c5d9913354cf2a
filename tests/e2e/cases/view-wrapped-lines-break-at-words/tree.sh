# One line of 20 words of 6 letters and a blank, then a short line.
python3 -c "print(' '.join('word%02d' % i for i in range(1, 21)))" > A.TXT
echo "second line" >> A.TXT
