"""Pictures of the menus and profile screens: settings, avatar choice, statistics, daily bonus,
level-up popup, rules page and tutorial; the guest avatars and the country flags.

The table's card themes and table pictures are made by the table's area; the settings screen
only shows them, except the background thumbnails, which are made here."""

import colorsys
import math

from PIL import ImageDraw

import area_table
import paint

BLUE = (46, 110, 200, 255)
GREEN = (40, 150, 80, 255)
RED = (190, 50, 50, 255)
FACEBOOK = (59, 89, 152, 255)
GOLD = (255, 214, 90, 255)
DARK = (34, 40, 58, 255)
WHITE = (255, 255, 255, 255)

# The table backgrounds the settings cycle through: the thumbnails show the table's own colours.
BACKGROUND_COLOURS = area_table.BACKGROUND_COLOURS

# Flags: a two-colour band picture per country code the opponents' records commonly carry,
# and the default flag shown for any other code.
FLAGS = {"US": [(178, 34, 52), (255, 255, 255), (60, 59, 110)],
         "GB": [(1, 33, 105), (255, 255, 255), (200, 16, 46)],
         "DE": [(0, 0, 0), (221, 0, 0), (255, 206, 0)],
         "FR": [(0, 85, 164), (255, 255, 255), (239, 65, 53)],
         "IT": [(0, 146, 70), (255, 255, 255), (206, 43, 55)],
         "ES": [(170, 21, 27), (241, 191, 0), (170, 21, 27)],
         "VN": [(218, 37, 29), (255, 255, 0), (218, 37, 29)],
         "IN": [(255, 153, 51), (255, 255, 255), (19, 136, 8)],
         "BR": [(0, 156, 59), (255, 223, 0), (0, 39, 118)],
         "CA": [(216, 6, 33), (255, 255, 255), (216, 6, 33)],
         "AU": [(0, 0, 139), (255, 255, 255), (255, 0, 0)],
         "SE": [(0, 106, 167), (254, 204, 0), (0, 106, 167)]}

TUTORIAL_PAGES = [
    ("Make melds", ["Sets: three or four cards", "of the same rank.",
                    "Runs: three or more cards", "of one suit in sequence.", "Aces are low."]),
    ("Draw and discard", ["Take the top card of the stock", "or the up-card of the pile,",
                          "then discard one card.", "Double tap a card to discard it",
                          "when that setting is on."]),
    ("Knock or go gin", ["Knock when your unmatched", "cards count 10 or less.",
                         "Gin: every card in a meld.", "The first to the target points",
                         "wins the match."]),
]


def plate(w, h, fill):
    return paint.rounded(w, h, fill, outline=(255, 255, 255, 200), width=3)


def backdrop(w, h, top, bottom):
    img = paint.blank(w, h)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1)
        d.line((0, y, w, y), fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return img


def close_button():
    img = paint.circle(64, fill=RED, ring=WHITE, width=4)
    d = ImageDraw.Draw(img)
    d.line((20, 20, 44, 44), fill=WHITE, width=6)
    d.line((44, 20, 20, 44), fill=WHITE, width=6)
    return img


def switch(on):
    img = paint.rounded(96, 48, GREEN if on else (110, 110, 110, 255), radius=24)
    knob = paint.circle(40, fill=WHITE)
    img.alpha_composite(knob, (52 if on else 4, 4))
    return img


def tick():
    img = paint.circle(48, fill=GREEN, ring=WHITE, width=3)
    ImageDraw.Draw(img).line((12, 25, 21, 34, 37, 15), fill=WHITE, width=6)
    return img


def star(d, fill):
    img = paint.blank(d, d)
    cx = cy = d / 2
    points = []
    for k in range(10):
        r = d / 2 if k % 2 == 0 else d / 5
        a = math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    ImageDraw.Draw(img).polygon(points, fill=fill)
    return img


def rays(d):
    img = paint.blank(d, d)
    draw = ImageDraw.Draw(img)
    c = d / 2
    for k in range(12):
        a0 = k * math.pi / 6
        a1 = a0 + math.pi / 14
        draw.polygon([(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)),
                      (c + c * math.cos(a1), c + c * math.sin(a1))], fill=(255, 230, 140, 120))
    return img


def avatar(n):
    """Built-in avatar n: a coloured disc with a simple face and the number."""
    hue = (n * 0.137) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.55, 0.85)
    img = paint.circle(256, fill=(int(r * 255), int(g * 255), int(b * 255), 255), ring=WHITE, width=8)
    d = ImageDraw.Draw(img)
    d.ellipse((78, 56, 178, 156), fill=(250, 224, 196, 255))
    d.ellipse((50, 150, 206, 290), fill=(250, 224, 196, 255))
    d.ellipse((104, 92, 116, 104), fill=(40, 40, 40, 255))
    d.ellipse((140, 92, 152, 104), fill=(40, 40, 40, 255))
    d.arc((106, 104, 150, 136), 20, 160, fill=(120, 40, 40, 255), width=4)
    # keep the disc round: clear what the body drew outside it
    mask = paint.circle(256, fill=WHITE)
    img.putalpha(mask.getchannel("A"))
    paint.centred_text(img, str(n), 40, DARK, box=(96, 186, 160, 236))
    return img


