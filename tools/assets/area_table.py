"""The card table's pictures: card faces per face theme, card backs, overlays and rings,
praise pictures, table backgrounds, the turn countdown, and the pictures of the opponent's
seat, the score pad and the in-game menu."""

from PIL import ImageDraw

import paint

# Theme ranges the settings screen cycles through.
CARD_FACE_THEMES = range(0, 3)
CARD_BACK_THEMES = range(0, 6)
BACKGROUND_THEMES = range(0, 9)

# Natural size of a card picture; the table sizes card widgets in a hand from its aspect
# ratio, and a narrower card keeps the ends of a hand's fan on a narrow screen.
CARD_W, CARD_H = 140, 210

SUIT_FOLDERS = [("Diamonds", "d"), ("Clubs", "c"), ("Hearts", "h"), ("Spades", "s")]

# Each face theme frames its cards in its own colour, so a theme change shows at a glance.
FACE_THEME_FRAMES = [(70, 90, 160), (150, 60, 60), (40, 120, 70)]
BACK_COLOURS = [(170, 30, 40), (30, 60, 150), (30, 120, 60), (110, 40, 130), (200, 120, 20),
                (40, 40, 40)]
BACKGROUND_COLOURS = [(20, 100, 50), (25, 70, 120), (110, 30, 35), (60, 40, 90), (90, 70, 30),
                      (30, 30, 30), (20, 110, 110), (120, 60, 20), (70, 70, 80)]
HIGHLIGHTS = {"Blue": (40, 110, 230), "Green": (40, 180, 70), "Yellow": (235, 200, 30),
              "Red": (220, 40, 40)}

PRAISES = ["amazing", "awesome", "cool", "excellent", "fantastic", "great", "impressive",
           "legendary", "nice", "perfect", "phenomenal", "remarkable", "spectacular", "striking",
           "stunning", "superb", "wondeful", "woow"]

# Buttons of the score pad, the in-game menu and the seat: file name -> (size, caption, colour).
BUTTON_BLUE = (50, 90, 170, 255)
BUTTON_GREEN = (40, 140, 70, 255)
BUTTON_RED = (170, 50, 50, 255)
BUTTON_GREY = (90, 90, 100, 255)
BUTTONS = {
    "UI/ScorePad/btnClose.png": ((48, 48), "X", BUTTON_RED),
    "UI/ScorePad/btnBack.png": ((96, 44), "Back", BUTTON_GREY),
    "UI/ScorePad/btnShare.png": ((110, 52), "Share", BUTTON_BLUE),
    "UI/ScorePad/btnNewGame.png": ((110, 52), "New Game", BUTTON_GREEN),
    "UI/ScorePad/btnPlayAgain.png": ((110, 52), "Play Again", BUTTON_GREEN),
    "UI/ScorePad/btnMainMenu.png": ((110, 52), "Main Menu", BUTTON_BLUE),
    "UI/ScorePad/btnDetailGame.png": ((110, 48), "Details", BUTTON_GREY),
    "UI/MenuPopup/btnMainMenu.png": ((300, 64), "Main Menu", BUTTON_BLUE),
    "UI/MenuPopup/btnNewGame.png": ((300, 64), "New Game", BUTTON_BLUE),
    "UI/MenuPopup/btnSettings.png": ((300, 64), "Settings", BUTTON_BLUE),
    "UI/MenuPopup/btnStatistics.png": ((300, 64), "Statistics", BUTTON_BLUE),
    "UI/MenuPopup/btnHelp.png": ((300, 64), "Help", BUTTON_BLUE),
    "UI/MenuPopup/btnLeaveTable.png": ((300, 64), "Leave Table", BUTTON_RED),
    "UI/MenuPopup/btnRate.png": ((300, 64), "Rate", BUTTON_GREEN),
    "UI/Seat/btnClose.png": ((40, 40), "X", BUTTON_RED),
}


