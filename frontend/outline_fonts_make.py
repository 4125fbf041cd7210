#!/usr/bin/python3
# Writes frontend/outline_fonts.cpp: the card panels' two outline fonts.
# Needs Python 3 with shapely (Debian: python3-shapely). Run from the top folder:
#   /usr/bin/python3 frontend/outline_fonts_make.py > frontend/outline_fonts.cpp
#
# Each glyph of the regular weight is the union of straight strokes with mitred
# corners; the bold weight widens every stroke by 10 units on each side,
# horizontally only, so both weights keep one contour structure and the same
# vertical metrics. A few glyphs are drawn as polygons point by point.
import math
from shapely.geometry import LineString, Polygon, box
from shapely.ops import unary_union
from shapely.geometry.polygon import orient

H = 58          # half a stroke (116 units)
CAP, XH, DESC = 700, 498, -220
TARGET_POINTS, TARGET_CONTOURS = 1486, 135
BOLD = 10


def chamfer(points, c, closed):
    if c <= 0 or len(points) < 3:
        return list(points)
    out = []
    n = len(points)
    for i in range(n):
        p = points[i]
        if not closed and (i == 0 or i == n - 1):
            out.append(p)
            continue
        a, b = points[i - 1], points[(i + 1) % n]
        la = math.dist(a, p)
        lb = math.dist(b, p)
        ca = min(c, la / 2.01)
        cb = min(c, lb / 2.01)
        out.append((p[0] + (a[0] - p[0]) * ca / la, p[1] + (a[1] - p[1]) * ca / la))
        out.append((p[0] + (b[0] - p[0]) * cb / lb, p[1] + (b[1] - p[1]) * cb / lb))
    return out


def stroke(points, c=0, closed=False, w=H):
    pts = chamfer(points, c, closed)
    if closed:
        pts = pts + [pts[0], pts[1]]
    return LineString(pts).buffer(w, cap_style=2, join_style=2, mitre_limit=3.0)


def ring(x0, y0, x1, y1, c=90):
    return stroke([(x0, y0), (x0, y1), (x1, y1), (x1, y0)], c, closed=True)


def poly(*pts):
    return Polygon(pts)


glyphs = {}   # code -> (advance, [shapely shapes] or list of explicit contours)


def g(code, adv, *shapes):
    glyphs[ord(code) if isinstance(code, str) else code] = (adv, list(shapes))


# The centre lines of a glyph's left and right stems: their ink then ends 60
# units inside the advance on both sides. A stroke ends flat at its end point,
# so an arm that ends on an open side of the glyph (E, F, L, c, 3) is drawn to
# r + H (or l - H), to end where a stem's ink would; ending at r would leave
# 118 units there, and a gap that reads as a space after such a letter.
def caps(a):
    return 118, a - 118


T, B, M = CAP - H, H, 350
# ---- capitals
a = 637  # A: point by point (8 + 4)
glyphs[ord('A')] = (a, 'explicit', [
    [(50, 0), (230, 700), (407, 700), (587, 0), (471, 0), (430, 160), (207, 160), (166, 0)],
    [(236, 270), (401, 270), (340, 510), (297, 510)]])
l, r = caps(650)
g('B', 650, stroke([(l, 0), (l, CAP)]), stroke([(l, T), (r - 30, T), (r - 30, M + 20), (l, M + 20)], 70, True),
  stroke([(l, M), (r, M), (r, B), (l, B)], 80, True))
