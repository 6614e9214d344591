/*
 * Draws a node tree into a Cairo image surface, one frame at a time. Impl::draw readies the
 * surface, paints it black and hands the root to visit, which multiplies transforms down the tree,
 * opens a clip where a node needs one and picks a drawing method by the node's Kind. Those methods
 * read the node's state and end in drawImage, drawTexts or plain Cairo paths. They share the
 * context `cr`, which exists just while a draw runs, and expect its matrix to hold the node's
 * world transform already, so they work in the node's own space with y up. The caches in Impl
 * outlive the frame and are told when it ends.
 */
#include "engine/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/core/ClipNode.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Engine.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressNode.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageCache.h"
#include "engine/render/TextPainter.h"
#include "engine/render/TurnedCompositing.h"
#include "engine/render/TurnedImages.h"
#include "engine/render/TurnedTexts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace eng {
namespace {

// Draws between which images nobody else holds are let go.
constexpr uint64_t kPruneEveryDraws = 300;
// Radius of the spot that stands for a running particle system, in points.
constexpr double kParticleSpotRadius = 12.0;

// Which drawing method a node gets. A node of kind NONE paints nothing itself, but its children
// are still visited.
enum class Kind {
  NONE, SPRITE, LABEL, DRAW_NODE, CLIP_NODE, PROGRESS, PARTICLES,
  BUTTON, CHECK_BOX, IMAGE_VIEW, TEXT, TEXT_FIELD, LOADING_BAR, PANEL,
};

// kindOf keeps the answer per dynamic type, so it must depend on the type alone and not on the
// state of this one node.
Kind classify(const Node* node) {
  // Most derived kinds first: a game's own classes match the engine kind they extend.
  if (dynamic_cast<const ui::Button*>(node)) return Kind::BUTTON;
  if (dynamic_cast<const ui::CheckBox*>(node)) return Kind::CHECK_BOX;
  if (dynamic_cast<const ui::ImageView*>(node)) return Kind::IMAGE_VIEW;
  if (dynamic_cast<const ui::Text*>(node)) return Kind::TEXT;
  if (dynamic_cast<const ui::TextField*>(node)) return Kind::TEXT_FIELD;
  if (dynamic_cast<const ui::LoadingBar*>(node)) return Kind::LOADING_BAR;
  if (dynamic_cast<const ui::Panel*>(node)) return Kind::PANEL;
  if (dynamic_cast<const Sprite*>(node)) return Kind::SPRITE;
  if (dynamic_cast<const Label*>(node)) return Kind::LABEL;
  if (dynamic_cast<const DrawNode*>(node)) return Kind::DRAW_NODE;
  if (dynamic_cast<const ClipNode*>(node)) return Kind::CLIP_NODE;
  if (dynamic_cast<const ProgressNode*>(node)) return Kind::PROGRESS;
  if (dynamic_cast<const ParticleSystem*>(node)) return Kind::PARTICLES;
  return Kind::NONE;
}

// The argument order is Cairo's: xx, yx, xy, yy, x0, y0. So a and b are where the x axis goes, c
// and d where the y axis goes.
cairo_matrix_t toCairo(const Affine& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// A zero scale flattens a node (and its subtree) to nothing; Cairo refuses such matrices.
bool isDrawable(const cairo_matrix_t& m) {
  // The determinant is the factor by which areas grow. A scale of 1e-7 both ways gives 1e-14 and
  // counts as flat; a NaN or infinity in the matrix is refused as well. One such matrix given to
  // Cairo would put the context into an error state and end drawing for the rest of the frame.
  const double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0) && std::fabs(det) > 1e-12;
}

// Whether the context's transform turns (rotates or skews) what it draws.
bool isTurned(cairo_t* cr) {
  // The test is exact: a quarter turn counts as turned, and so does a tiny remainder of rounding,
  // while scaling and mirroring along the axes do not.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xy != 0 || m.yx != 0;
}

// Maps 0..255 to 0..1, the range Cairo takes for alpha.
float opacityOf(const Node* node) { return static_cast<float>(node->getDisplayedOpacity()) / 255.0f; }

// A colour under a node's displayed colour and opacity.
Color4F shade(const Color4B& c, const Color3B& tint, float opacity) {
  // 65025 is 255 × 255: the product of two bytes is brought to 0..1 in one step. A channel of 255
  // under a tint of 128 gives 32640 / 65025, about 0.50. The tint leaves alpha alone; opacity
  // scales nothing but alpha.
  return Color4F(c.r * tint.r / 65025.0f, c.g * tint.g / 65025.0f, c.b * tint.b / 65025.0f,
                 c.a / 255.0f * opacity);
}

// The same for colours that are already fractions, so just the tint is divided by 255.
Color4F shade(const Color4F& c, const Color3B& tint, float opacity) {
  return Color4F(c.r * tint.r / 255.0f, c.g * tint.g / 255.0f, c.b * tint.b / 255.0f, c.a * opacity);
}

// Weight is read from the font's name alone, ignoring case: "Sans-BOLD" is bold.
bool isBoldFont(const std::string& name) {
  std::string lower(name);
  // The character goes through unsigned char because std::tolower is undefined for negative
  // values, which bytes above 127 would be where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower.find("bold") != std::string::npos;
}

// The font weight, colours, outline size and shadow of a label or a text widget, under its
// displayed colour and opacity. Whether the outline shows is left to the caller: the two kinds
// tell it differently.
template <typename TextNode>
void styleFrom(const TextNode* node, TextBlock& block) {
  // The colours of text, outline and shadow go through the same tint and opacity, so a faded or
  // tinted node changes as a whole. The overload of shade follows from the type of colour each
  // getter returns.
  block.bold = isBoldFont(node->getFontName());
  const Color3B tint = node->getDisplayedColor();
  const float opacity = opacityOf(node);
  block.color = shade(node->getTextColor(), tint, opacity);
  block.outlineColor = shade(node->getOutlineColor(), tint, opacity);
  block.outlineSize = static_cast<float>(node->getOutlineSize());
  block.shadow = node->isShadowEnabled();
  block.shadowColor = shade(node->getShadowColor(), tint, opacity);
  block.shadowOffset = node->getShadowOffset();
}

Size imageSize(cairo_surface_t* surface) {
  return Size(static_cast<float>(cairo_image_surface_get_width(surface)),
              static_cast<float>(cairo_image_surface_get_height(surface)));
}

// The stretchable centre of a nine-slice image (top-left origin): the insets when they lie
// inside the image with some size, else the middle third.
Rect nineSliceCentre(const Rect& insets, const Size& image) {
  // Insets of zero size fail the test, so an image without set insets is cut in thirds: 30 × 30
  // pixels give a centre of 10 × 10 at (10, 10). Insets that reach past the image fall back the
  // same way.
  const bool usable = insets.size.width > 0 && insets.size.height > 0 && insets.origin.x >= 0 &&
                      insets.origin.y >= 0 && insets.getMaxX() <= image.width &&
                      insets.getMaxY() <= image.height;
  if (usable) return insets;
  return Rect(image.width / 3.0f, image.height / 3.0f, image.width / 3.0f, image.height / 3.0f);
}

}  // namespace

