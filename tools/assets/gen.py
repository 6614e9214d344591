#!/usr/bin/env python3
"""Generates the game's pictures under res/.

Each area module next to this file named area_*.py has generate(root) that writes its
pictures through paint.py; run without arguments to rebuild everything:

    /usr/bin/python3 tools/assets/gen.py [RES_DIR]

The generated files are committed, so a build does not need Pillow.
"""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "res")
    sys.path.insert(0, HERE)
    for name in sorted(os.listdir(HERE)):
        if name.startswith("area_") and name.endswith(".py"):
            module = importlib.import_module(name[:-3])
            count = module.generate(os.path.abspath(root))
            print(f"{name[:-3]}: {count} pictures")


if __name__ == "__main__":
    main()
