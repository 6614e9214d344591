// AppGlobal: screen metrics, sounds, particles, table panel positions, screen lookups, text
// helpers and the game-server connection.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/AppGlobal.h"
#include "app/GameConstants.h"
#include "app/GeneralFunction.h"
#include "app/SoundName.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/services/AudioEngine.h"
#include "online/BaseGameServer.h"
#include "rules/Chance.h"
#include "screens/MainMenu.h"
#include "table/GamePlayScene.h"

namespace {

// A point of the space's node in world space; without a space the point is taken as it is.
eng::Vec2 toWorldSpace(eng::Node* space, const eng::Vec2& point) {
  return space ? space->convertToWorldSpace(point) : point;
}

// The node's position in world space, through its parent.
eng::Vec2 worldPositionOf(eng::Node* node) {
  return toWorldSpace(node->getParent(), node->getPosition());
}

// A particle system of the file at a position: a non-zero duration sets its emission time,
// zero makes it remove itself when it has finished. Null (logged) when the file is unusable.
eng::ParticleSystem* makeParticles(const std::string& file, float duration,
                                   const eng::Vec2& position) {
  eng::ParticleSystem* particles = eng::ParticleSystem::create(file);
  if (particles == nullptr) {
    eng::log("KorvaneLog: particle file \"%s\" could not be loaded", file.c_str());
    return nullptr;
  }
  particles->setPosition(position);
  if (duration != 0.0f) {
    particles->setDuration(duration);
  } else {
    particles->setAutoRemoveOnFinish(true);
  }
  return particles;
}

// The running scene's second child (the first is the scene's camera), or null.
eng::Node* runningSceneRoot() {
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (scene == nullptr || scene->getChildrenCount() < 2) return nullptr;
  return scene->getChildren().at(1);
}

}  // namespace

// ---- Screen metrics ----

void AppGlobal::calculateScreen() {
  eng::Engine* engine = eng::Engine::getInstance();
  visibleSize = engine->getVisibleSize();
  visibleOrigin = engine->getVisibleOrigin();
  const float shorter = std::min(visibleSize.width, visibleSize.height);
  const float longer = std::max(visibleSize.width, visibleSize.height);
  // The shorter side against the design width, the longer against its height; the larger
  // ratio wins, so the design area covers the screen and overflows it on one axis.
  const float scale = std::max(shorter / kDesignWidth, longer / kDesignHeight);
  if (!(scale > 0.0f)) {
    eng::log("KorvaneLog: no visible area yet; screen scale kept at %f", uiScale);
  } else {
    uiScale = scale;
  }
  const eng::View* view = engine->getView();
  const eng::Size frame = view ? view->getFrameSize() : eng::Size::ZERO;
  scaledFrameSize = frame / uiScale;
  designOffset = eng::Vec2((scaledFrameSize.width - kDesignWidth) * 0.5f,
                           (scaledFrameSize.height - kDesignHeight) * 0.5f);
}

// ---- Sounds ----

void AppGlobal::playEffect(const char* fileName) {
  if (!soundOn || fileName == nullptr) return;
  eng::AudioEngine::getInstance()->playEffect(std::string(kSoundFolder) + fileName, false, 1.0f,
                                              0.0f, 1.0f);
}

void AppGlobal::preloadSounds() {}

void AppGlobal::playBgMusic() {
  if (!musicOn) return;
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  audio->setMusicVolume(musicVolume * 0.01f);
  audio->playMusic(SoundName::kBackgroundMusic, true);
}

// ---- Particles ----

eng::ParticleSystem* AppGlobal::playParticleEffect(const std::string& file, float duration,
                                                   const eng::Vec2& worldPosition) {
  eng::Scene* scene = eng::Engine::getInstance()->getRunningScene();
  if (scene == nullptr) return nullptr;
  eng::ParticleSystem* particles = makeParticles(file, duration, worldPosition);
  if (particles) scene->addChild(particles, kParticleDepth);
  return particles;
}

eng::ParticleSystem* AppGlobal::playParticleEffect(eng::Node* node, const std::string& file,
                                                   float duration) {
  if (node == nullptr) return nullptr;
  return playParticleEffect(file, duration, worldPositionOf(node));
}

void AppGlobal::doExplodingRingParticleEffect(eng::Node* node) {
  playParticleEffect(node, kExplodingRingParticle, 0.0f);
}

void AppGlobal::clickButtonParticleEffect(eng::Node* parent, eng::Node* button) {
  if (parent == nullptr || button == nullptr) return;
  eng::ParticleSystem* ring = makeParticles(kExplodingRingParticle, 0.0f, worldPositionOf(button));
  if (ring == nullptr) return;
  eng::Node* holder = parent->getParent() ? parent->getParent() : parent;
  holder->addChild(ring, kParticleDepth);
}

void AppGlobal::clickButtonParticleEffect(eng::Node* parent, eng::Node* button,
                                          const eng::Vec2& position) {
  if (parent == nullptr || button == nullptr) return;
  eng::ParticleSystem* ring =
      makeParticles(kExplodingRingParticle, 0.0f, toWorldSpace(button->getParent(), position));
  if (ring) parent->addChild(ring, kParticleDepth);
}

// ---- Table panel positions ----

namespace {
eng::Vec2 boundingBoxCentre(eng::Node* panel) {
  if (panel == nullptr) return eng::Vec2::ZERO;
  const eng::Rect box = panel->getBoundingBox();
  return eng::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
}
eng::Vec2 worldPositionOrZero(eng::Node* panel) {
  return panel ? worldPositionOf(panel) : eng::Vec2::ZERO;
}
}  // namespace

eng::Vec2 AppGlobal::getPanelPlayerCardsPos() { return boundingBoxCentre(panelPlayerCards); }
eng::Vec2 AppGlobal::getPanelPhoneCardsPos() { return boundingBoxCentre(panelPhoneCards); }
eng::Vec2 AppGlobal::getPanelDeckPos() { return worldPositionOrZero(panelDeck); }
eng::Vec2 AppGlobal::getPanelDiscardPos() { return worldPositionOrZero(panelDiscard); }

// ---- Screen lookups ----

GamePlayScene* AppGlobal::getGamePlayScene() {
  return dynamic_cast<GamePlayScene*>(runningSceneRoot());
}

MainMenu* AppGlobal::getMainMenuScene() { return dynamic_cast<MainMenu*>(runningSceneRoot()); }

// ---- Chance and text helpers ----

bool AppGlobal::yesOrNo(float p) { return ::yesOrNo(p); }

std::vector<std::string> AppGlobal::split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  for (size_t found = text.find(separator); found != std::string::npos;
       found = text.find(separator, start)) {
    if (found > start) pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

void AppGlobal::printVector(const std::vector<int>* values) {
  std::string line = "{ ";
  const size_t count = values ? values->size() : 0;
  for (size_t i = 0; i < count; ++i) {
    line += std::to_string((*values)[i]);
    line += i + 1 < count ? ", " : " ";
  }
  eng::log("%s}", line.c_str());
}

std::string AppGlobal::stringf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return text;
}

// ---- Game-server connection ----

void AppGlobal::connectToServer() { BaseGameServer::getInstance()->connectToServer(); }

void AppGlobal::disconnectToServer(bool returnToMainMenu) {
  // No client object yet means no connection: nothing to end, and none is made here.
  BaseGameServer* server = BaseGameServer::peekInstance();
  if (server == nullptr || !(server->isConnected() || server->isConnecting())) return;
  server->disconnectToServer();
  if (returnToMainMenu) GeneralFunction::doMenuFunction(GeneralFunction::kMenuMainMenu);
}