// Fontconfig (behind Cairo's fonts) keeps its configuration for the life of the process by
// design; the leak checker of sanitized builds is told so. Unused in other builds. Weak, so
// that a program may list more (the host does). Visible by default, because the sanitizer's
// runtime looks it up among the program's exported symbols and the build hides everything else.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// The renderer's state: what lasts from frame to frame, and the context of the frame being drawn.
struct Renderer::Impl {
  Picture picture;
  ImageCache images;
  TextPainter text;
  // Used by drawImage directly and also lent to turnedTexts, so endFrame must wait until both
  // images and texts of the frame are drawn.
  TurnedImages turned;
  TurnedTexts turnedTexts;
  // Filled by kindOf, one entry per dynamic type met, so the chain of casts in classify runs once
  // for each type rather than for each node and frame.
  std::unordered_map<std::type_index, Kind> kinds;
  cairo_t* cr = nullptr;  // during a draw
  uint64_t draws = 0;

  // What beginClip left open for endClip to close: nothing, a saved context state, or a pushed
  // group.
  enum class ClipMode { NONE, CLIPPED, MASKED };

  const Picture& draw(Node* root, const ScreenMapping& mapping);
  Kind kindOf(const Node* node);
  void visit(Node* node, const cairo_matrix_t& parentWorld);
  ClipMode beginClip(Node* node, Kind kind, const cairo_matrix_t& world);
  void endClip(Node* node, ClipMode mode, const cairo_matrix_t& world);
  void drawSelf(Node* node, Kind kind);

  // How an image's border meets its surroundings.
  enum class Edges { SOFT, SHARP };
  // Draws `source`, in image pixels with y down, stretched over `target`, in node space with y up.
  // The context's matrix must be the node's; it is back in place on return.
  void drawImage(cairo_surface_t* image, Rect source, const Rect& target, float alpha,
                 bool flipX = false, bool flipY = false, Edges edges = Edges::SOFT);
  void drawNineSlice(cairo_surface_t* image, const Rect& insets, const Rect& target, float alpha);
  void drawFile(const std::string& file, const Node* node, const Rect& target);
  // turnedTexts gets the first try; when it answers false the text painter draws the block
  // directly.
  void drawTexts(const TextBlock& block) {
    if (!turnedTexts.draw(cr, text, turned, block)) text.draw(cr, block);
  }

  void drawSprite(Sprite* sprite);
  void drawLabel(Label* label);
  void drawDrawNode(DrawNode* node);
  void drawProgress(ProgressNode* node);
  void drawParticles(ParticleSystem* node);
  void drawButton(ui::Button* button);
  void drawCheckBox(ui::CheckBox* box);
  void drawImageView(ui::ImageView* view);
  void drawText(ui::Text* widget);
  void drawTextField(ui::TextField* field);
  void drawLoadingBar(ui::LoadingBar* bar);
  void drawPanel(ui::Panel* panel);

  // Appends the primitive's outline to the current path without painting it, so that the same
  // shapes serve both as fills and as clips. A primitive with too few points or no size adds
  // nothing.
  void addPrimitivePath(const DrawNode::Primitive& p);
  bool addStencilPath(Node* stencil, const cairo_matrix_t& stencilWorld);
};

Renderer::Renderer() : _impl(std::make_unique<Impl>()) {}
// Defined here rather than in the class, because destroying the unique_ptr needs Impl to be a
// complete type.
Renderer::~Renderer() = default;

const Picture& Renderer::getPicture() const { return _impl->picture; }

