#pragma once

// The geometry of the hands on the table as plain numbers: the fan of a hand along its card
// panel, the flat row of a reveal, the columns of the melds and the lift of a selected card.
// Angles are degrees, clockwise (the engine's sense of rotation).

// A card's slot on the fan: its centre and its angle on the circle.
struct FanSlot {
  float x = 0;
  float y = 0;
  float angle = 0;
};

// The fan spans a seventh of the circle, split evenly between the cards.
constexpr float kFanSpanDegrees = 51.42857f;
// Where the fan's first gap starts: centred on 0 degrees (player) or 180 (opponent).
constexpr float kPlayerFanStartDegrees = 334.2857f;
constexpr float kOpponentFanStartDegrees = 154.2857f;
// The circle's top (player) or bottom (opponent) sits this share of the panel's height above
// the panel's centre.
constexpr float kFanRaiseShare = 0.125f;

// Slot `index` of `count` cards on a circle of radius panelWidth whose top (player) or bottom
// (opponent, the circle raised by twice its radius) touches (centreX, centreY + 0.125
// panelHeight). An opponent's card is turned a further 180 degrees by its caller.
FanSlot fanSlot(int index, int count, float panelWidth, float panelHeight, float centreX,
                float centreY, bool opponent);

// A flat row of cards: the centre of the first card and the step from one card to the next.
struct FlatRow {
  float startX = 0;
  float step = 0;
};

// Cards in a row overlap to this share of their width when the area leaves room.
constexpr float kRowStepShare = 0.7f;

// `count` cards of width cardWidth in the area from areaX, areaWidth wide: a centred row with a
// step of 0.7 card widths when it fits, else the cards overlap so the row fills the area
// exactly. One card stands in the middle of the area; no card gives the area's own start.
FlatRow flatRow(int count, float cardWidth, float areaX, float areaWidth);

// The columns the melds of a reveal stand in, across a panel of width panelWidth.
struct MeldColumns {
  // Space on each side of a column.
  float gap = 0;
  // Width of one column.
  float width = 0;
  // How far column m moves left: m times this (three melds in portrait overlap a little).
  float shiftPerColumn = 0;
};

// Gap share of the panel between columns, and its cut in landscape with three melds.
constexpr float kColumnGapShare = 0.02f;
constexpr float kLandscapeThreeMeldGapCut = 0.4f;
// Three melds in portrait: each column is this many card widths wider, shifted back as much.
constexpr float kPortraitThreeMeldWiden = 0.35f;

// Columns for meldCount melds; no meld gives one column as wide as the panel.
MeldColumns meldColumns(int meldCount, float panelWidth, float cardWidth, bool landscape);

// A selected card stands out along its own direction by this share of its height.
constexpr float kLiftShare = 0.2f;

// The offset that lifts a card of the given height turned by rotation degrees.
struct LiftOffset {
  float dx = 0;
  float dy = 0;
};
LiftOffset liftOffset(float rotationDegrees, float cardHeight);
