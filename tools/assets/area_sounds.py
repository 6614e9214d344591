"""Sounds: a short silent WAV for every sound the game plays, so that each one is found.

The real sounds are assets outside the code; these stand-ins keep the audio calls honest (a
missing file is logged on every play) until they come.
"""

import os
import wave

# Every sound file the game's code plays, under res/Sounds/.
SOUNDS = [
    "bubble1", "bubble2", "buttonClick", "canGin", "canKnock", "cardDeal", "cardDealForDiscard",
    "cardDrop", "cardLayoff", "cardRemain", "cardSlide", "cardSlideOpponent", "cardSlideplayer",
    "cardsArrange", "gameCompleted", "goGin", "meldMade", "passTurn", "pointCollect",
]
RATE = 8000
SECONDS = 0.05


def generate(root):
    folder = os.path.join(root, "Sounds")
    os.makedirs(folder, exist_ok=True)
    for name in SOUNDS:
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(RATE)
            out.writeframes(bytes([128]) * int(RATE * SECONDS))  # 8-bit silence is 128
    return len(SOUNDS)
