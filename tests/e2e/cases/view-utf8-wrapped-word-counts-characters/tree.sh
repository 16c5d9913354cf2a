# After the blank at column 70, a word of 8 two-byte characters and its blank fit the 9
# columns left on the row (in bytes they would not).
{
    python3 -c "print('a' * 70 + ' ' + 'é' * 8 + ' rest')"
    printf 'next line\n'
} > A.TXT
