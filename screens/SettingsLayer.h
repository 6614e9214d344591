#pragma once

#include "ui/BaseLayer.h"

// The settings screen: sound, computer level, sorting, themes and the profile name.
class SettingsLayer : public BaseLayer {
 public:
  // A new auto-released screen for the caller to add.
  static SettingsLayer* newInstance();
};