l, r = caps(630)
g('C', 630, stroke([(r, T - 60), (r, T), (l, T), (l, B), (r, B), (r, B + 60)], 100))
l, r = caps(650)
g('D', 650, stroke([(l, 0), (l, CAP)]), stroke([(l, T), (r, T), (r, B), (l, B)], 120, True))
l, r = caps(590)
g('E', 590, stroke([(r + H, T), (l, T), (l, B), (r + H, B)]), stroke([(l, M), (r + H - 50, M)]))
l, r = caps(570)
g('F', 570, stroke([(r + H, T), (l, T), (l, 0)]), stroke([(l, M), (r + H - 50, M)]))
l, r = caps(650)
g('G', 650, stroke([(r, T - 40), (r, T), (l, T), (l, B), (r, B), (r, M), (r - 150, M)], 100))
l, r = caps(660)
g('H', 660, stroke([(l, 0), (l, CAP)]), stroke([(r, 0), (r, CAP)]), stroke([(l, M), (r, M)]))
g('I', 300, stroke([(150, 0), (150, CAP)]))
l, r = caps(540)
g('J', 540, stroke([(r, CAP), (r, B), (l, B), (l, 180)], 90))
l, r = caps(630)
g('K', 630, stroke([(l, 0), (l, CAP)]), stroke([(r + 20, CAP), (l + 40, M), (r + 20, 0)]))
l, r = caps(560)
g('L', 560, stroke([(l, CAP), (l, B), (r + H, B)]))
l, r = caps(874)
g('M', 874, stroke([(l, 0), (l, T), (a_ := (l + r) / 2, 300), (r, T), (r, 0)]))
l, r = caps(680)
g('N', 680, stroke([(l, 0), (l, T), (r, B), (r, CAP)]))
l, r = caps(670)
g('O', 670, ring(l, B, r, T, 120))
l, r = caps(620)
g('P', 620, stroke([(l, 0), (l, CAP)]), stroke([(l, T), (r, T), (r, M - 20), (l, M - 20)], 90, True))
l, r = caps(670)
g('Q', 670, ring(l, B, r, T, 120), stroke([(r - 130, 170), (r + 40, -60)]))
l, r = caps(640)
g('R', 640, stroke([(l, 0), (l, CAP)]), stroke([(l, T), (r, T), (r, M), (l, M)], 90, True),
  stroke([(r - 150, M), (r + 10, 0)]))
l, r = caps(610)
g('S', 610, stroke([(r, T - 40), (r, T), (l, T), (l, M), (r, M), (r, B), (l, B), (l, B + 40)], 90))
g('T', 600, stroke([(50, T), (550, T)]), stroke([(300, 0), (300, T)]))
l, r = caps(650)
g('U', 650, stroke([(l, CAP), (l, B), (r, B), (r, CAP)], 110))
g('V', 630, stroke([(60, CAP), (315, 30), (570, CAP)]))
g('W', 874, stroke([(110, CAP), (260, 30), (437, 520), (614, 30), (764, CAP)]))
g('X', 640, stroke([(80, CAP), (560, 0)]), stroke([(80, 0), (560, CAP)]))
g('Y', 620, stroke([(70, CAP), (310, 360), (550, CAP)]), stroke([(310, 0), (310, 380)]))
l, r = caps(600)
g('Z', 600, stroke([(l - 20, T), (r, T), (l, B), (r + 20, B)]))
# ---- digits, all 644 wide
D = 644
l, r = caps(D)
glyphs[ord('0')] = (D, 'explicit', [
    [(60, 110), (60, 590), (170, 700), (474, 700), (584, 590), (584, 110), (474, 0), (170, 0)],
    [(176, 178), (238, 116), (406, 116), (468, 178), (468, 522), (406, 584), (238, 584), (176, 522)]])