def card_faces(root):
    count = 0
    for theme in CARD_FACE_THEMES:
        frame = FACE_THEME_FRAMES[theme] + (255,)
        for folder, letter in SUIT_FOLDERS:
            for rank in range(1, 14):
                img = paint.card_face(CARD_W, CARD_H, rank, folder)
                # The theme's frame inside the card's own border.
                ImageDraw.Draw(img).rounded_rectangle(
                    (5, 5, CARD_W - 6, CARD_H - 6), CARD_W // 12, outline=frame, width=3)
                paint.save(img, root, f"UI/Theme/Cards/{theme}/{folder}/{rank}{letter}.png")
                count += 1
        count += card_overlays(root, f"UI/Theme/Cards/{theme}/", ["Blue", "Green", "Yellow"])
    return count


def card_overlays(root, folder, colours):
    """The grey disabled overlay and the coloured highlight overlays of one folder."""
    paint.save(paint.rounded(CARD_W, CARD_H, (60, 60, 60, 130), radius=CARD_W // 10), root,
               folder + "OverlayCard.png")
    for name in colours:
        ring = HIGHLIGHTS[name] + (255,)
        img = paint.rounded(CARD_W, CARD_H, HIGHLIGHTS[name] + (60,), radius=CARD_W // 10,
                            outline=ring, width=6)
        paint.save(img, root, folder + f"OverlayCard{name}.png")
    return 1 + len(colours)


def card_backs(root):
    for theme in CARD_BACK_THEMES:
        # Only the colour and the lattice: a digit on the deck reads as a count of cards.
        img = paint.card_back(CARD_W, CARD_H, BACK_COLOURS[theme])
        paint.save(img, root, f"UI/Theme/CardBacks/{theme}.png")
    return len(CARD_BACK_THEMES)


def shared_card_pictures(root):
    count = 0
    paint.save(paint.blank(CARD_W, CARD_H), root, "UI/Theme/OverlayCardNone.png")
    count += 1
    # The older card sprite's overlays lie directly in the theme folder.
    count += card_overlays(root, "UI/Theme/", ["Red", "Green", "Blue"])
    for name in ["Blue", "Green", "Yellow"]:
        paint.save(paint.circle(64, ring=HIGHLIGHTS[name] + (255,), width=6), root,
                   f"UI/Theme/circle{name}.png")
        count += 1
    shadow = paint.rounded(CARD_W, CARD_H, (0, 0, 0, 90), radius=CARD_W // 10)
    paint.save(shadow, root, "UI/Theme/CardShadow.png")
    return count + 1


# Captions where the file name is not the word shown.
PRAISE_CAPTIONS = {"wondeful": "WONDERFUL!", "woow": "WOW!"}


def praise_pictures(root):
    for word in PRAISES:
        caption = PRAISE_CAPTIONS.get(word, word.upper() + "!")
        img = paint.label(320, 96, caption, (250, 190, 40, 255), (90, 30, 10, 255),
                          outline=(255, 255, 255, 255))
        paint.save(img, root, f"UI/ShowHand/{word}Text.png")
    return len(PRAISES)


def backgrounds(root):
    for theme in BACKGROUND_THEMES:
        colour = BACKGROUND_COLOURS[theme]
        img = paint.blank(640, 1136, colour + (255,))
        d = ImageDraw.Draw(img)
        light = tuple(min(255, c + 18) for c in colour) + (255,)
        for y in range(0, 1136, 48):
            d.line((0, y, 640, y), fill=light, width=2)
        paint.save(img, root, f"UI/Theme/Backgrounds/{theme}.png")
    return len(BACKGROUND_THEMES)


def table_pieces(root):
    count = 0
    # Dark under the yellow pointer.
    paint.save(paint.circle(120, fill=(30, 50, 110, 255), ring=(255, 255, 255, 255), width=6),
               root, "UI/GamePlay/GinRummy/progressCircleContent.png")
    count += 1
    paint.save(paint.rounded(400, 500, (40, 50, 80, 240), outline=(230, 230, 230, 255),
                             width=4), root, "bg_popup.png")
    count += 1
    return count


def panels(root):
    """Backdrops of the seat, the score pad and the in-game menu."""
    pictures = {
        "UI/Seat/SeatBG.png": paint.rounded(300, 200, (20, 30, 40, 120)),
        "UI/ScorePad/ScorePadBG.png": paint.rounded(490, 610, (245, 240, 220, 255),
                                                    outline=(120, 90, 50, 255), width=6),
        "UI/ScorePad/ScoreCell.png": paint.rounded(460, 50, (255, 252, 240, 255),
                                                   outline=(200, 190, 170, 255), width=2),
        "UI/ScorePad/HeaderBG.png": paint.rounded(460, 48, (120, 90, 50, 255)),
        "UI/MenuPopup/MenuBG.png": paint.rounded(340, 640, (30, 40, 70, 240),
                                                 outline=(220, 220, 230, 255), width=4),
        "UI/MenuPopup/SwitchOff.png": paint.label(120, 52, "OFF", (120, 120, 120, 255)),
        "UI/MenuPopup/SwitchOn.png": paint.label(120, 52, "ON", (40, 160, 70, 255)),
    }
    for rel, img in pictures.items():
        paint.save(img, root, rel)
    for rel, ((w, h), caption, colour) in BUTTONS.items():
        paint.save(paint.label(w, h, caption, colour, outline=(255, 255, 255, 255)), root, rel)
    return len(pictures) + len(BUTTONS)


def generate(root):
    return (card_faces(root) + card_backs(root) + shared_card_pictures(root) +
            praise_pictures(root) + backgrounds(root) + table_pieces(root) + panels(root))
