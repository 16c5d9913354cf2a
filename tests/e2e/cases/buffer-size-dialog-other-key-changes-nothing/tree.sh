# A hand-edited file with the 16K digit, which only BS=4 gives.
{
    printf 'BS=4\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n'
    for n in 0 1 2 3 4 5 6 7 8 9; do
        printf 'ED%d=%-53s\r\n' "$n" ''
    done
    printf '%20s' ''
} > KORVEX.INI