def flag(colours, text):
    img = paint.blank(60, 40)
    d = ImageDraw.Draw(img)
    for i, c in enumerate(colours):
        d.rectangle((i * 20, 0, i * 20 + 19, 39), fill=c + (255,))
    d.rectangle((0, 0, 59, 39), outline=(40, 40, 40, 255), width=1)
    return img


def default_flag():
    img = paint.rounded(60, 40, (150, 150, 150, 255), radius=4, outline=(40, 40, 40, 255), width=1)
    return paint.centred_text(img, "?", 26, WHITE)


def day_button(n, coins):
    img = plate(150, 170, (70, 120, 200, 255))
    paint.centred_text(img, "Day %d" % n, 28, WHITE, box=(0, 10, 150, 60))
    img.alpha_composite(paint.circle(56, fill=GOLD, ring=(200, 150, 30, 255), width=4), (47, 64))
    paint.centred_text(img, str(coins), 28, GOLD, box=(0, 124, 150, 166))
    return img


def day_locked():
    img = plate(150, 170, (90, 90, 100, 255))
    return paint.centred_text(img, "?", 60, (200, 200, 200, 255))


def tutorial_page(title, lines):
    """A wide page: the title over the text on the left and a fan of three cards on the right.
    The tutorial draws it as wide as the screen (nine tenths of it in landscape), so it is low
    enough for a wide phone on its side and still whole on a tablet upright."""
    img = paint.rounded(1200, 500, (250, 246, 232, 255), radius=30, outline=DARK, width=4)
    paint.centred_text(img, title, 60, DARK, box=(30, 20, 1170, 100))
    for i, line in enumerate(lines):
        paint.centred_text(img, line, 42, (40, 40, 40, 255), bold=False,
                           box=(30, 120 + i * 72, 820, 186 + i * 72))
    # a fan of three cards beside the text
    for k, (rank, suit) in enumerate([(7, "Hearts"), (8, "Hearts"), (9, "Hearts")]):
        card = paint.card_face(150, 212, rank, suit).rotate(12 - k * 12, expand=True)
        img.alpha_composite(card, (790 + k * 95, 150 + (0 if k == 1 else 14)))
    return img


def thumbnail(colour, index):
    img = paint.rounded(150, 96, colour + (255,), radius=10, outline=WHITE, width=3)
    d = ImageDraw.Draw(img)
    light = tuple(min(255, c + 40) for c in colour) + (255,)
    d.ellipse((25, 18, 125, 78), outline=light, width=4)
    return paint.centred_text(img, str(index + 1), 26, WHITE, box=(55, 30, 95, 66))


def generate(root):
    pictures = {
        "UI/Menus/backdrop.png": backdrop(640, 1136, (26, 60, 100), (12, 24, 44)),
        "UI/Menus/shade.png": paint.blank(64, 64, (0, 0, 0, 160)),
        "UI/Menus/buttonBlue.png": plate(240, 68, BLUE),
        "UI/Menus/buttonGreen.png": plate(240, 68, GREEN),
        "UI/Menus/buttonRed.png": plate(240, 68, RED),
        "UI/Menus/buttonFacebook.png": plate(400, 64, FACEBOOK),
        "UI/Menus/buttonClose.png": close_button(),
        "UI/Menus/switchOn.png": switch(True),
        "UI/Menus/switchOff.png": switch(False),
        "UI/Menus/tabOn.png": paint.rounded(104, 48, GOLD, radius=12, outline=WHITE, width=2),
        "UI/Menus/tabOff.png": paint.rounded(104, 48, (80, 86, 104, 255), radius=12,
                                             outline=WHITE, width=2),
        "UI/Menus/tick.png": tick(),
        "UI/Menus/avatarFrame.png": paint.circle(160, fill=(60, 66, 84, 255), ring=GOLD, width=6),
        "UI/Menus/progressBar.png": paint.rounded(300, 24, GOLD, radius=12),
        "UI/Menus/coin.png": paint.circle(40, fill=GOLD, ring=(200, 150, 30, 255), width=4),
        "UI/Menus/LevelUp/rays.png": rays(480),
        "UI/Menus/LevelUp/star.png": star(260, GOLD),
        "UI/Menus/LevelUp/spark.png": star(32, WHITE),
        "UI/Menus/DailyBonus/dayLocked.png": day_locked(),
        "UI/CommonUI/flag/default.png": default_flag(),
    }
    for n, coins in enumerate([200, 350, 550, 800, 1100], start=1):
        pictures["UI/Menus/DailyBonus/day%d.png" % n] = day_button(n, coins)
    for n in range(1, 19):
        pictures["UI/CommonUI/Avatar/guestAvatar%d.png" % n] = avatar(n)
    for code, colours in FLAGS.items():
        pictures["UI/CommonUI/flag/%s.png" % code] = flag(colours, code)
    for i, (title, lines) in enumerate(TUTORIAL_PAGES, start=1):
        pictures["UI/Menus/Tutorial/page%d.png" % i] = tutorial_page(title, lines)
    for i, colour in enumerate(BACKGROUND_COLOURS):
        pictures["UI/Theme/Backgrounds/thumbnail/%d.png" % i] = thumbnail(colour, i)
    for rel, img in pictures.items():
        paint.save(img, root, rel)
    return len(pictures)
