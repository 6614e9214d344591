#pragma once

#include "ui/BaseLayer.h"

// The tutorial pages.
class IntroLayer : public BaseLayer {
 public:
  // A new auto-released screen for the caller to add.
  static IntroLayer* newInstance();
};
