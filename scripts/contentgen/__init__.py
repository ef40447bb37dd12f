"""What the scripts/make-* content generators share: paths, the two JSON layouts, colours, the
gallery's solids and room palette, the kick curves and the write-or-check command line.

The generators put scripts/ on sys.path and import from here; none loads another generator."""
