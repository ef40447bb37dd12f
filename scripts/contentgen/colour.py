"""Colours darker (k < 1) or lighter (k > 1), same hue, in the two forms the content uses."""


def shade_hex(hex_colour, k):
    """"#RRGGBB" in, "#RRGGBB" out, clamped to 0..255."""
    c = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % max(0, min(255, round(v * k))) for v in c)


def shade_rgb(c, k):
    """[r, g, b(, a)] in 0..1; alpha kept."""
    return [c[0] * k, c[1] * k, c[2] * k] + c[3:]