g('1', D, stroke([(190, T - 60), (320, CAP - 20), (340, 0)]), stroke([(180, B), (480, B)]))
g('2', D, stroke([(l, T - 60), (l, T), (r, T), (r, M), (l, M), (l, B), (r, B)], 90))
g('3', D, stroke([(l - H, T), (r, T), (r, B), (l - H, B)], 90), stroke([(l + 60, M), (r, M)]))
g('4', D, stroke([(r - 40, 0), (r - 40, CAP)]), stroke([(l, CAP), (l, 230), (r + 20, 230)]))
g('5', D, stroke([(r, T), (l, T), (l, M + 20), (r, M + 20), (r, B), (l, B)], 90))
g('6', D, stroke([(r, T), (l, T), (l, B), (r, B), (r, M), (l, M)], 90))
g('7', D, stroke([(l, T - 40), (l, T), (r, T), (260, 0)]))
g('8', D, ring(l + 20, M, r - 20, T, 80), ring(l, B, r, M, 90))
g('9', D, stroke([(l, B), (r, B), (r, T), (l, T), (l, M), (r, M)], 90))
# ---- lower case
XT = XH - H
for code, adv, parts in [
    ('a', 570, lambda l, r: [stroke([(l, XT), (r, XT), (r, 0)], 70), ring(l, B, r, 250, 60)]),
    ('b', 580, lambda l, r: [stroke([(l, 0), (l, CAP)]), ring(l, B, r, XT, 80)]),
    ('c', 540, lambda l, r: [stroke([(r + H, XT), (l, XT), (l, B), (r + H, B)], 80)]),
    ('d', 580, lambda l, r: [stroke([(r, 0), (r, CAP)]), ring(l, B, r, XT, 80)]),
    ('e', 570, lambda l, r: [stroke([(r, 220), (r, XT), (l, XT), (l, B), (r, B)], 80),
                             stroke([(l, 240), (r, 240)])]),
    ('f', 400, lambda l, r: [stroke([(r + 40, T), (l + 40, T), (l + 40, 0)], 70), stroke([(l - 40, XT), (r, XT)])]),
    ('g', 580, lambda l, r: [ring(l, 150, r, XT, 80), stroke([(r, XT), (r, -162), (l, -162)], 80)]),
    ('h', 580, lambda l, r: [stroke([(l, 0), (l, CAP)]), stroke([(l, XT), (r, XT), (r, 0)], 80)]),
    ('i', 236, lambda l, r: [stroke([(118, 0), (118, XH)]), stroke([(118, 576), (118, 692)])]),
    ('j', 300, lambda l, r: [stroke([(180, XH), (180, -162), (30, -162)], 70), stroke([(180, 576), (180, 692)])]),
    ('k', 560, lambda l, r: [stroke([(l, 0), (l, CAP)]), stroke([(r + 10, XH), (l + 40, 250), (r + 10, 0)])]),
    ('l', 240, lambda l, r: [stroke([(120, 0), (120, CAP)])]),
    ('m', 820, lambda l, r: [stroke([(l, 0), (l, XT), (r, XT), (r, 0)], 70), stroke([(410, XT), (410, 0)])]),
    ('n', 580, lambda l, r: [stroke([(l, 0), (l, XT), (r, XT), (r, 0)], 80)]),
    ('o', 580, lambda l, r: [ring(l, B, r, XT, 90)]),
    ('p', 580, lambda l, r: [stroke([(l, DESC), (l, XH)]), ring(l, B, r, XT, 80)]),
    ('q', 580, lambda l, r: [stroke([(r, DESC), (r, XH)]), ring(l, B, r, XT, 80)]),
    ('r', 430, lambda l, r: [stroke([(l, 0), (l, XT), (r + 30, XT)], 70)]),
    ('s', 540, lambda l, r: [stroke([(r, XT), (l, XT), (l, 250), (r, 250), (r, B), (l, B)], 70)]),
    ('t', 420, lambda l, r: [stroke([(l + 20, 640), (l + 20, B), (r + 30, B)], 70), stroke([(l - 40, XT), (r + 20, XT)])]),
    ('u', 580, lambda l, r: [stroke([(l, XH), (l, B), (r, B)], 80), stroke([(r, XH), (r, 0)])]),
    ('v', 560, lambda l, r: [stroke([(60, XH), (280, 30), (500, XH)])]),
    ('w', 820, lambda l, r: [stroke([(60, XH), (210, 30), (410, 400), (610, 30), (760, XH)])]),
    ('x', 560, lambda l, r: [stroke([(80, XH), (480, 0)]), stroke([(80, 0), (480, XH)])]),
    ('y', 560, lambda l, r: [stroke([(60, XH), (280, 40)]), stroke([(500, XH), (150, DESC + 30)])]),
    ('z', 540, lambda l, r: [stroke([(l - 20, XT), (r, XT), (l, B), (r + 20, B)])]),
]:
    l, r = caps(adv)
    g(code, adv, *parts(l, r))
