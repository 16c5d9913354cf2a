printf 'abc\n' > a.txt
printf '%% Korvex manual, the start directory copy\nplain text\n@ A chapter\n$ A section\nmore plain text\n' > Korvex.DOC
