#pragma once

// The sound files the game plays. The effects are file names in the sound folder
// (kSoundFolder), played through AppGlobal::playEffect; the music is a path found through the
// resource folder. Every file named here is an asset under res/; kEffects lists them all, so
// that a check can find each one.
namespace SoundName {

// Every button and check box.
constexpr const char* kButtonClick = "buttonClick.wav";
// The deal: a card flies to a hand, the first card lands face up on the pile.
constexpr const char* kCardDeal = "cardDeal.wav";
constexpr const char* kCardDealForDiscard = "cardDealForDiscard.wav";
// A hand's cards: re-arranged, a card dropped on the pile, a drawn card into a hand, a card
// sliding into the reveal, a card laid off onto a meld, a drawn card completing a meld.
constexpr const char* kCardsArrange = "cardsArrange.wav";
constexpr const char* kCardDrop = "cardDrop.wav";
constexpr const char* kCardSlidePlayer = "cardSlideplayer.wav";
constexpr const char* kCardSlideOpponent = "cardSlideOpponent.wav";
constexpr const char* kCardSlide = "cardSlide.wav";
constexpr const char* kCardLayoff = "cardLayoff.wav";
constexpr const char* kMeldMade = "meldMade.wav";
// The turn: the hand may knock or go gin; few cards left in the stock.
constexpr const char* kCanKnock = "canKnock.wav";
constexpr const char* kCanGin = "canGin.wav";
constexpr const char* kCardRemain = "cardRemain.wav";
// The flying messages: knock, gin and big gin, pass.
constexpr const char* kKnock = "knock.mp3";
constexpr const char* kGoGin = "goGin.wav";
constexpr const char* kPassTurn = "passTurn.wav";
// The reveal: the deadwood balls fly out and merge, the points arrive, the hand is over.
constexpr const char* kBubble1 = "bubble1.wav";
constexpr const char* kBubble2 = "bubble2.wav";
constexpr const char* kPointCollect = "pointCollect.wav";
constexpr const char* kGameCompleted = "gameCompleted.wav";
// An online match won because the opponent stayed idle.
constexpr const char* kGameWin = "GameWin.mp3";

constexpr const char* kEffects[] = {
    kButtonClick, kCardDeal,  kCardDealForDiscard, kCardsArrange, kCardDrop,     kCardSlidePlayer,
    kCardSlideOpponent, kCardSlide, kCardLayoff, kMeldMade, kCanKnock, kCanGin, kCardRemain, kKnock,
    kGoGin, kPassTurn, kBubble1, kBubble2, kPointCollect, kGameCompleted, kGameWin,
};

// The background music (nothing switches it on).
constexpr const char* kBackgroundMusic = "audio/bgmusic.ogg";

}  // namespace SoundName
