# 100 files in one directory: pages 1 to 4 full, page 5 the last. Processor 1 is a
# real program that adds F069A.TXT, which only a repeated run can list.
mkdir -p WORK
for i in $(seq 1 100); do : > WORK/$(printf 'F%03d.TXT' "$i"); done
mkdir -p bin
printf '#!/bin/sh\n: > "$(dirname "$0")/../WORK/F069A.TXT"\n' > bin/add
chmod +x bin/add
python3 "$E2E/write_settings.py" KORVEX.INI '1=C:\BIN\ADD'