// Takes the mapping to pixels from the engine's view, whereas drawNode is given one by its caller.
const Picture& Renderer::drawScene(Scene* scene, int width, int height) {
  const ScreenMapping mapping = ScreenMapping::forView(Engine::getInstance()->getView(), width, height);
  return _impl->draw(scene, mapping);
}

const Picture& Renderer::drawNode(Node* root, const ScreenMapping& mapping) {
  return _impl->draw(root, mapping);
}

// The returned reference is to the one picture kept in Impl, so the next draw overwrites what it
// shows. A null root still yields a black frame.
const Picture& Renderer::Impl::draw(Node* root, const ScreenMapping& mapping) {
  cairo_surface_t* surface = picture.prepare(mapping.width, mapping.height);
  if (!surface) {
    log("Renderer: frame size %dx%d refused; nothing drawn", mapping.width, mapping.height);
    return picture;
  }
  // Pruning comes before anything of this frame is drawn, so no image is dropped while the frame
  // is using it. Refused frames returned above and are not counted.
  if (++draws % kPruneEveryDraws == 0) images.prune();
  cr = cairo_create(surface);
  // The surface is kept between frames of one size, so the last frame's pixels are still there.
  // SOURCE replaces them outright; then OVER is set for blending the nodes.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_font_options_t* fontOptions = cairo_font_options_create();
  // With metric hinting off, glyph advances are not rounded to whole pixels, so text keeps its
  // proportions at any scale.
  cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, fontOptions);
  cairo_font_options_destroy(fontOptions);

  if (root) {
    cairo_matrix_t screen = toCairo(mapping.toPixelTransform());
    cairo_matrix_t parentWorld = screen;
    // A root taken from inside a tree keeps its place: its ancestors' transform is put between it
    // and the screen. cairo_matrix_multiply applies its first operand first, so points go from
    // parent to world and then to pixels.
    if (Node* parent = root->getParent()) {
      cairo_matrix_t above = toCairo(parent->getNodeToWorldTransform());
      cairo_matrix_multiply(&parentWorld, &above, &screen);
    }
    if (isDrawable(parentWorld)) visit(root, parentWorld);
  }
  // Cairo's errors stick: after the first one the context ignores further drawing calls. One check
  // at the end therefore covers the whole frame.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    log("Renderer: drawing stopped early: %s", cairo_status_to_string(cairo_status(cr)));
  }
  cairo_destroy(cr);
  cr = nullptr;
  // The flags of what was drawn are settled here, once per frame and after the last drawing call;
  // ending earlier would judge pictures that are yet to be drawn.
  turned.endFrame();
  turnedTexts.endFrame();
  // Pending drawing must reach the surface's memory before its pixels are read directly.
  cairo_surface_flush(surface);
  return picture;
}

// typeid on the dereferenced node gives its dynamic type, so a game's own subclass gets an entry
// of its own.
Kind Renderer::Impl::kindOf(const Node* node) {
  const std::type_index type(typeid(*node));
  auto found = kinds.find(type);
  if (found != kinds.end()) return found->second;
  const Kind kind = classify(node);
  kinds.emplace(type, kind);
  return kind;
}

// Draws a node and its subtree. `parentWorld` takes the parent's space to pixels. An invisible or
// flattened node takes its subtree with it, and these returns come before beginClip, so no clip is
// left open.
void Renderer::Impl::visit(Node* node, const cairo_matrix_t& parentWorld) {
  if (!node->isVisible()) return;
  cairo_matrix_t local = toCairo(node->getNodeToParentTransform());
  cairo_matrix_t world;
  cairo_matrix_multiply(&world, &local, &parentWorld);
  if (!isDrawable(world)) return;
  const Kind kind = kindOf(node);
  const ClipMode clip = beginClip(node, kind, world);
  // The list must already be in z order: the first loop stops at the first child that is not
  // negative, and the second goes on from there. With orders -1, 0, 2 the first child lies beneath
  // the node and the other two above it.
  const std::vector<Node*>& children = node->getTreeChildren().raw();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], world);
  if (kind != Kind::NONE) {
    // Set just before drawing, since the children beneath and the clip may have left another
    // matrix in the context.
    cairo_set_matrix(cr, &world);
    drawSelf(node, kind);
  }
  for (; i < children.size(); ++i) visit(children[i], world);
  endClip(node, clip, world);
}

void Renderer::Impl::drawSelf(Node* node, Kind kind) {
  switch (kind) {
    case Kind::SPRITE: return drawSprite(static_cast<Sprite*>(node));
    case Kind::LABEL: return drawLabel(static_cast<Label*>(node));
    case Kind::DRAW_NODE: return drawDrawNode(static_cast<DrawNode*>(node));
    case Kind::PROGRESS: return drawProgress(static_cast<ProgressNode*>(node));
    case Kind::PARTICLES: return drawParticles(static_cast<ParticleSystem*>(node));
    case Kind::BUTTON: return drawButton(static_cast<ui::Button*>(node));
    case Kind::CHECK_BOX: return drawCheckBox(static_cast<ui::CheckBox*>(node));
    case Kind::IMAGE_VIEW: return drawImageView(static_cast<ui::ImageView*>(node));
    case Kind::TEXT: return drawText(static_cast<ui::Text*>(node));
    case Kind::TEXT_FIELD: return drawTextField(static_cast<ui::TextField*>(node));
    case Kind::LOADING_BAR: return drawLoadingBar(static_cast<ui::LoadingBar*>(node));
    case Kind::PANEL: return drawPanel(static_cast<ui::Panel*>(node));
    case Kind::CLIP_NODE:
    case Kind::NONE: return;
  }
}

