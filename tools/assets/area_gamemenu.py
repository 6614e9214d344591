"""Pictures of the older in-game menu that is built in code: its buttons, its close button and
the three states of its game-speed toggle. Its popup picture, bg_popup.png, comes with the
table's pictures."""

import paint

BLUE = (50, 90, 170, 255)
RED = (170, 50, 50, 255)
SPEED = (60, 120, 90, 255)
WHITE = (255, 255, 255, 255)

PICTURES = {
    "UI/GameMenu/btnMainMenu.png": ((260, 56), "Main Menu", BLUE),
    "UI/GameMenu/btnNewGame.png": ((260, 56), "New Game", BLUE),
    "UI/GameMenu/btnStatistics.png": ((260, 56), "Statistics", BLUE),
    "UI/GameMenu/btnHelp.png": ((260, 56), "Help", BLUE),
    "UI/GameMenu/btnClose.png": ((56, 56), "X", RED),
    # The toggle's states in their order: the stored speed 0 (or none), 1 and 2.
    "UI/GameMenu/speed0.png": ((220, 52), "Slow", SPEED),
    "UI/GameMenu/speed1.png": ((220, 52), "Normal", SPEED),
    "UI/GameMenu/speed2.png": ((220, 52), "Fast", SPEED),
}


def generate(root):
    for rel, ((w, h), caption, colour) in PICTURES.items():
        paint.save(paint.label(w, h, caption, colour, outline=WHITE), root, rel)
    return len(PICTURES)
