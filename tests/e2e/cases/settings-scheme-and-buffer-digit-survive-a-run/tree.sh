# A settings file with scheme 2 and the 8K buffer digit.
{
    printf 'BS=1\r\nHi=F\r\nFC=2\r\nMC=0\r\nCC=0\r\n'
    for n in 0 1 2 3 4 5 6 7 8 9; do
        printf 'ED%d=%-53s\r\n' "$n" "$( [ "$n" = 2 ] && echo DBASE )"
    done
    printf '%20s' ''
} > KORVEX.INI
echo x > A.TXT