# ---- punctuation and signs
g('!', 300, stroke([(150, 250), (150, CAP)]), stroke([(150, 0), (150, 116)]))
g('"', 380, stroke([(120, 460), (120, CAP)]), stroke([(260, 460), (260, CAP)]))
g('#', 700, stroke([(250, 40), (270, 660)]), stroke([(450, 40), (470, 660)]),
  stroke([(90, 230), (610, 230)]), stroke([(90, 470), (610, 470)]))
g('$', 620, stroke([(r_ := 502, 600), (r_, T - 40), (118, T - 40), (118, M), (502, M), (502, B + 40), (118, B + 40),
                     (118, 100)], 80), stroke([(310, -60), (310, 760)]))
g('%', 780, ring(118, 440, 300, T, 40), ring(480, B, 662, 260, 40), stroke([(140, 0), (640, CAP)]))
g('&', 700, stroke([(620, 0), (190, 480), (190, T), (440, T), (440, 480), (118, 300), (118, B), (420, B),
                    (640, 240)], 60))
g("'", 223, stroke([(111, 460), (111, CAP)]))
g('(', 330, stroke([(260, 760), (120, 560), (120, 140), (260, -60)]))
g(')', 330, stroke([(70, 760), (210, 560), (210, 140), (70, -60)]))
g('*', 520, stroke([(260, 300), (260, CAP)]), stroke([(90, 600), (430, 400)]), stroke([(90, 400), (430, 600)]))
g('+', 600, stroke([(300, 100), (300, 560)]), stroke([(70, 330), (530, 330)]))
g(',', 260, stroke([(130, 116), (130, 20), (70, -140)]))
g('-', 460, stroke([(80, 300), (380, 300)]))
g('.', 240, stroke([(120, 0), (120, 116)]))
g('/', 460, stroke([(60, -40), (400, 740)]))
g(':', 260, stroke([(130, 0), (130, 116)]), stroke([(130, 340), (130, 456)]))
g(';', 260, stroke([(130, 116), (130, 20), (70, -140)]), stroke([(130, 340), (130, 456)]))
g('<', 560, stroke([(480, 620), (100, 330), (480, 40)]))
g('=', 600, stroke([(80, 220), (520, 220)]), stroke([(80, 440), (520, 440)]))
g('>', 560, stroke([(80, 620), (460, 330), (80, 40)]))
glyphs[ord('?')] = (552, 'explicit', [
    [(50, 500), (50, 610), (140, 700), (412, 700), (502, 610), (502, 420), (420, 338), (326, 338), (326, 190),
     (210, 190), (210, 400), (260, 450), (386, 450), (386, 584), (166, 584), (166, 500)],
    [(210, 30), (210, 86), (240, 116), (296, 116), (326, 86), (326, 30), (296, 0), (240, 0)]])
g('@', 860, stroke([(560, 200), (560, 480), (300, 480), (300, 200), (700, 200), (700, T), (118, T), (118, B),
                    (700, B)], 60))
