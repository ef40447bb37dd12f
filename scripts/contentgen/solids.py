"""Primitive parts of generated meshes and the objects that draw them (the gallery's form:
positions and colours always written, colours as [r, g, b(, a)])."""


def box(size, at, color, rot=None):
    s = {"primitive": "box", "size": size, "position": at, "color": color}
    if rot:
        s["rotation"] = rot
    return s


def cylinder(radius, height, at, color, segments=14, rot=None, top=None):
    s = {"primitive": "cylinder", "radius": radius, "height": height, "segments": segments, "position": at, "color": color}
    if top is not None:
        s["topRadius"] = top
    if rot:
        s["rotation"] = rot
    return s


def ball(radius, at, color, segments=12, rings=8):
    return {"primitive": "sphere", "radius": radius, "segments": segments, "rings": rings, "position": at, "color": color}


def mesh(name, parts):
    return {"name": name, "parts": parts}


def obj(name, at=None, rot=None, scale=None, layer=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    if layer:
        o["layer"] = layer
    if at is not None:
        o["position"] = at
    if rot:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def drawn(name, m, material, at, rot=None, **kw):
    return obj(name, at, rot, components=[{"$type": "MeshFilter", "mesh": m},
                                          {"$type": "MeshRenderer", "material": material}], **kw)