// ---- clipping -------------------------------------------------------------------------------

Renderer::Impl::ClipMode Renderer::Impl::beginClip(Node* node, Kind kind, const cairo_matrix_t& world) {
  // A loading bar need not be a Panel, so the cast is checked. The clip is the content box in the
  // node's space, and as Cairo intersects clips, nested panels narrow one another.
  if (kind == Kind::PANEL || kind == Kind::LOADING_BAR) {
    auto* panel = dynamic_cast<ui::Panel*>(node);
    if (!panel || !panel->isClippingEnabled()) return ClipMode::NONE;
    cairo_save(cr);
    cairo_set_matrix(cr, &world);
    const Size size = node->getContentSize();
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    return ClipMode::CLIPPED;
  }
  if (kind != Kind::CLIP_NODE) return ClipMode::NONE;
  auto* clipNode = static_cast<ClipNode*>(node);
  Node* stencil = clipNode->getStencil();
  if (!stencil) return ClipMode::NONE;
  // The stencil is placed relative to the clip node, so its own transform is multiplied with the
  // clip node's world.
  cairo_matrix_t local = toCairo(stencil->getNodeToParentTransform());
  cairo_matrix_t stencilWorld;
  cairo_matrix_multiply(&stencilWorld, &local, &world);
  auto* sprite = dynamic_cast<Sprite*>(stencil);
  // Just an upright sprite stencil with a texture masks by alpha. Inverted, or without a texture,
  // a sprite falls through to the path below and clips by its box.
  if (sprite && !clipNode->isInverted() && sprite->getTexture()) {
    // A picture stencil clips by its alpha: the children are drawn apart, then masked by it.
    cairo_push_group(cr);
    return ClipMode::MASKED;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  // The whole frame, in pixels, goes into the path first. Under the even-odd rule a point inside
  // the frame and inside one stencil shape is enclosed twice and so is cut out, while a point in
  // the frame alone stays.
  if (clipNode->isInverted()) {
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, 0, 0, picture.getWidth(), picture.getHeight());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  }
  // When addStencilPath answers false it has added nothing, so the path holds at most the frame
  // rectangle.
  if (!stencil->isVisible() || !isDrawable(stencilWorld) || !addStencilPath(stencil, stencilWorld)) {
    // Nothing to show through: an empty clip (or, inverted, everything).
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, 0, 0, 0, 0);
  }
  cairo_clip(cr);
  // cairo_clip has used the rule; the children's own fills need the usual winding rule before
  // endClip restores the state.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  return ClipMode::CLIPPED;
}

// Must get the mode that beginClip returned and the same world matrix. Both saved states and
// groups nest, so each has to be closed after the children and before the next sibling.
void Renderer::Impl::endClip(Node* node, ClipMode mode, const cairo_matrix_t& world) {
  if (mode == ClipMode::CLIPPED) {
    cairo_restore(cr);
    return;
  }
  if (mode != ClipMode::MASKED) return;
  // The children's group becomes the source, locked to device space; the mask follows the
  // stencil's own transform.
  cairo_pop_group_to_source(cr);
  // The casts hold because MASKED is returned for nothing but a clip node whose stencil is a
  // sprite.
  auto* sprite = static_cast<Sprite*>(static_cast<ClipNode*>(node)->getStencil());
  cairo_matrix_t local = toCairo(sprite->getNodeToParentTransform());
  cairo_matrix_t stencilWorld;
  cairo_matrix_multiply(&stencilWorld, &local, &world);
  // Asked for without a tint, as only the alpha of the mask counts.
  cairo_surface_t* mask = images.image(sprite->getTexture());
  const Rect rect = sprite->getTextureRect();
  const Size size = sprite->getContentSize();
  if (!mask || !sprite->isVisible() || !isDrawable(stencilWorld) || rect.size.width <= 0 ||
      rect.size.height <= 0 || size.width <= 0 || size.height <= 0) {
    return;  // nothing shows through
  }
  // Turns the space into image pixels with y down. For a texture rect at (64, 32) of 32 × 32 on a
  // sprite of the same size, pixel (64, 32) lands at (0, 32), the sprite's top-left corner.
  cairo_save(cr);
  cairo_set_matrix(cr, &stencilWorld);
  cairo_translate(cr, 0, size.height);
  cairo_scale(cr, size.width / rect.size.width, -size.height / rect.size.height);
  cairo_translate(cr, -rect.origin.x, -rect.origin.y);
  // Limits the mask to the sprite's own part of the texture; otherwise neighbours in a shared
  // image would let the group through too.
  cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_clip(cr);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
}

// Adds the stencil to the current path and tells whether there was anything to add. Cairo
// transforms points as they are added, so a frame rectangle already in the path stays put when the
// matrix changes here.
bool Renderer::Impl::addStencilPath(Node* stencil, const cairo_matrix_t& stencilWorld) {
  cairo_set_matrix(cr, &stencilWorld);
  if (auto* shapes = dynamic_cast<DrawNode*>(stencil)) {
    if (shapes->getPrimitives().empty()) return false;
    for (const DrawNode::Primitive& p : shapes->getPrimitives()) addPrimitivePath(p);
    return true;
  }
  // Any other stencil clips to its own box.
  const Size size = stencil->getContentSize();
  if (size.width <= 0 || size.height <= 0) return false;
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  return true;
}