g('[', 340, stroke([(280, 760 - H), (120, 760 - H), (120, -60 + H), (280, -60 + H)]))
g('\\', 460, stroke([(60, 740), (400, -40)]))
g(']', 340, stroke([(60, 760 - H), (220, 760 - H), (220, -60 + H), (60, -60 + H)]))
g('^', 560, stroke([(80, 400), (280, 680), (480, 400)]))
glyphs[ord('_')] = (784, 'explicit', [[(-60, -120), (-60, -20), (844, -20), (844, -120)]])
g('`', 300, stroke([(80, 720), (220, 580)]))
g('{', 380, stroke([(300, 760 - H), (200, 760 - H), (200, 400), (90, 330), (200, 260), (200, -60 + H),
                    (300, -60 + H)], 30))
g('|', 240, stroke([(120, -120), (120, 760)]))
g('}', 380, stroke([(80, 760 - H), (180, 760 - H), (180, 400), (290, 330), (180, 260), (180, -60 + H),
                    (80, -60 + H)], 30))
g('~', 600, stroke([(70, 280), (200, 400), (400, 260), (530, 380)]))
g(127, 560, stroke([(110, 130), (450, 530)]), stroke([(110, 530), (450, 130)]))
glyphs[128] = (227, 'explicit', [[(56, 326), (56, 374), (90, 408), (138, 408), (172, 374), (172, 326), (138, 292),
                                  (90, 292)]])
glyphs[32] = (263, 'explicit', [])


def area(c):
    return sum(c[i][0] * c[(i + 1) % len(c)][1] - c[(i + 1) % len(c)][0] * c[i][1] for i in range(len(c))) / 2


def clean(c):
    pts = [(int(round(x)), int(round(y))) for x, y in c]
    changed = True
    while changed:
        changed = False
        out = []
        n = len(pts)
        for i in range(n):
            p, q, s = pts[i - 1], pts[i], pts[(i + 1) % n]
            if q == p:
                changed = True
                continue
            cross = (q[0] - p[0]) * (s[1] - q[1]) - (q[1] - p[1]) * (s[0] - q[0])
            if cross == 0:
                changed = True
                continue
            out.append(q)
        pts = out
    return pts


def y_range(code):
    ch = chr(code) if code < 127 else ''
    if ch.isupper() or ch.isdigit():
        return (DESC if ch == 'Q' else 0, CAP)
    if ch.islower():
        return (DESC if ch in 'gjpqy' else 0, CAP if ch in 'bdfhijklt' else XH)
    return (-400, 1000)


def contours_of(code):
    adv, shapes = glyphs[code][0], glyphs[code][1]
    if shapes == 'explicit':
        return [list(c) for c in glyphs[code][2]]
    u = unary_union(shapes).intersection(box(-50, y_range(code)[0], 834, y_range(code)[1]))
    polys = [u] if isinstance(u, Polygon) else list(u.geoms)
    polys.sort(key=lambda p: (p.bounds[0], p.bounds[1]))
    out = []
    for p in polys:
        p = orient(p, sign=-1.0)
        out.append(clean(list(p.exterior.coords)[:-1]))
        for hole in p.interiors:
            out.append(clean(list(hole.coords)[:-1]))
    return out


