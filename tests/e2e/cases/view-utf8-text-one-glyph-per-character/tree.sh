# UTF-8 text of 2-, 3- and 4-byte sequences, characters CP437 has and lacks, malformed
# sequences, and a line of single CP437 bytes (0x82 is é in CP437, not UTF-8).
{
    printf 'Grüße aus Köln — naïve café\n'
    printf '½ ß α Σ ─│┼ █ ü\n'
    printf '日本語 € 😀 end\n'
    printf 'overlong \xc0\xaf \xe0\x80\xaf surrogate \xed\xa0\x80 high \xf4\x90\x80\x80 lone \xa9\n'
    printf 'cut \xe2\x82 \xc3 short\n'
    printf 'cp437 \x82t\x82\n'
} > A.TXT