// ---- images ---------------------------------------------------------------------------------

void Renderer::Impl::drawImage(cairo_surface_t* image, Rect source, const Rect& target, float alpha,
                               bool flipX, bool flipY, Edges edges) {
  // Written as a negation so that a NaN alpha is refused along with zero.
  if (!image || !(alpha > 0)) return;
  const Size full = imageSize(image);
  // Keeps the source inside the image: one of 100 pixels starting at 50 in an image 120 wide is
  // cut to 70. A source wholly outside ends up empty and is dropped below.
  const float x0 = std::clamp(source.getMinX(), 0.0f, full.width);
  const float y0 = std::clamp(source.getMinY(), 0.0f, full.height);
  const float x1 = std::clamp(source.getMaxX(), 0.0f, full.width);
  const float y1 = std::clamp(source.getMaxY(), 0.0f, full.height);
  source = Rect(x0, y0, x1 - x0, y1 - y0);
  if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 ||
      target.size.height <= 0) {
    return;
  }
  cairo_save(cr);
  // From the target's top-left corner, y down, in the image's pixels.
  cairo_translate(cr, target.getMinX(), target.getMaxY());
  // A source 32 wide on a target 64 wide scales by 2. The negative y scale makes the image's rows
  // run down from the top edge.
  cairo_scale(cr, target.size.width / source.size.width, -target.size.height / source.size.height);
  // Mirrors about the source's own extent: moving by the width first brings the mirrored image
  // back onto the target instead of beside it.
  if (flipX) {
    cairo_translate(cr, source.size.width, 0);
    cairo_scale(cr, -1, 1);
  }
  if (flipY) {
    cairo_translate(cr, 0, source.size.height);
    cairo_scale(cr, 1, -1);
  }
  // From here user space is the image's own pixel grid, so the source rectangle can be used as it
  // is.
  cairo_translate(cr, -source.origin.x, -source.origin.y);
  // Turned images try the kept pictures first, then direct compositing; the first to answer true
  // has drawn the image. Pieces with sharp edges skip both and are drawn below.
  if (edges == Edges::SOFT && isTurned(cr) &&
      (turned.draw(cr, image, source, alpha) || compositeTurnedImage(cr, image, source, alpha))) {
    cairo_restore(cr);
    return;
  }
  // A part of an image is drawn from a view of just that part, so that smoothing at its
  // edges repeats its own border pixels instead of blending in its neighbours.
  const bool whole = source.origin == Vec2::ZERO && source.size == full;
  // The view is widened to whole pixels: a source from 10.5 to 20.2 gives a view from 10 that is
  // 11 wide. Setting it as source at (px, py) puts it back where those pixels lie in the image.
  const double px = std::floor(source.origin.x);
  const double py = std::floor(source.origin.y);
  cairo_surface_t* part =
      whole ? image
            : cairo_surface_create_for_rectangle(image, px, py, std::ceil(source.getMaxX()) - px,
                                                 std::ceil(source.getMaxY()) - py);
  cairo_set_source_surface(cr, part, whole ? 0 : px, whole ? 0 : py);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  if (edges == Edges::SOFT) {
    // One composite of the transformed image: smoothing fades its border into what lies
    // beneath, which also smooths the edges of turned images. (Filling the image's outline
    // instead costs several times as much for turned images.)
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    cairo_paint_with_alpha(cr, alpha);
  } else {
    // Sharp at the rectangle: the image's border pixels repeat up to it (nine-slice pieces
    // meet without seams).
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, source.origin.x, source.origin.y, source.size.width, source.size.height);
    // A fill takes no alpha of its own, so a translucent piece is painted through a clip of the
    // same rectangle.
    if (alpha >= 1.0f) {
      cairo_fill(cr);
    } else {
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
  }
  cairo_restore(cr);
  // Just the view made above is released; a whole image belongs to the cache.
  if (!whole) cairo_surface_destroy(part);
}

void Renderer::Impl::drawNineSlice(cairo_surface_t* image, const Rect& insets, const Rect& target,
                                   float alpha) {
  if (!image) return;
  const Size full = imageSize(image);
  const Rect centre = nineSliceCentre(insets, full);
  // Source columns and rows: the caps and the centre.
  const float sx[4] = {0, centre.getMinX(), centre.getMaxX(), full.width};
  const float sy[4] = {0, centre.getMinY(), centre.getMaxY(), full.height};
  // Caps keep their size, shrunk alike when the target is smaller than both together.
  auto split = [](float total, float first, float last, float out[4], float origin) {
    // With caps of 10 and 10, a target of 100 splits at 0, 10, 90, 100. A target of 15 shrinks
    // them by 0.75 to 7.5 each, and the centre is left with no width, so drawImage skips it.
    const float caps = first + last;
    const float shrink = caps > total && caps > 0 ? total / caps : 1.0f;
    out[0] = origin;
    out[1] = origin + first * shrink;
    out[2] = origin + total - last * shrink;
    out[3] = origin + total;
  };
  float tx[4];
  float ty[4];  // top to bottom, in node space (y up)
  // Columns start at the target's left edge. Rows are measured down from zero and turned into y-up
  // coordinates in the loop, as the target's top minus the distance.
  split(target.size.width, sx[1], full.width - sx[2], tx, target.getMinX());
  split(target.size.height, sy[1], full.height - sy[2], ty, 0.0f);
  for (int row = 0; row < 3; ++row) {
    const float top = target.getMaxY() - ty[row];
    const float bottom = target.getMaxY() - ty[row + 1];
    for (int col = 0; col < 3; ++col) {
      const Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      const Rect dst(tx[col], bottom, tx[col + 1] - tx[col], top - bottom);
      drawImage(image, src, dst, alpha, false, false, Edges::SHARP);
    }
  }
}

