#include "app/GeneralFunction.h"

#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scheduler.h"
#include "screens/MainMenu.h"
#include "ui/GeneralMessageBox.h"

// The plug-in's listener; the sign-in flow lands with the plug-in.
class GeneralFunction::FacebookListener {};

void GeneralFunction::initFacebook() {}

GeneralFunction::~GeneralFunction() {
  if (menuClickListener) {
    eng::Engine::getInstance()->getEventDispatcher()->removeListener(menuClickListener);
  }
  eng::Engine::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  delete facebookListener;
}
