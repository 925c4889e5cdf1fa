#!/usr/bin/python3
"""Close-up of some pictures: preview.py <glob> ... -> /tmp/preview.png (6x)"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
try:
    import PIL  # noqa: F401
except ImportError:
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import sheet  # noqa: E402

if __name__ == "__main__":
    sheet.main(sys.argv[1:] + ["--scale", os.environ.get("SCALE", "6"), "--out", "/tmp/preview.png"])
