"""The pieces of a scene or template file as the generators write them."""


def obj(name, components, children=(), active=True):
    o = {"name": name, "components": components}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def comp(kind, **fields):
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def ref(path, component=None):
    # Inside a template a path starts below its root; "" is the root itself.
    return {"ref": path, "component": component} if component else {"ref": path}
