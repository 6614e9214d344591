"""The pictures of the table screen itself and of the end-of-hand reveal: the flying
declaration messages, the table's buttons and bars, the turn arrows, the connection levels,
the point balls, the bonus banners and the match result panels."""

from PIL import ImageDraw

import paint

GINRUMMY = "UI/GamePlay/GinRummy/"
SHOWHAND = "UI/ShowHand/"

BLUE = (50, 90, 170, 255)
GREEN = (40, 140, 70, 255)
RED = (170, 50, 50, 255)
GOLD = (200, 150, 30, 255)
GREY = (90, 90, 100, 255)
WHITE = (255, 255, 255, 255)

# The flying messages of a declaration or a pass: file -> caption, colour.
MESSAGES = {
    "msgKnock.png": ("KNOCK!", BLUE),
    "msgGoGin.png": ("GIN!", GREEN),
    "msgGoBigGin.png": ("BIG GIN!", GOLD),
    "msgPass.png": ("PASS", GREY),
}

# Buttons: file -> (size, caption, colour).
BUTTONS = {
    GINRUMMY + "btnPass.png": ((160, 64), "Pass", GREY),
    GINRUMMY + "btnKnock.png": ((160, 64), "Knock", BLUE),
    GINRUMMY + "btnGoGin.png": ((160, 64), "Gin", GREEN),
    GINRUMMY + "btnDraw.png": ((160, 64), "Draw", RED),
    GINRUMMY + "btnContinue.png": ((220, 72), "Continue", GREEN),
    GINRUMMY + "btnMenu.png": ((90, 30), "Menu", BLUE),
    GINRUMMY + "btnScore.png": ((90, 30), "Score", BLUE),
    GINRUMMY + "btnSortBySuite.png": ((90, 30), "Suit", GREY),
    GINRUMMY + "btnSortByRange.png": ((90, 30), "Rank", GREY),
    GINRUMMY + "btnCloseNotify.png": ((22, 22), "X", RED),
    SHOWHAND + "btnContinue.png": ((220, 72), "Continue", GREEN),
    SHOWHAND + "btnClose.png": ((64, 64), "X", RED),
    SHOWHAND + "btnCloseMsgWin.png": ((64, 64), "X", RED),
    SHOWHAND + "btnBackToTable.png": ((220, 64), "Play Again", GREEN),
    SHOWHAND + "btnLeaveTable.png": ((220, 64), "Leave", RED),
    SHOWHAND + "btnLeaveTableNow.png": ((220, 64), "Leave Now", RED),
}

def messages(root):
    for name, (caption, colour) in MESSAGES.items():
        img = paint.label(360, 120, caption, colour, outline=WHITE)
        paint.save(img, root, GINRUMMY + name)
    return len(MESSAGES)


def buttons(root):
    for rel, ((w, h), caption, colour) in BUTTONS.items():
        paint.save(paint.label(w, h, caption, colour, outline=WHITE), root, rel)
    return len(BUTTONS)


def table_pictures(root):
    pictures = {
        GINRUMMY + "table.png": paint.rounded(600, 700, (30, 110, 60, 255),
                                              outline=(120, 80, 40, 255), width=10),
        # Wider than any screen: its middle shows under the hand.
        GINRUMMY + "bottomBar.png": paint.rounded(1440, 32, (20, 25, 40, 230), radius=10),
        GINRUMMY + "arrowPick.png": arrow(64, (250, 220, 60, 255)),
        GINRUMMY + "arrowDiscard.png": down_arrow(64, (80, 220, 250, 255)),
        GINRUMMY + "panelInfo.png": paint.rounded(200, 80, (0, 0, 0, 120)),
        GINRUMMY + "panelDeadwood.png": paint.rounded(120, 50, (0, 0, 0, 140)),
        GINRUMMY + "panelNotify.png": paint.rounded(640, 24, (20, 30, 60, 235), radius=8),
        GINRUMMY + "panelProfile.png": paint.rounded(160, 84, (0, 0, 0, 140)),
        GINRUMMY + "levelBar.png": paint.rounded(120, 16, (60, 180, 250, 255)),
        GINRUMMY + "infoBubble.png": paint.centred_text(
            paint.rounded(160, 72, (250, 250, 240, 240)), "Your opponent", 20, (40, 40, 40, 255),
            box=(8, 8, 152, 64)),
    }
    for rel, img in pictures.items():
        paint.save(img, root, rel)
    return len(pictures)


