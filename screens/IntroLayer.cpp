#include "screens/IntroLayer.h"

IntroLayer* IntroLayer::newInstance() { return eng::createAutoreleased<IntroLayer>(); }
