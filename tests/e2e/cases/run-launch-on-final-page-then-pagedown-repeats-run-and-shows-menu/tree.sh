# One file, one page. Processor 1 is a real program that adds 30 files, so that the
# repeated run has a second page, which only a repeated run can show.
mkdir -p WORK
echo a > WORK/A.TXT
mkdir -p bin
printf '#!/bin/sh\nfor i in $(seq 10 39); do : > "$(dirname "$0")/../WORK/B$i.TXT"; done\n' > bin/add
chmod +x bin/add
python3 "$E2E/write_settings.py" KORVEX.INI '1=C:\BIN\ADD'
