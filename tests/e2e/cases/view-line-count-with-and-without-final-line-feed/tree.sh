# Two lines with a final line feed, the same two without it, and one byte alone.
printf 'abc\ndef\n' > LF.TXT
printf 'abc\ndef' > NOLF.TXT
printf 'x' > X.TXT
