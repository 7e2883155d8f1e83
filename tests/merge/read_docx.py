# Prints what a word processing library reads from a .docx: per section its
# start type and header text, then every paragraph's text.
import sys

import docx

d = docx.Document(sys.argv[1])
for s in d.sections:
    print("SECTION %d %s" % (int(s.start_type), "|".join(p.text for p in s.header.paragraphs)))
for p in d.paragraphs:
    print(p.text)