def arrow(d, colour):
    """An arrow pointing left: the turn pointer turns it toward whose turn it is."""
    img = paint.blank(d, d)
    ImageDraw.Draw(img).polygon([(4, d // 2), (d // 3, 4), (d // 3, d // 3), (d - 4, d // 3),
                                 (d - 4, 2 * d // 3), (d // 3, 2 * d // 3), (d // 3, d - 4)],
                                fill=colour)
    return img


def down_arrow(d, colour):
    img = paint.blank(d, d)
    ImageDraw.Draw(img).polygon([(d // 2, d - 4), (4, d // 3), (d // 3, d // 3), (d // 3, 4),
                                 (2 * d // 3, 4), (2 * d // 3, d // 3), (d - 4, d // 3)],
                                fill=colour)
    return img


def wifi_levels(root):
    for level in range(1, 5):
        img = paint.blank(48, 48)
        d = ImageDraw.Draw(img)
        for bar in range(4):
            on = bar < level
            colour = (80, 220, 90, 255) if on else (90, 90, 90, 160)
            x = 4 + bar * 11
            d.rectangle((x, 44 - (bar + 1) * 10, x + 8, 44), fill=colour)
        paint.save(img, root, f"UI/CommonUI/wifi{level}.png")
    return 4


def reveal_pictures(root):
    pictures = {
        SHOWHAND + "pointBall.png": paint.circle(90, fill=(255, 255, 255, 255)),
        SHOWHAND + "pointBallBG.png": paint.circle(90, fill=(200, 200, 200, 255),
                                                   ring=WHITE, width=4),
        SHOWHAND + "msgGin.png": paint.label(360, 140, "GIN BONUS", GREEN, outline=WHITE),
        SHOWHAND + "msgBigGin.png": paint.label(360, 140, "BIG GIN BONUS", GOLD, outline=WHITE),
        SHOWHAND + "msgUndercut.png": paint.label(360, 140, "UNDERCUT", RED, outline=WHITE),
        SHOWHAND + "sunLight.png": paint.circle(300, fill=(255, 230, 120, 110)),
        SHOWHAND + "msgYouWin.png": paint.rounded(480, 520, (30, 110, 60, 245), outline=WHITE,
                                                  width=6),
        SHOWHAND + "msgYouLoss.png": paint.rounded(480, 520, (110, 40, 40, 245), outline=WHITE,
                                                   width=6),
        SHOWHAND + "coinReward.png": paint.circle(64, fill=(240, 190, 40, 255), ring=WHITE),
        SHOWHAND + "pointPlate.png": paint.rounded(140, 60, (0, 0, 0, 150)),
        SHOWHAND + "countDown.png": paint.rounded(200, 72, (0, 0, 0, 150)),
        SHOWHAND + "sparkle.png": paint.circle(16, fill=(255, 240, 160, 255)),
    }
    for rel, img in pictures.items():
        paint.save(img, root, rel)
    for text, rel in (("YOU WIN", SHOWHAND + "textYouWin.png"),
                      ("YOU LOSE", SHOWHAND + "textYouLoss.png")):
        paint.save(paint.centred_text(paint.blank(400, 90), text, 64), root, rel)
    return len(pictures) + 2


def generate(root):
    return (messages(root) + buttons(root) + table_pictures(root) + wifi_levels(root) +
            reveal_pictures(root))
