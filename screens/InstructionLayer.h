#pragma once

#include "ui/BaseLayer.h"

// The rules page.
class InstructionLayer : public BaseLayer {
 public:
  // A new auto-released screen for the caller to add.
  static InstructionLayer* newInstance();
};
