mkdir -p "projects archive/src"
echo a > "projects archive/src/A.TXT"
