"""Pictures of the main menu (carousel cards, profile panel, footer) and of the variant and
wager popup."""

from PIL import ImageDraw

import paint

MENU = "UI/MainMenu/"
MODE = "UI/GameMode/"

# Variant colours shared by the carousel cards and the title pictures.
VARIANTS = [
    ("classic", "Classic", (36, 110, 60)),
    ("straight", "Straight", (40, 80, 150)),
    ("oklahoma", "Oklahoma", (150, 70, 30)),
    ("hollywood", "Hollywood", (120, 40, 120)),
]


def _gradient(w, h, top, bottom):
    img = paint.blank(w, h)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        d.line((0, y, w, y), fill=colour)
    return img


def _flare(d):
    """Soft rays around the middle: the glow behind the card that has focus."""
    img = paint.blank(d, d)
    draw = ImageDraw.Draw(img)
    c = d / 2
    for k in range(12):
        start = k * 30
        draw.pieslice((0, 0, d - 1, d - 1), start, start + 12, fill=(255, 230, 140, 90))
    draw.ellipse((c - d * 0.3, c - d * 0.3, c + d * 0.3, c + d * 0.3), fill=(255, 240, 180, 110))
    return img


def _spinner(d):
    img = paint.blank(d, d)
    draw = ImageDraw.Draw(img)
    for k in range(8):
        alpha = 60 + k * 24
        draw.pieslice((4, 4, d - 5, d - 5), k * 45, k * 45 + 30, fill=(255, 255, 255, alpha))
    draw.ellipse((d * 0.3, d * 0.3, d * 0.7, d * 0.7), fill=(0, 0, 0, 0))
    return img


def _coin(d):
    img = paint.circle(d, fill=(240, 190, 40, 255), ring=(180, 120, 20, 255), width=4)
    return paint.centred_text(img, "$", int(d * 0.6), (150, 90, 10, 255))


def generate(root):
    n = 0

    def save(img, rel):
        nonlocal n
        paint.save(img, root, rel)
        n += 1

    # Background, logo and the flare of the focused card.
    save(_gradient(320, 568, (20, 70, 45), (8, 30, 22)), MENU + "background.png")
    logo = paint.label(420, 120, "GIN RUMMY", (120, 20, 30, 255), outline=(255, 215, 90, 255))
    save(logo, MENU + "logo.png")
    save(_flare(360), MENU + "flare.png")
    save(_spinner(96), MENU + "spinner.png")

    # Carousel cards: one frame per variant with its name, plus the other cards.
    for key, name, colour in VARIANTS:
        card = paint.rounded(320, 370, colour + (255,), radius=28, outline=(255, 215, 90, 255),
                             width=5)
        paint.centred_text(card, name, 54, box=(20, 20, 300, 100))
        for i, suit in enumerate(("Spades", "Hearts", "Diamonds")):
            face = paint.card_face(90, 126, 1 + (i * 4 + len(name)) % 13, suit)
            card.alpha_composite(face, (38 + i * 85, 122 + (i % 2) * 12))
        save(card, MENU + key + "Card.png")
        title = paint.label(360, 90, name.upper(), colour + (255,), outline=(255, 255, 255, 255))
        save(title, MENU + key + "ModeTitle.png")
    for key, text, colour in (("facebook", "Facebook", (59, 89, 152)),
                              ("video", "Free Coins", (200, 120, 20)),
                              ("resume", "Resume", (70, 70, 80))):
        card = paint.rounded(320, 370, colour + (255,), radius=28, outline=(255, 255, 255, 255),
                             width=5)
        paint.centred_text(card, text, 50, box=(20, 30, 300, 130))
        save(card, MENU + key + "Card.png")

    # Card buttons.
    save(paint.label(240, 64, "", (30, 150, 60, 255), outline=(255, 255, 255, 255)),
         MENU + "buttonOnline.png")
    save(paint.label(240, 64, "", (30, 100, 190, 255), outline=(255, 255, 255, 255)),
         MENU + "buttonOffline.png")
    save(paint.label(240, 64, "", (200, 120, 20, 255), outline=(255, 255, 255, 255)),
         MENU + "buttonCustom.png")
    save(paint.circle(96, fill=(25, 60, 40, 255), ring=(255, 215, 90, 255), width=5),
         MENU + "buttonFooter.png")

    # Profile panel.
    save(paint.circle(110, fill=(40, 40, 40, 255), ring=(255, 215, 90, 255), width=6),
         MENU + "avatarFrame.png")
    save(paint.rounded(220, 24, (90, 200, 90, 255), radius=10), MENU + "levelBar.png")
    save(paint.rounded(600, 130, (0, 0, 0, 140), radius=24), MENU + "profilePanel.png")
    save(_coin(44), MENU + "coin.png")

    # Variant and wager popup.
    save(paint.rounded(560, 760, (24, 48, 36, 245), radius=30, outline=(255, 215, 90, 255),
                       width=6), MODE + "popup.png")
    save(paint.label(72, 72, "-", (160, 40, 40, 255), outline=(255, 255, 255, 255)),
         MODE + "buttonMinus.png")
    save(paint.label(72, 72, "+", (40, 140, 60, 255), outline=(255, 255, 255, 255)),
         MODE + "buttonPlus.png")
    save(paint.label(64, 64, "X", (120, 30, 30, 255), outline=(255, 255, 255, 255)),
         MODE + "buttonClose.png")
    save(paint.rounded(150, 56, (60, 60, 60, 255), radius=14, outline=(200, 200, 200, 255)),
         MODE + "switchOff.png")
    save(paint.rounded(150, 56, (220, 160, 30, 255), radius=14, outline=(255, 255, 255, 255)),
         MODE + "switchOn.png")
    save(paint.rounded(220, 64, (250, 250, 240, 255), radius=10, outline=(120, 120, 120, 255)),
         MODE + "betField.png")
    return n
