# 100 files: pages 1 to 4 full, page 5 the last. Processor 1, named by its DOS path,
# is a real program that records that it ran and adds F046A.TXT, which only a
# repeated run can list.
mkdir -p WORK
for i in $(seq 1 100); do : > WORK/$(printf 'F%03d.TXT' "$i"); done
mkdir -p bin
printf '#!/bin/sh\necho ran >> "$(dirname "$0")/../RAN"\n: > "$(dirname "$0")/../WORK/F046A.TXT"\n' > bin/mark
chmod +x bin/mark
python3 "$E2E/write_settings.py" KORVEX.INI '1=C:\BIN\MARK'
