"""Drawing helpers shared by the asset generator's areas (Pillow)."""

import os

from PIL import Image, ImageDraw, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_PLAIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

SUIT_GLYPHS = {"Diamonds": "\u2666", "Clubs": "\u2663", "Hearts": "\u2665", "Spades": "\u2660"}
SUIT_COLOURS = {"Diamonds": (200, 30, 40), "Clubs": (20, 20, 20),
                "Hearts": (200, 30, 40), "Spades": (20, 20, 20)}
# Where a card's corner index (rank over suit) stands, as fractions of its width and of its
# height from its top.
INDEX_LEFT, INDEX_RIGHT = 0.04, 0.26
INDEX_TOP, INDEX_RANK_BOTTOM, INDEX_BOTTOM = 0.14, 0.27, 0.37
RANK_TEXTS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]


def font(size, bold=True):
    return ImageFont.truetype(FONT_BOLD if bold else FONT_PLAIN, size)


def save(img, root, rel):
    """Writes img as PNG (or JPEG for .jpg) under root, creating folders."""
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if rel.lower().endswith(".jpg"):
        img.convert("RGB").save(path, "JPEG", quality=90)
    elif (indexed := palette_image(img)) is not None:
        indexed[0].save(path, "PNG", optimize=True, transparency=indexed[1])
    else:
        img.save(path, "PNG", optimize=True)
    return path


def palette_image(img):
    """The picture as palette indices with an exact RGBA palette, and its alpha table; None
    when it has more than 256 colours. The game decodes the same pixels from it, with a
    quarter of the data to inflate."""
    rgba = img.convert("RGBA")
    colours = rgba.getcolors(256)
    if colours is None:
        return None
    palette = sorted(c for _, c in colours)
    index = {c: i for i, c in enumerate(palette)}
    indexed = Image.new("P", rgba.size)
    indexed.putdata([index[c] for c in rgba.getdata()])
    indexed.putpalette([v for c in palette for v in c[:3]])
    return indexed, bytes(c[3] for c in palette)


def blank(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), colour)


def rounded(w, h, fill, radius=None, outline=None, width=2):
    """A rounded rectangle filling the picture."""
    img = blank(w, h)
    r = radius if radius is not None else max(2, min(w, h) // 8)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, w - 1, h - 1), r, fill=fill,
                                          outline=outline, width=width)
    return img


def centred_text(img, text, size, colour=(255, 255, 255, 255), bold=True, box=None):
    """Draws text centred in box (default: the whole picture), shrinking it until it fits."""
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box or (0, 0, img.width, img.height)
    while size > 6:
        f = font(size, bold)
        l, t, r, b = d.textbbox((0, 0), text, font=f)
        if r - l <= (x1 - x0) * 0.92 and b - t <= (y1 - y0) * 0.92:
            break
        size -= 1
    f = font(size, bold)
    l, t, r, b = d.textbbox((0, 0), text, font=f)
    d.text((x0 + (x1 - x0 - (r - l)) / 2 - l, y0 + (y1 - y0 - (b - t)) / 2 - t), text,
           font=f, fill=colour)
    return img


def label(w, h, text, fill, colour=(255, 255, 255, 255), size=None, outline=None):
    """A rounded plate with a centred caption: buttons, badges, message pictures."""
    img = rounded(w, h, fill, outline=outline)
    return centred_text(img, text, size or int(h * 0.5), colour)


def circle(d, fill=None, ring=None, width=4):
    """A d x d disc (fill) and/or ring."""
    img = blank(d, d)
    ImageDraw.Draw(img).ellipse((width // 2, width // 2, d - 1 - width // 2, d - 1 - width // 2),
                                fill=fill, outline=ring, width=width if ring else 0)
    return img


def card_face(w, h, rank, suit):
    """A card face: white card, rank and suit in the corners and a large suit in the middle.
    The corner index stands a little in from the corner and narrow: in a hand's fan the next
    card leaves a quarter of a card's width showing, and the first card leans out of the
    screen's edge on a narrow phone."""
    img = rounded(w, h, (250, 250, 245, 255), radius=w // 10, outline=(90, 90, 90, 255), width=2)
    colour = SUIT_COLOURS[suit] + (255,)
    glyph = SUIT_GLYPHS[suit]
    text = RANK_TEXTS[rank - 1]
    x0, x1 = int(w * INDEX_LEFT), int(w * INDEX_RIGHT)
    centred_text(img, text, int(h * 0.14), colour, box=(x0, int(h * INDEX_TOP), x1, int(h * INDEX_RANK_BOTTOM)))
    centred_text(img, glyph, int(h * 0.10), colour, box=(x0, int(h * INDEX_RANK_BOTTOM), x1, int(h * INDEX_BOTTOM)))
    centred_text(img, glyph, int(h * 0.45), colour, box=(int(w * 0.28), int(h * 0.35), int(w * 0.95), int(h * 0.95)))
    return img


def card_back(w, h, colour):
    """A card back: the theme colour with a light border and a diamond lattice."""
    img = rounded(w, h, colour + (255,), radius=w // 10, outline=(255, 255, 255, 255), width=max(2, w // 25))
    d = ImageDraw.Draw(img)
    step = max(8, w // 6)
    light = tuple(min(255, c + 50) for c in colour) + (255,)
    for k in range(-h, w + h, step):
        d.line((k, 0, k + h, h), fill=light, width=1)
        d.line((k, h, k + h, 0), fill=light, width=1)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, w - 1, h - 1), w // 10,
                                          outline=(255, 255, 255, 255), width=max(2, w // 25))
    return img
