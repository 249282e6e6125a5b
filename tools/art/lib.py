"""Tiny SVG builder for the battle art; output sticks to the subset nanosvg draws."""
import os

# The checkout's sprite folder, found from this file's own place; SPRITES_OUT writes elsewhere.
OUT = os.environ.get("SPRITES_OUT", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites"))
SW = 3.5  # outline on a 120 view box


def _c(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def _h(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    ca, cb = _c(a), _c(b)
    return _h([ca[i] + (cb[i] - ca[i]) * t for i in range(3)])


def dark(c, t=0.5):
    return mix(c, "#1c1024", t)


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


class Svg:
    def __init__(self, w, h, sw=SW):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.sw = sw
        self.nid = 0
        self.stack = []

    # -- plumbing
    def raw(self, s):
        self.body.append(s)

    def style(self, fill, stroke, sw, extra):
        if stroke == "auto":
            st = dark(fill) if fill and fill.startswith("#") else None
        else:
            st = stroke
        d = dict(fill=fill or "none")
        if st and st != "none":
            d.update(stroke=st, stroke_width=float(self.sw if sw is None else sw),
                     stroke_linejoin="round", stroke_linecap="round")
        d.update(extra)
        return attrs(**d)

    def el(self, tag, geo, fill, stroke="auto", sw=None, **extra):
        self.last = (tag, geo)
        self.body.append("<%s %s %s/>" % (tag, attrs(**geo), self.style(fill, stroke, sw, extra)))

    def g(self, transform=None, **kw):
        self.body.append("<g %s>" % attrs(transform=transform, **kw))

    def end(self):
        self.body.append("</g>")

    # -- shapes
    def path(self, d, fill, stroke="auto", sw=None, **kw):
        self.el("path", dict(d=d), fill, stroke, sw, **kw)

    def circle(self, cx, cy, r, fill, stroke="auto", sw=None, **kw):
        self.el("circle", dict(cx=float(cx), cy=float(cy), r=float(r)), fill, stroke, sw, **kw)

    def ellipse(self, cx, cy, rx, ry, fill, stroke="auto", sw=None, **kw):
        self.el("ellipse", dict(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry)), fill, stroke, sw, **kw)

    def rect(self, x, y, w, h, fill, stroke="auto", sw=None, r=0, **kw):
        geo = dict(x=float(x), y=float(y), width=float(w), height=float(h))
        if r:
            geo.update(rx=float(r), ry=float(r))
        self.el("rect", geo, fill, stroke, sw, **kw)

    def line(self, x1, y1, x2, y2, stroke, sw=None, **kw):
        self.body.append("<line %s %s/>" % (
            attrs(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2)),
            self.style(None, stroke, sw, kw)))

    def poly(self, pts, fill, stroke="auto", sw=None, **kw):
        self.el("polygon", dict(points=" ".join("%s,%s" % (f(x), f(y)) for x, y in pts)), fill, stroke, sw, **kw)

    def polyline(self, pts, stroke, sw=None, **kw):
        self.el("polyline", dict(points=" ".join("%s,%s" % (f(x), f(y)) for x, y in pts)), None, stroke, sw, **kw)

    # -- gradients (always userSpaceOnUse: nanosvg draws bounding-box gradients flat)
    def radial(self, cx, cy, r, stops):
        self.nid += 1
        gid = "g%d" % self.nid
        st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a)) for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), st))
        return "url(#%s)" % gid

    def linear(self, x1, y1, x2, y2, stops):
        self.nid += 1
        gid = "g%d" % self.nid
        st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a)) for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), st))
        return "url(#%s)" % gid

    # -- style pieces shared by every combatant
    def shadow(self, cx=60, cy=108, rx=28, ry=6):
        self.ellipse(cx, cy, rx, ry, "#000000", "none", opacity=0.25)

    def highlight(self, cx, cy, r, a=0.55):
        if os.environ.get("NOHL"):
            return
        self.circle(cx, cy, r, self.radial(cx, cy, r, [(0, "#ffffff", a), (1, "#ffffff", 0)]), "none")

    def shine(self, cx, cy, r, a=0.55):
        """The soft highlight, as a gradient copy of the shape just drawn, so it never spills past the outline."""
        if os.environ.get("NOHL"):
            return
        tag, geo = self.last
        fill = self.radial(cx, cy, r, [(0, "#ffffff", a), (1, "#ffffff", 0)])
        self.body.append("<%s %s %s/>" % (tag, attrs(**geo), attrs(fill=fill)))

    def glow(self, cx, cy, r, color, a=0.7):
        self.circle(cx, cy, r, self.radial(cx, cy, r, [(0, color, a), (1, color, 0)]), "none")

    def eye(self, cx, cy, r, look=1, iris="#2a1a30", white="#ffffff", ry=None, lid=None):
        ry = ry or r * 1.1
        self.ellipse(cx, cy, r, ry, white, "#2a1a30", 1.8)
        self.circle(cx + look * r * 0.32, cy + ry * 0.12, r * 0.58, iris, "none")
        self.circle(cx + look * r * 0.32 - r * 0.22, cy - ry * 0.15, r * 0.2, "#ffffff", "none")
        if lid:  # angry brow: a line slanting down towards the nose
            self.line(cx - r * 1.1, cy - ry * 1.05 - lid * look * r * 0.35, cx + r * 1.1, cy - ry * 1.05 + lid * look * r * 0.35,
                      "#2a1a30", 2.6)

    def limb(self, x1, y1, x2, y2, w, color, out=None):
        """A rounded limb with its outline: a dark stroke under a coloured one."""
        self.line(x1, y1, x2, y2, out or dark(color), w + self.sw * 2)
        self.line(x1, y1, x2, y2, color, w)

    def star(self, cx, cy, r1, r2, n, fill, stroke="auto", sw=None, rot=0, **kw):
        import math
        pts = []
        for i in range(n * 2):
            a = math.radians(rot - 90 + i * 180.0 / n)
            r = r1 if i % 2 == 0 else r2
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.poly(pts, fill, stroke, sw, **kw)

    def save(self, name):
        doc = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
               % (self.w, self.h, self.w, self.h)]
        if self.defs:
            doc.append("<defs>" + "".join(self.defs) + "</defs>")
        doc += self.body
        doc.append("</svg>")
        os.makedirs(OUT, exist_ok=True)
        with open(os.path.join(OUT, name + ".svg"), "w") as fh:
            fh.write("\n".join(doc) + "\n")
