# Ê, ъ, ي and 上 end in byte 138; a 138 on its own; "target" after 上 on its line.
{
    printf '\xc3\x8a \xd1\x8a \xd9\x8a \xe4\xb8\x8a one line\n'
    printf 'stray\x8abreak\n'
    printf 'after \xe4\xb8\x8a target\n'
    printf 'end\n'
} > A.TXT
