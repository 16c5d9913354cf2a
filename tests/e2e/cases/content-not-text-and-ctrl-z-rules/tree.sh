# BINARY: 1,000 characters without a line feed before the string: not text.
# CTRLZ: a Ctrl-Z in the first block hides the rest of that block only; the string in
# the second block is found. HIDDEN: the string only after a Ctrl-Z in its block.
python3 -c "
import sys
open('BINARY.TXT', 'w').write('z' * 1200 + ' needle\n')
open('CTRLZ.TXT', 'w').write('a\x1a' + 'x' * 3000 + '\nneedle\n')
open('HIDDEN.TXT', 'w').write('a\x1a needle\n')
"
