# Wide and accented characters before a tab, and a line of 90 two-byte characters.
{
    printf '日本\tX\n'
    printf 'café\tY\n'
    python3 -c "print('é' * 90 + 'END')"
} > A.TXT
