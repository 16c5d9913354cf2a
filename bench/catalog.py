"""What the bench scripts read back from a Korvex --print catalog; they import it with
bench/ on PYTHONPATH."""
import re


def catalog_files(output):
    """(DOS directory, 8.3 name) of each file line of a --print catalog, in capitals; the
    directory as it stands after the drive's "X:\\" ("" for the top), a continued
    header's mark left out."""
    files, directory = set(), None
    for line in output.splitlines():
        m = re.match(r"^ *([A-Z]):\\(.*)$", line)
        if m:
            directory = re.sub(r"[^A-Za-z0-9]+Continued$", "", m.group(2)).strip()
            continue
        m = re.match(r"^   (\S+) +(\S*) +[\d,]+  ", line)
        if m and directory is not None:
            name = m.group(1) + ("." + m.group(2) if m.group(2) else "")
            files.add((directory.upper(), name.upper()))
    return files


def unsearched_reasons(data):
    """Why Korvex's content search would not select a file's bytes however the string
    stands in them: its Ctrl-Z end mark, a stretch of 1,000 characters without a line
    feed (not text)."""
    reasons = []
    if b"\x1a" in data:
        reasons.append("Ctrl-Z")
    if re.search(rb"[^\n]{999}", data):
        reasons.append("not text (1,000 characters without a line feed)")
    return reasons