font = {code: contours_of(code) for code in range(32, 129)}
telling = {32, ord('A'), ord('0'), ord('?'), 128, ord('_'), ord('.')}
n_contours = sum(len(v) for v in font.values())
assert n_contours == TARGET_CONTOURS, n_contours
n_points = sum(len(c) for v in font.values() for c in v)
# Pad to the format's point count with points on the longest edges (still straight).
need = TARGET_POINTS - n_points
assert need >= 0, n_points
order = [c for c in range(33, 128) if c not in telling]
k = 0
while need > 0:
    code = order[k % len(order)]
    k += 1
    best = max(font[code], key=lambda c: max(math.dist(c[i], c[(i + 1) % len(c)]) for i in range(len(c))))
    i = max(range(len(best)), key=lambda i: math.dist(best[i], best[(i + 1) % len(best)]))
    p, q = best[i], best[(i + 1) % len(best)]
    mid = ((p[0] + q[0]) // 2, (p[1] + q[1]) // 2)
    cross = (mid[0] - p[0]) * (q[1] - mid[1]) - (mid[1] - p[1]) * (q[0] - mid[0])
    if cross != 0 or mid == p or mid == q:
        continue
    best.insert(i + 1, mid)
    need -= 1


def bold_contour(c):
    # Each edge's line moves BOLD units away from the filled side, horizontally;
    # each point becomes the meeting of its two edges' moved lines.
    n = len(c)
    lines = []
    for i in range(n):
        p, q = c[i], c[(i + 1) % n]
        ex, ey = q[0] - p[0], q[1] - p[1]
        nx = -ey  # the filled side is on the right of the edge's direction
        shift = BOLD if nx > 0 else -BOLD if nx < 0 else 0
        lines.append(((p[0] + shift, p[1]), (ex, ey)))
    out = []
    for i in range(n):
        (p1, d1), (p2, d2) = lines[i - 1], lines[i]
        den = d1[0] * d2[1] - d1[1] * d2[0]
        if abs(den) < 1e-9:
            x, y = p2
        else:
            t = ((p2[0] - p1[0]) * d2[1] - (p2[1] - p1[1]) * d2[0]) / den
            x, y = p1[0] + d1[0] * t, p1[1] + d1[1] * t
        # Heights stay: the bold weight keeps the regular one's vertical metrics.
        y = c[i][1]
        out.append((int(round(x)), y if y != DESC else DESC - 1))
    return out


def bold_advance(code, adv):
    fixed = {32: 272, ord('A'): 646, ord('?'): 562, 128: 238}
    if code in fixed:
        return fixed[code]
    if ord('0') <= code <= ord('9'):
        return 652
    return min(adv + 9, 879)


bold = {}
for code, cs in font.items():
    if code == ord('_'):
        bold[code] = [[(-65, -120), (-65, -20), (854, -20), (854, -120)]]
    else:
        bold[code] = [bold_contour(c) for c in cs]


def emit(name, contours, advance):
    lines = []
    pts, ends, gl = [], [], []
    for code in range(32, 129):
        first = len(ends)
        for c in contours[code]:
            pts.extend(c)
            ends.append(len(pts))
        gl.append((first, len(contours[code]), advance(code)))
    lines.append(f'const i16 {name}_points[{len(pts)}][2] = {{')
    for i in range(0, len(pts), 8):
        lines.append('    ' + ' '.join(f'{{{x}, {y}}},' for x, y in pts[i:i + 8]))
    lines.append('};')
    lines.append(f'const i32 {name}_contour_ends[{len(ends)}] = {{')
    for i in range(0, len(ends), 12):
        lines.append('    ' + ' '.join(f'{e},' for e in ends[i:i + 12]))
    lines.append('};')
    lines.append(f'const OutlineGlyph {name}_glyphs[97] = {{')
    for i in range(0, 97, 4):
        lines.append('    ' + ' '.join(f'{{{a}, {b}, {c}}},' for a, b, c in gl[i:i + 4]))
    lines.append('};')
    return lines


for code in font:
    for rc, bc in zip(font[code], bold[code]):
        assert area(rc) != 0 and (area(rc) > 0) == (area(bc) > 0), code
out = ['// The card panels\' two outline fonts, regular and bold: made by frontend/outline_fonts_make.py.',
       '#include "frontend/outline_fonts.h"', '', 'namespace {', '']
out += emit('regular', font, lambda code: glyphs[code][0])
out.append('')
out += emit('bold', bold, lambda code: bold_advance(code, glyphs[code][0]))
out += ['', '}  // namespace', '',
        'const OutlineFont outline_fonts[2] = {',
        '    {{1000, 992, -308, 0}, regular_points, regular_contour_ends, regular_glyphs},',
        '    {{1000, 992, -308, 0}, bold_points, bold_contour_ends, bold_glyphs},',
        '};']
print('\n'.join(out))