// Stretches the whole image over the target under the node's displayed colour and opacity. A file
// that cannot be loaded draws nothing.
void Renderer::Impl::drawFile(const std::string& file, const Node* node, const Rect& target) {
  Texture* texture = images.textureOfFile(file);
  if (!texture) return;
  cairo_surface_t* image = images.image(texture, node->getDisplayedColor());
  drawImage(image, Rect(Vec2::ZERO, imageSize(image)), target, opacityOf(node));
}

// The target has the size of the texture rect, so one image pixel covers one unit of node space;
// further scaling comes from the node's transform.
void Renderer::Impl::drawSprite(Sprite* sprite) {
  cairo_surface_t* image = images.image(sprite->getTexture(), sprite->getDisplayedColor());
  if (!image) return;
  const Rect rect = sprite->getTextureRect();
  drawImage(image, rect, Rect(Vec2::ZERO, rect.size), opacityOf(sprite), sprite->isFlippedX(),
            sprite->isFlippedY());
}

// The inner sprite supplies the texture and its rect; size, colour and opacity are the view's.
void Renderer::Impl::drawImageView(ui::ImageView* view) {
  Sprite* sprite = view->getRenderer();
  if (!sprite) return;
  cairo_surface_t* image = images.image(sprite->getTexture(), view->getDisplayedColor());
  if (!image) return;
  const Rect target(Vec2::ZERO, view->getContentSize());
  if (view->isScale9Enabled()) {
    drawNineSlice(image, view->getCapInsets(), target, opacityOf(view));
  } else {
    drawImage(image, sprite->getTextureRect(), target, opacityOf(view));
  }
}

void Renderer::Impl::drawButton(ui::Button* button) {
  const Size size = button->getContentSize();
  drawFile(button->getShownFile(), button, Rect(Vec2::ZERO, size));
  // An empty title ends here, with the background already drawn. The title goes on top of it and
  // is centred both ways in the button.
  if (button->getTitleText().empty()) return;
  TextBlock block;
  block.fontSize = button->getTitleFontSize();
  block.lines = TextLayout::measure(button->getTitleText(), block.fontSize, 0, 0).lines;
  block.box = size;
  block.hAlignment = TextHAlignment::CENTER;
  block.vAlignment = TextVAlignment::CENTER;
  block.bold = isBoldFont(button->getTitleFontName());
  // The title's colour carries no alpha, so it counts as opaque before the button's opacity is
  // applied.
  block.color = shade(Color4B(button->getTitleColor(), 255), button->getDisplayedColor(),
                      opacityOf(button));
  drawTexts(block);
}

void Renderer::Impl::drawCheckBox(ui::CheckBox* box) {
  const Rect target(Vec2::ZERO, box->getContentSize());
  drawFile(box->getBackGroundFile(), box, target);
  // The cross is drawn after the background, over the same box, so that it lies on top.
  if (box->isSelected()) drawFile(box->getCrossFile(), box, target);
}

void Renderer::Impl::drawLoadingBar(ui::LoadingBar* bar) {
  Texture* texture = images.textureOfFile(bar->getFileName());
  if (!texture) return;
  cairo_surface_t* image = images.image(texture, bar->getDisplayedColor());
  const Size size = bar->getContentSize();
  // A bar 200 wide at 25 percent fills 50; growing from the right, the filled part starts at 150.
  const float filled = size.width * bar->getPercent() / 100.0f;
  if (!(filled > 0)) return;
  const bool fromRight = bar->getDirection() == ui::LoadingBar::Direction::RIGHT;
  const float left = fromRight ? size.width - filled : 0.0f;
  const float alpha = opacityOf(bar);
  if (bar->isScale9Enabled()) {
    // The nine-slice stretches over the filled part.
    drawNineSlice(image, bar->getCapInsets(), Rect(left, 0, filled, size.height), alpha);
    return;
  }
  // The whole image over the bar, cut at the filled part.
  cairo_save(cr);
  // Cutting by a clip rather than by a smaller target keeps the image at one scale: as the
  // percentage grows, more of it is uncovered and nothing is stretched.
  cairo_rectangle(cr, left, 0, filled, size.height);
  cairo_clip(cr);
  drawImage(image, Rect(Vec2::ZERO, imageSize(image)), Rect(Vec2::ZERO, size), alpha);
  cairo_restore(cr);
}

