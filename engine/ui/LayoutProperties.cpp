// How the layout loader turns an entry's keys into node properties.

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutBuild.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WebView.h"
#include "engine/ui/WidgetCallbackProvider.h"

namespace eng {
namespace ui {

namespace {

using Value = LayoutBuild::Value;

// Lets opacity and colour pass down to children. Applied at creation, before the entry's
// properties, so "cascadeOpacity" and "cascadeColor" can still turn it off.
Node* cascading(Node* node) {
  node->setCascadeOpacityEnabled(true);
  node->setCascadeColorEnabled(true);
  return node;
}

const std::unordered_map<std::string, std::function<Node*()>>& kinds() {
  // Built once, at the first lookup; the stored functions make a new node at each call.
  // "ParticleSystem" is absent because it needs a file from the entry, which these functions do
  // not receive.
  static const std::unordered_map<std::string, std::function<Node*()>> table = {
      {"Node", [] { return cascading(Node::create()); }},
      {"Layer", [] { return cascading(Layer::create()); }},
      {"Sprite", [] { return cascading(Sprite::create()); }},
      {"Widget", [] { return Widget::create(); }},
      {"Panel", [] { return Panel::create(); }},
      {"Button", [] { return Button::create(); }},
      {"CheckBox", [] { return CheckBox::create(); }},
      {"Text", [] { return Text::create(); }},
      {"TextField", [] { return TextField::create(); }},
      {"ImageView", [] { return ImageView::create(); }},
      {"LoadingBar", [] { return LoadingBar::create(); }},
      {"ScrollView", [] { return ScrollView::create(); }},
      {"ListView", [] { return ListView::create(); }},
      {"PageView", [] { return PageView::create(); }},
      {"WebView", [] { return WebView::create(); }},
  };
  return table;
}

// The index of the matched word is cast to TextHAlignment, and in the next list to TextVAlignment,
// so the words must stay in the enums' order: "right" gives 2.
const std::vector<const char*> kHAlign = {"left", "center", "right"};
const std::vector<const char*> kVAlign = {"top", "center", "bottom"};

// A font size from the entry: present, a number and above 0.
bool readFontSize(LayoutBuild& b, const Value& e, const char* key, float& out) {
  float size = 0;
  // A missing or mistyped size returns here, and one of 0 or below returns after a warning; in
  // each case `out` and the text's current size stay unchanged.
  if (!b.readFloat(e, key, size)) return false;
  if (size <= 0) {
    b.warn(std::string("\"") + key + "\" must be above 0; ignored");
    return false;
  }
  out = size;
  return true;
}

// Sets the keys that every node understands. An absent or rejected key leaves the node's value
// alone, which lets an outer entry override just a few properties of a nested layout's root.
void applyNode(LayoutBuild& b, Node* node, const Value& e) {
  std::string name;
  if (b.readString(e, "name", name)) node->setName(name);
  int tag = 0;
  if (b.readInt(e, "tag", tag)) node->setTag(tag);
  Size size;
  if (b.readSize(e, "size", size)) node->setContentSize(size);
  // Shared by several keys without carrying values over: a failed read leaves it unchanged, but
  // its setter is then not called.
  Vec2 v;
  if (b.readVec2(e, "anchor", v)) node->setAnchorPoint(v);
  if (b.readVec2(e, "pos", v)) node->setPosition(v);
  if (b.readScale(e, "scale", v)) node->setScale(v.x, v.y);
  float f = 0;
  if (b.readFloat(e, "rotation", f)) node->setRotation(f);
  if (b.readVec2(e, "skew", v)) {
    node->setSkewX(v.x);
    node->setSkewY(v.y);
  }
  int z = 0;
  if (b.readInt(e, "z", z)) node->setLocalZOrder(z);
  bool flag = true;
  if (b.readBool(e, "visible", flag)) node->setVisible(flag);
  int opacity = 0;
  if (b.readInt(e, "opacity", opacity)) {
    // Out of range is ignored rather than clamped: 300 keeps the node's current opacity. Without
    // the test the cast would wrap it to 44.
    if (opacity < 0 || opacity > 255) {
      b.warn("\"opacity\" should be 0-255; ignored");
    } else {
      node->setOpacity(static_cast<uint8_t>(opacity));
    }
  }
  Color3B color;
  if (b.readColor3(e, "color", color)) node->setColor(color);
  if (b.readBool(e, "cascadeOpacity", flag)) node->setCascadeOpacityEnabled(flag);
  if (b.readBool(e, "cascadeColor", flag)) node->setCascadeColorEnabled(flag);
}

void applySprite(LayoutBuild& b, Sprite* sprite, const Value& e) {
  std::string image;
  // A picture that cannot be loaded is reported but the sprite stays in the tree, so its children
  // and position are kept.
  if (b.readString(e, "image", image) && !sprite->setTexture(image)) {
    b.warn("image \"" + image + "\" not found or not decodable; left empty");
  }
}

void applyText(LayoutBuild& b, Text* text, const Value& e) {
  std::string s;
  if (b.readString(e, "font", s)) text->setFontName(s);
  float f = 0;
  if (readFontSize(b, e, "fontSize", f)) text->setFontSize(f);
  if (b.readFloat(e, "lineSpacing", f)) text->setLineSpacing(f);
  if (b.readString(e, "text", s)) text->setString(s);
  Color4B c;
  if (b.readColor4(e, "textColor", c)) text->setTextColor(c);
  if (const Value* outline = b.readObject(e, "outline")) {
    // Defaults for keys the object leaves out: an empty "outline" object still turns on a black
    // outline of size 1.
    Color4B oc = Color4B::BLACK;
    int size = 1;
    b.readColor4(*outline, "color", oc);
    b.readInt(*outline, "size", size);
    text->enableOutline(oc, size);
  }
  if (const Value* shadow = b.readObject(e, "shadow")) {
    Color4B sc = Color4B::BLACK;
    // Read as a Vec2 because readSize refuses negative numbers, and a shadow may fall to the left
    // or downwards; it becomes a Size for the call. An empty "shadow" object gives black, (2, -2)
    // and no blur.
    Vec2 offset(2, -2);
    int blur = 0;
    b.readColor4(*shadow, "color", sc);
    b.readVec2(*shadow, "offset", offset);
    b.readInt(*shadow, "blur", blur);
    text->enableShadow(sc, Size(offset.x, offset.y), blur);
  }
  int choice = 0;
  if (b.readChoice(e, "hAlign", kHAlign, choice)) {
    text->setTextHorizontalAlignment(static_cast<TextHAlignment>(choice));
  }
  if (b.readChoice(e, "vAlign", kVAlign, choice)) {
    text->setTextVerticalAlignment(static_cast<TextVAlignment>(choice));
  }
  Size area;
  // Must be set before applyWidget decides on auto-sizing, which looks at whether the text has an
  // area.
  if (b.readSize(e, "areaSize", area)) text->setTextAreaSize(area);
}

void applyTextField(LayoutBuild& b, TextField* field, const Value& e) {
  std::string s;
  if (b.readString(e, "font", s)) field->setFontName(s);
  float f = 0;
  if (readFontSize(b, e, "fontSize", f)) field->setFontSize(f);
  if (b.readString(e, "placeholder", s)) field->setPlaceHolder(s);
  Color4B c;
  if (b.readColor4(e, "textColor", c)) field->setTextColor(c);
  int length = 0;
  if (b.readInt(e, "maxLength", length)) field->setMaxLength(length);
  bool flag = false;
  if (b.readBool(e, "password", flag)) field->setPasswordEnabled(flag);
  // Set last, so the field already has its length limit and password mode when it receives the
  // text.
  if (b.readString(e, "text", s)) field->setString(s);
}

void applyButton(LayoutBuild& b, Button* button, const Value& e) {
  std::string s;
  // The three pictures are independent: an entry with just "normal" makes no call for the other
  // two.
  if (b.readString(e, "normal", s)) button->loadTextureNormal(s);
  if (b.readString(e, "pressed", s)) button->loadTexturePressed(s);
  if (b.readString(e, "disabled", s)) button->loadTextureDisabled(s);
  if (b.readString(e, "title", s)) button->setTitleText(s);
  float f = 0;
  if (readFontSize(b, e, "titleFontSize", f)) button->setTitleFontSize(f);
  Color3B c;
  if (b.readColor3(e, "titleColor", c)) button->setTitleColor(c);
}

void applyCheckBox(LayoutBuild& b, CheckBox* box, const Value& e) {
  std::string s;
  if (b.readString(e, "normal", s)) box->loadTextureBackGround(s);
  if (b.readString(e, "selectedImage", s)) box->loadTextureFrontCross(s);
  bool selected = false;
  // Comes after both pictures are loaded, so the state is set on a box that already has its
  // images.
  if (b.readBool(e, "selected", selected)) box->setSelected(selected);
}

void applyLoadingBar(LayoutBuild& b, LoadingBar* bar, const Value& e) {
  std::string s;
  if (b.readString(e, "image", s)) bar->loadTexture(s);
  float f = 0;
  if (b.readFloat(e, "percent", f)) bar->setPercent(f);
  int choice = 0;
  if (b.readChoice(e, "direction", {"left", "right"}, choice)) {
    // "left" is cast as 0 and "right" as 1, so the list must follow the order of
    // LoadingBar::Direction.
    bar->setDirection(static_cast<LoadingBar::Direction>(choice));
  }
}

void applyPanel(LayoutBuild& b, Panel* panel, const Value& e) {
  bool flag = false;
  if (b.readBool(e, "clip", flag)) panel->setClippingEnabled(flag);
  Color3B c;
  if (b.readColor3(e, "bgColor", c)) {
    // Giving a colour also switches the background to a solid fill, so the file needs no separate
    // key for the type.
    panel->setBackGroundColorType(Panel::BackGroundColorType::SOLID);
    panel->setBackGroundColor(c);
  }
  int opacity = 0;
  if (b.readInt(e, "bgOpacity", opacity)) {
    // Clamped, unlike the node's "opacity": 300 becomes 255 and -5 becomes 0, with no warning.
    panel->setBackGroundColorOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
  }
  std::string s;
  if (b.readString(e, "bgImage", s)) panel->setBackGroundImage(s);
}

void applyScrollView(LayoutBuild& b, ScrollView* view, const Value& e) {
  auto* listView = dynamic_cast<ListView*>(view);
  int choice = 0;
  if (listView) {
    if (b.readChoice(e, "direction", {"vertical", "horizontal"}, choice)) {
      // A list has no "none" or "both", so its indexes do not line up with the four-word list used
      // for other scroll views: "vertical" is 0 here and 1 there. That is why the direction is
      // chosen by hand instead of cast.
      view->setDirection(choice == 0 ? ScrollView::Direction::VERTICAL
                                     : ScrollView::Direction::HORIZONTAL);
    }
  } else if (b.readChoice(e, "direction", {"none", "vertical", "horizontal", "both"}, choice)) {
    view->setDirection(static_cast<ScrollView::Direction>(choice));
  }
  Size inner;
  if (b.readSize(e, "innerSize", inner)) view->setInnerContainerSize(inner);
  bool flag = false;
  if (b.readBool(e, "bounce", flag)) view->setBounceEnabled(flag);
  if (b.readBool(e, "scrollBar", flag)) view->setScrollBarEnabled(flag);
  if (listView) {
    float margin = 0;
    if (b.readFloat(e, "itemsMargin", margin)) listView->setItemsMargin(margin);
    if (b.readChoice(e, "magnetic", {"none", "center", "left", "right", "top", "bottom"}, choice)) {
      // Cast by position, so the six words must stay in the order of ListView::MagneticType.
      listView->setMagneticType(static_cast<ListView::MagneticType>(choice));
    }
  }
  if (auto* pages = dynamic_cast<PageView*>(view)) {
    if (b.readBool(e, "indicator", flag)) pages->setIndicatorEnabled(flag);
  }
}

// Applies the widget keys after applyNode has set the common ones. The casts below are separate
// tests, not a chain, so a widget that matches several types gets the keys of each.
void applyWidget(LayoutBuild& b, Widget* w, const Value& e) {
  bool flag = true;
  if (b.readBool(e, "enabled", flag)) w->setEnabled(flag);
  if (b.readBool(e, "bright", flag)) w->setBright(flag);
  if (b.readBool(e, "swallowTouches", flag)) w->setSwallowTouches(flag);

  if (auto* text = dynamic_cast<Text*>(w)) applyText(b, text, e);
  if (auto* field = dynamic_cast<TextField*>(w)) applyTextField(b, field, e);
  if (auto* button = dynamic_cast<Button*>(w)) applyButton(b, button, e);
  if (auto* box = dynamic_cast<CheckBox*>(w)) applyCheckBox(b, box, e);
  if (auto* bar = dynamic_cast<LoadingBar*>(w)) applyLoadingBar(b, bar, e);
  if (auto* panel = dynamic_cast<Panel*>(w)) applyPanel(b, panel, e);
  if (auto* view = dynamic_cast<ScrollView*>(w)) applyScrollView(b, view, e);
  std::string s;
  if (auto* image = dynamic_cast<ImageView*>(w)) {
    if (b.readString(e, "image", s)) image->loadTexture(s);
  }
  if (auto* web = dynamic_cast<WebView*>(w)) {
    if (b.readString(e, "url", s)) web->loadFile(s);
  }

  // Texts and pictures follow their content unless the file says otherwise.
  const bool contentSized = dynamic_cast<ImageView*>(w) ||
                            (dynamic_cast<Text*>(w) && static_cast<Text*>(w)->getTextAreaSize() == Size::ZERO);
  // The default that "autoSize" may override. A Text with no area follows its content, while one
  // with an "areaSize" of [200, 40] starts from false.
  bool autoSize = contentSized;
  b.readBool(e, "autoSize", autoSize);
  // Turning it on is repeated even when it is already on, after the content above was loaded; the
  // call is skipped just when it is off and stays off.
  if (autoSize != w->isAutoSize() || autoSize) w->setAutoSize(autoSize);

  const Value* callback = b.readObject(e, "callback");
  // A callback turns touch on by itself, and otherwise the widget keeps its current state. An
  // explicit "touchEnabled" wins over both, so a widget can have a callback bound and still start
  // with touch off.
  bool touch = w->isTouchEnabled() || callback != nullptr;
  b.readBool(e, "touchEnabled", touch);
  w->setTouchEnabled(touch);
  if (callback) b.bindCallback(w, *callback);
}

}  // namespace

// Null means an unknown kind, which buildNode takes as the cue to look for a reader.
// "ParticleSystem" is handled first and falls back to a plain Node, so a bad particle file does
// not fail the layout.
Node* LayoutBuild::createKind(const std::string& kind, const Value& entry) {
  if (kind == "ParticleSystem") {
    // Embedded particles wait for resetSystem(); a missing file keeps the place as a node.
    std::string file;
    readString(entry, "particleFile", file);
    if (Node* particles = file.empty() ? nullptr : ParticleSystem::createStopped(file)) {
      return cascading(particles);
    }
    warn("particle file \"" + file + "\" not found or not a particle file; a plain Node is built");
    return cascading(Node::create());
  }
  auto it = kinds().find(kind);
  return it == kinds().end() ? nullptr : it->second();
}

void LayoutBuild::applyProperties(Node* node, const Value& e) {
  // Goes first, so "size" is already set when applyWidget decides on auto-sizing. Sprites and
  // widgets then get their own keys on top.
  applyNode(*this, node, e);
  if (auto* sprite = dynamic_cast<Sprite*>(node)) applySprite(*this, sprite, e);
  if (auto* widget = dynamic_cast<Widget*>(node)) applyWidget(*this, widget, e);
}

// Ties a widget to a function of the nearest provider above it. The node must be a Widget, as it
// is when applyWidget calls this.
void LayoutBuild::bindCallback(Node* node, const Value& c) {
  static const std::vector<const char*> kKinds = {"Click", "Touch", "Event"};
  auto* widget = dynamic_cast<Widget*>(node);
  int kind = 0;
  std::string name;
  if (!readChoice(c, "kind", kKinds, kind) || !readString(c, "name", name)) {
    warn("\"callback\" needs \"kind\" (Click, Touch or Event) and \"name\"; not bound");
    return;
  }
  // Name and kind are stored before the provider is looked for, so a widget left unbound still
  // carries them.
  widget->setCallbackName(name);
  // The list counts from 0 and the stored kind from 1: Click becomes 1, Touch 2 and Event 3.
  widget->setCallbackType(static_cast<Widget::CallbackKind>(kind + 1));
  if (providers.empty()) {
    warn("callback \"" + name + "\" has no provider above it; not bound");
    return;
  }
  // The last one pushed is the innermost. The widget itself is not on the stack yet, so it does
  // not act as its own provider.
  WidgetCallbackProvider* provider = providers.back();
  switch (kind) {
    case 0: widget->addClickEventListener(provider->onLocateClickCallback(name)); break;
    case 1: widget->addTouchEventListener(provider->onLocateTouchCallback(name)); break;
    case 2: widget->addEventListener(provider->onLocateEventCallback(name)); break;
  }
}

void LayoutBuild::applyLayoutComponent(Node* node, const Value& e) {
  auto* widget = dynamic_cast<Widget*>(node);
  if (!widget) {
    if (e.HasMember("layout")) warn("\"layout\" on a node that is no widget; ignored");
    return;
  }
  // Every widget gets a component, even when its entry has no "layout"; its margins and percents
  // then come from its geometry alone.
  LayoutComponent* c = widget->ensureLayoutComponent();
  // Has to come before the reads below, which replace the derived values with those the file
  // states. A root has no parent yet, so its values are taken later.
  c->ownerPlaced();  // margins and percents follow the geometry the entry gave
  const Value* l = readObject(e, "layout");
  if (!l) return;
  bool flag = true;
  if (readBool(*l, "enabled", flag)) c->setActiveEnabled(flag);
  int choice = 0;
  if (readChoice(*l, "hEdge", {"none", "left", "right", "center"}, choice)) {
    // The words follow the order of HorizontalEdge, so "right" is index 2, RIGHT. The vertical
    // list differs, with "bottom" as 1 and "top" as 2.
    c->setHorizontalEdge(static_cast<LayoutComponent::HorizontalEdge>(choice));
  }
  if (readChoice(*l, "vEdge", {"none", "bottom", "top", "center"}, choice)) {
    c->setVerticalEdge(static_cast<LayoutComponent::VerticalEdge>(choice));
  }
  float f = 0;
  if (readFloat(*l, "left", f)) c->setLeftMargin(f);
  if (readFloat(*l, "top", f)) c->setTopMargin(f);
  if (readFloat(*l, "right", f)) c->setRightMargin(f);
  if (readFloat(*l, "bottom", f)) c->setBottomMargin(f);
  Vec2 v;
  if (readVec2(*l, "percentPos", v)) {
    c->setPositionPercentX(v.x);
    c->setPositionPercentY(v.y);
    // Giving the pair switches percent placement on for both axes. The flags read further down can
    // undo one of them: "percentPos" with "percentPosYEnabled" false leaves just X driven by a
    // percent.
    c->setPositionPercentXEnabled(true);
    c->setPositionPercentYEnabled(true);
  }
  if (readVec2(*l, "percentSize", v)) {
    c->setPercentWidth(v.x);
    c->setPercentHeight(v.y);
    c->setPercentWidthEnabled(true);
    c->setPercentHeightEnabled(true);
  }
  // Read after the pairs, because those turn their flags on; the other order would overwrite what
  // the file asks for here.
  if (readBool(*l, "percentPosXEnabled", flag)) c->setPositionPercentXEnabled(flag);
  if (readBool(*l, "percentPosYEnabled", flag)) c->setPositionPercentYEnabled(flag);
  if (readBool(*l, "percentWidthEnabled", flag)) c->setPercentWidthEnabled(flag);
  if (readBool(*l, "percentHeightEnabled", flag)) c->setPercentHeightEnabled(flag);
  if (readBool(*l, "stretchWidth", flag)) c->setStretchWidthEnabled(flag);
  if (readBool(*l, "stretchHeight", flag)) c->setStretchHeightEnabled(flag);
}

void NodeReader::applyProperties(Node* node, const NodeData& data) {
  // A reader may pass on the result of a failed creation; nothing is applied then.
  if (!node) return;
  // Goes through the build that is running, so a custom node gets the same keys as a built-in one,
  // its warnings show the right path, and its callback finds the current provider.
  LayoutBuild::buildOf(data)->applyProperties(node, LayoutBuild::jsonOf(data));
}

}  // namespace ui
}  // namespace eng
