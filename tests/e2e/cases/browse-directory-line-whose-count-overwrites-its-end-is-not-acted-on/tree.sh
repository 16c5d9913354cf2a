# C:\ABCDEFGH\ABCDEFGH\ABCDEFGH\ABCDE\ABCDEFGH.AB is 47 characters: its line's count "1"
# lands in column 48, right after it, so the line reads like its empty sibling
# ABCDEFGH.AB1.
P=ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDE
mkdir -p "$P/ABCDEFGH.AB" "$P/ABCDEFGH.AB1"
echo x > "$P/ABCDEFGH.AB/A.TXT"
