#include "app/CustomEventName.h"

#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"

// Listeners run before this returns, so data need only outlive the call.
void raiseCustomEvent(const char* name, void* data) {
  eng::Engine::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, data);
}
