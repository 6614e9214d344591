/*
 * Works out where cards and meld columns stand from counts and sizes alone. The functions keep no
 * state and touch no nodes, so placing the cards is left to the caller. Angles are degrees on the
 * way in and out, and become radians only for sine and cosine.
 */
#include "table/HandGeometry.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

double radians(double degrees) { return degrees * kRadiansPerDegree; }

}  // namespace

FanSlot fanSlot(int index, int count, float panelWidth, float panelHeight, float centreX,
                float centreY, bool opponent) {
  const float start = opponent ? kOpponentFanStartDegrees : kPlayerFanStartDegrees;
  // count + 1 is at least 1 for any count the caller holds, so the share never divides by 0.
  const int gaps = count < 0 ? 1 : count + 1;
  FanSlot slot;
  // A player's lone card gets half the span: 334.2857 + 51.42857 / 2 is 360, the top of the
  // circle.
  slot.angle = start + (kFanSpanDegrees / static_cast<float>(gaps)) * static_cast<float>(index + 1);
  const double a = radians(slot.angle);
  const float radius = panelWidth;
  slot.x = centreX + radius * static_cast<float>(std::sin(a));
  slot.y = centreY + kFanRaiseShare * panelHeight + radius * static_cast<float>(std::cos(a) - 1.0);
  // At 180 degrees cos(a) - 1 is -2, so this brings the opponent's middle card back to the raised
  // centre.
  if (opponent) slot.y += 2.0f * radius;
  return slot;
}

FlatRow flatRow(int count, float cardWidth, float areaX, float areaWidth) {
  FlatRow row;
  if (count <= 0) {
    row.startX = areaX;
    row.step = areaWidth;
    return row;
  }
  const float step = kRowStepShare * cardWidth;
  if (count == 1) {
    // A lone card has no neighbours to share the area with: it stands in the middle.
    row.startX = areaX + areaWidth / 2;
    row.step = step;
    return row;
  }
  const float gaps = static_cast<float>(count - 1);
  const float centred = areaX + (areaWidth - step * gaps) / 2;
  if (areaWidth - cardWidth * gaps >= cardWidth / 2) {
    row.startX = centred;
    row.step = step;
    return row;
  }
  // Five cards 100 wide in an area of 300 get (300 - 100) / 4 = 50, below the usual 70. Centres
  // then run from 50 to 250, and the last card ends at 300.
  const float squeezed = (areaWidth - cardWidth) / gaps;
  if (squeezed > step) {
    row.startX = centred;
    row.step = step;
  } else {
    row.startX = areaX + cardWidth / 2;
    row.step = squeezed;
  }
  return row;
}

MeldColumns meldColumns(int meldCount, float panelWidth, float cardWidth, bool landscape) {
  MeldColumns columns;
  if (meldCount <= 0) {
    columns.width = panelWidth;
    return columns;
  }
  const bool three = meldCount == 3;
  if (meldCount == 1) {
    columns.gap = 0;
  } else if (three) {
    columns.gap = landscape ? kLandscapeThreeMeldGapCut * kColumnGapShare * panelWidth : 0;
  } else {
    columns.gap = kColumnGapShare * panelWidth;
  }
  const float count = static_cast<float>(meldCount);
  // Each column has a gap on both sides: two melds on 1000 give (1000 - 4 * 20) / 2 = 460.
  columns.width = (panelWidth - 2 * count * columns.gap) / count;
  if (three && !landscape) {
    columns.width += kPortraitThreeMeldWiden * cardWidth;
    columns.shiftPerColumn = kPortraitThreeMeldWiden * cardWidth;
  }
  return columns;
}

// At 0 degrees the lift is straight up; a card 100 high moves by 20.
LiftOffset liftOffset(float rotationDegrees, float cardHeight) {
  const double a = radians(rotationDegrees);
  const float r = kLiftShare * cardHeight;
  return {r * static_cast<float>(std::sin(a)), r * static_cast<float>(std::cos(a))};
}