void Renderer::Impl::drawProgress(ProgressNode* node) {
  Sprite* sprite = node->getSprite();
  if (!sprite) return;
  const float percent = node->getPercentage();
  if (!(percent > 0)) return;
  Color3B tint = node->getDisplayedColor();
  const Color3B own = sprite->getColor();
  // The node's displayed tint and the sprite's own colour are multiplied, in whole bytes: 128 and
  // 128 give 64. Opacity is combined likewise further down.
  tint = Color3B(tint.r * own.r / 255, tint.g * own.g / 255, tint.b * own.b / 255);
  cairo_surface_t* image = images.image(sprite->getTexture(), tint);
  if (!image) return;
  const Rect rect = sprite->getTextureRect();
  const Size size = node->getContentSize();
  const float alpha = opacityOf(node) * sprite->getOpacity() / 255.0f;
  const Vec2 mid = node->getMidpoint();
  cairo_save(cr);
  // At 100 percent or more the image is drawn without a clip.
  if (percent < 100.0f) {
    const float f = percent / 100.0f;
    if (node->getType() == ProgressNode::Type::RADIAL) {
      // A sweep from twelve o'clock, clockwise (counter-clockwise when reversed), around
      // the midpoint. Node space has y up, so clockwise is a falling angle.
      const double cx = mid.x * size.width;
      const double cy = mid.y * size.height;
      // Long enough that, from a midpoint within the box, the arc lies beyond every corner, so
      // just the two straight sides of the sector cut the image. The added 1 keeps the radius
      // above zero.
      const double reach = 2.0 * std::hypot(size.width, size.height) + 1.0;
      const double start = M_PI / 2;
      const double sweep = 2 * M_PI * f;
      cairo_move_to(cr, cx, cy);
      if (node->isReverseDirection()) {
        cairo_arc(cr, cx, cy, reach, start, start + sweep);
      } else {
        // At 25 percent the sweep runs from a half π down to 0, which with the midpoint in the
        // centre shows the upper right quarter.
        cairo_arc_negative(cr, cx, cy, reach, start, start - sweep);
      }
      cairo_close_path(cr);
    } else {
      // A bar grows from the midpoint along the axes its change rate names.
      const Vec2 rate = node->getBarChangeRate();
      // A rate of 1 on an axis follows the percentage, and a rate of 0 keeps the full size. With
      // rate (1, 0), 25 percent and a size of 200 × 20 the bar is 50 × 20; a midpoint x of 0
      // starts it at 0, and one of 0.5 at 75.
      const float fx = 1.0f - rate.x * (1.0f - f);
      const float fy = 1.0f - rate.y * (1.0f - f);
      const float w = size.width * fx;
      const float h = size.height * fy;
      cairo_rectangle(cr, mid.x * (size.width - w), mid.y * (size.height - h), w, h);
    }
    cairo_clip(cr);
  }
  // Drawn at full size under the clip, so the image does not move or stretch as progress changes.
  drawImage(image, rect, Rect(Vec2::ZERO, size), alpha, sprite->isFlippedX(), sprite->isFlippedY());
  cairo_restore(cr);
}

void Renderer::Impl::drawPanel(ui::Panel* panel) {
  const Size size = panel->getContentSize();
  const float opacity = opacityOf(panel);
  // Every type but NONE is painted as one flat colour. It goes first, so that the background image
  // covers it.
  if (panel->getBackGroundColorType() != ui::Panel::BackGroundColorType::NONE) {
    const Color4F c = shade(Color4B(panel->getBackGroundColor(), panel->getBackGroundColorOpacity()),
                            panel->getDisplayedColor(), opacity);
    if (c.a > 0) {
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      cairo_rectangle(cr, 0, 0, size.width, size.height);
      cairo_fill(cr);
    }
  }
  drawFile(panel->getBackGroundImageFile(), panel, Rect(Vec2::ZERO, size));
}

// ---- texts ----------------------------------------------------------------------------------

void Renderer::Impl::drawLabel(Label* label) {
  TextBlock block;
  block.lines = label->getLines();
  block.fontSize = label->getRenderingFontSize();
  block.lineSpacing = label->getLineSpacing();
  block.box = label->getContentSize();
  block.hAlignment = label->getHorizontalAlignment();
  block.vAlignment = label->getVerticalAlignment();
  styleFrom(label, block);
  // A label has an outline when its size is above zero; a text widget, in drawText, has a flag for
  // it.
  block.outline = label->getOutlineSize() > 0;
  drawTexts(block);
}

void Renderer::Impl::drawText(ui::Text* widget) {
  TextBlock block;
  block.fontSize = widget->getRenderingFontSize();
  block.lineSpacing = widget->getLineSpacing();
  block.lines = widget->getLines();
  block.box = widget->getContentSize();
  block.hAlignment = widget->getTextHorizontalAlignment();
  block.vAlignment = widget->getTextVerticalAlignment();
  styleFrom(widget, block);
  block.outline = widget->isOutlineEnabled();
  drawTexts(block);
}

void Renderer::Impl::drawTextField(ui::TextField* field) {
  const std::string& typed = field->getString();
  const bool placeholder = typed.empty();
  std::string shown = placeholder ? field->getPlaceHolder() : typed;
  // One star per code point as TextLayout counts them, not per byte. The placeholder stays
  // readable even in a password field.
  if (!placeholder && field->isPasswordEnabled()) shown.assign(TextLayout::codePoints(typed), '*');
  if (shown.empty()) return;
  TextBlock block;
  block.fontSize = field->getFontSize();
  block.lines = TextLayout::measure(shown, block.fontSize, 0, 0).lines;
  block.box = field->getContentSize();
  block.vAlignment = TextVAlignment::CENTER;
  block.bold = isBoldFont(field->getFontName());
  // Placeholder and typed text differ in colour alone; both share the size, box and vertical
  // centring.
  block.color = shade(placeholder ? field->getPlaceHolderColor() : field->getTextColor(),
                      field->getDisplayedColor(), opacityOf(field));
  drawTexts(block);
}

