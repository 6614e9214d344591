#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng {
namespace ui {

// A two-state box. A tap runs, in order: the ENDED touch event, the click callback, the
// toggle, then the event callback (SELECTED or UNSELECTED); so a click handler sees the
// state from before the tap. setSelected fires nothing.
class CheckBox : public Widget {
 public:
  enum EventType { SELECTED = 0, UNSELECTED = 1 };

  static CheckBox* create();
  static CheckBox* create(const std::string& background, const std::string& cross);
  bool init() override;
  bool init(const std::string& background, const std::string& cross);

  bool isSelected() const { return _selected; }
  void setSelected(bool selected) { _selected = selected; }

  // Missing files are logged and leave that image out.
  void loadTextureBackGround(const std::string& file);
  void loadTextureFrontCross(const std::string& file);
  const std::string& getBackGroundFile() const { return _backgroundFile; }
  const std::string& getCrossFile() const { return _crossFile; }

  std::string getDescriptionKind() const override { return "CheckBox"; }
  void describe(std::string& out) const override;

 protected:
  void releaseUpEvent() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

 private:
  bool _selected = false;
  std::string _backgroundFile;
  std::string _crossFile;
};

}  // namespace ui
}  // namespace eng
