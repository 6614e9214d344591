"""Pictures of the matchmaking popup: its panel, the two player cards, the countdown disc, the
statistics button of a card and the neutral flag shown while no opponent is found.

The backdrop, buttons, avatar frame, coin and spinner come from the menus' areas."""

from PIL import ImageDraw

import paint

DARK = (34, 40, 58, 255)
CARD = (48, 58, 84, 255)
GOLD = (255, 214, 90, 255)
BLUE = (46, 110, 200, 255)
WHITE = (255, 255, 255, 255)


def popup():
    img = paint.rounded(580, 820, DARK, radius=36, outline=GOLD, width=4)
    d = ImageDraw.Draw(img)
    # A band behind the title and the request's figures.
    d.rounded_rectangle((24, 20, 555, 190), 24, fill=(44, 52, 76, 255))
    return img


def profile_card():
    return paint.rounded(220, 320, CARD, radius=24, outline=(255, 255, 255, 160), width=3)


def countdown():
    return paint.circle(110, fill=BLUE, ring=GOLD, width=6)


def stats_button():
    img = paint.circle(48, fill=BLUE, ring=WHITE, width=3)
    d = ImageDraw.Draw(img)
    # Three rising bars.
    for i, h in enumerate((10, 16, 22)):
        x = 13 + i * 8
        d.rectangle((x, 35 - h, x + 5, 35), fill=WHITE)
    return img


def neutral_flag():
    img = paint.blank(60, 40)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 59, 39), fill=(150, 156, 170, 255), outline=(90, 96, 110, 255), width=2)
    d.ellipse((22, 12, 37, 27), outline=WHITE, width=3)
    return img


def generate(root):
    pictures = {
        "UI/JoinTable/popup.png": popup(),
        "UI/JoinTable/profileCard.png": profile_card(),
        "UI/JoinTable/countdown.png": countdown(),
        "UI/JoinTable/buttonStats.png": stats_button(),
        "UI/CommonUI/flag/flag.png": neutral_flag(),
    }
    for rel, img in pictures.items():
        paint.save(img, root, rel)
    return len(pictures)