// ---- shapes ---------------------------------------------------------------------------------

void Renderer::Impl::addPrimitivePath(const DrawNode::Primitive& p) {
  using Shape = DrawNode::Shape;
  if (p.points.empty()) return;
  const Vec2& a = p.points[0];
  switch (p.shape) {
    case Shape::SOLID_CIRCLE: {
      const Vec2 scale = p.points.size() > 1 ? p.points[1] : Vec2::ONE;
      // A zero scale would make the matrix singular and stop the drawing of the whole frame, so
      // the shape is dropped before Cairo sees it.
      if (scale.x == 0 || scale.y == 0 || !(p.radius > 0)) return;
      // The path is not part of the saved state: the restore undoes the scale but keeps the arc. A
      // radius of 10 under scale (2, 0.5) leaves an ellipse with half-axes 20 and 5.
      cairo_save(cr);
      cairo_translate(cr, a.x, a.y);
      cairo_scale(cr, scale.x, scale.y);
      // Without a new sub-path, the arc would be joined by a line to the last point of the shape
      // before it.
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, p.radius, 0, 2 * M_PI);
      cairo_restore(cr);
      return;
    }
    case Shape::DOT:
      if (!(p.radius > 0)) return;
      cairo_new_sub_path(cr);
      cairo_arc(cr, a.x, a.y, p.radius, 0, 2 * M_PI);
      return;
    case Shape::RECT:
    case Shape::SOLID_RECT:
      if (p.points.size() < 2) return;
      cairo_rectangle(cr, a.x, a.y, p.points[1].x - a.x, p.points[1].y - a.y);
      return;
    case Shape::POLYGON:
      if (p.points.size() < 3) return;
      cairo_move_to(cr, a.x, a.y);
      for (size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
      cairo_close_path(cr);
      return;
    case Shape::SEGMENT: {
      // The stroke's outline: a rectangle between the ends with round caps.
      if (p.points.size() < 2) return;
      const Vec2& b = p.points[1];
      const Vec2 d = b - a;
      const float length = d.length();
      if (!(length > 0) || !(p.radius > 0)) return;
      const Vec2 n = Vec2(-d.y, d.x) * (p.radius / length);
      cairo_move_to(cr, a.x + n.x, a.y + n.y);
      cairo_line_to(cr, b.x + n.x, b.y + n.y);
      cairo_line_to(cr, b.x - n.x, b.y - n.y);
      cairo_line_to(cr, a.x - n.x, a.y - n.y);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, a.x, a.y, p.radius, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, b.x, b.y, p.radius, 0, 2 * M_PI);
      return;
    }
  }
}

void Renderer::Impl::drawDrawNode(DrawNode* node) {
  const Color3B tint = node->getDisplayedColor();
  const float opacity = opacityOf(node);
  // Primitives are painted one by one in list order, so later ones cover earlier ones and each
  // keeps its own colour.
  for (const DrawNode::Primitive& p : node->getPrimitives()) {
    const Color4F c = shade(p.color, tint, opacity);
    if (!(c.a > 0)) continue;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    // On screen a RECT is an outline one unit wide in node space, so the line scales with the
    // node. As a stencil the same shape clips by its full area.
    if (p.shape == DrawNode::Shape::RECT && p.points.size() >= 2) {
      const Vec2& a = p.points[0];
      cairo_rectangle(cr, a.x, a.y, p.points[1].x - a.x, p.points[1].y - a.y);
      cairo_set_line_width(cr, 1.0);
      cairo_stroke(cr);
      continue;
    }
    if (p.shape == DrawNode::Shape::SEGMENT && p.points.size() >= 2) {
      // Stroked rather than filled, so that the round caps do not overlap into a darker spot.
      cairo_move_to(cr, p.points[0].x, p.points[0].y);
      cairo_line_to(cr, p.points[1].x, p.points[1].y);
      // The radius is half the stroke's thickness.
      cairo_set_line_width(cr, 2.0 * p.radius);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      continue;
    }
    addPrimitivePath(p);
    // Filling also clears the path, so the next primitive starts from an empty one.
    cairo_fill(cr);
  }
}

// A running system is shown as a single round spot at the node's origin, fading from 0.9 of its
// opacity in the centre to nothing at the rim; a stopped one shows nothing.
void Renderer::Impl::drawParticles(ParticleSystem* node) {
  if (!node->isActive()) return;
  const Color3B c = node->getDisplayedColor();
  const float opacity = opacityOf(node);
  cairo_pattern_t* spot = cairo_pattern_create_radial(0, 0, 0, 0, 0, kParticleSpotRadius);
  cairo_pattern_add_color_stop_rgba(spot, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0.9 * opacity);
  cairo_pattern_add_color_stop_rgba(spot, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
  cairo_set_source(cr, spot);
  cairo_arc(cr, 0, 0, kParticleSpotRadius, 0, 2 * M_PI);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this gives up just the one obtained on
  // creation.
  cairo_pattern_destroy(spot);
}

}  // namespace eng
