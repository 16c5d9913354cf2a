# 3,500 lines of 21 bytes: 73,500 bytes, 9 blocks of 8K or 3 of 32K.
for i in $(seq 1 3500); do printf 'line %04d ..........\n' "$i"; done > A.TXT
# A settings file with the 8K buffer digit.
{
    printf 'BS=1\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n'
    for n in 0 1 2 3 4 5 6 7 8 9; do
        printf 'ED%d=%-53s\r\n' "$n" "$( [ "$n" = 2 ] && echo DBASE )"
    done
    printf '%20s' ''
} > KORVEX.INI
