"""The two JSON layouts of the committed content. Both keep short values on one line; they differ
in indent and number handling, and each generator keeps the one its files were written with."""
import json

WIDTH = 110


def num(x):
    """Integers stay integers; floats lose float noise (2.7 - 0.45 is 2.25, not 2.2500000000000004)."""
    return round(x, 4) if isinstance(x, float) else x


def vec(*xs):
    return [num(x) for x in xs]


# --- The room kit's layout: two-space indent, anything short on one line ------------------------

def _scalar(v):
    if v is True:
        return "true"
    if v is False:
        return "false"
    if v is None:
        return "null"
    if isinstance(v, float):
        return repr(v)
    if isinstance(v, int):
        return str(v)
    return json.dumps(v)


def _inline(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + _inline(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(_inline(x) for x in v) + "]"
    return _scalar(v)


def write(v, indent=0, lead=0):
    """v as text starting at column indent + lead (lead: the key before it)."""
    one = _inline(v)
    if not isinstance(v, (dict, list)) or indent + lead + len(one) <= WIDTH:
        return one
    pad = "  " * (indent + 1)
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = json.dumps(k) + ": "
            items.append(pad + key + write(x, indent + 1, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    return "[\n" + ",\n".join(pad + write(x, indent + 1) for x in v) + "\n" + "  " * indent + "]"


# --- The gallery's layout: numbers rounded to 4 places, short arrays and objects on one line -----

def tidy(v):
    """Rounds numbers to 4 places so the files stay small and stable."""
    if isinstance(v, float):
        r = round(v, 4)
        if r == 0:
            return 0
        return int(r) if r == int(r) else r
    if isinstance(v, list):
        return [tidy(x) for x in v]
    if isinstance(v, dict):
        return {k: tidy(x) for k, x in v.items()}
    return v


def dump(v, indent=0, width=WIDTH):
    """JSON with short arrays and objects on one line."""
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(v, (list, dict)) or not v:
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(inner + dump(x, indent + 2, width) for x in v) + "\n" + pad + "]"
    items = [inner + json.dumps(k) + ": " + dump(x, indent + 2, width) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"
