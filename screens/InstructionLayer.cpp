#include "screens/InstructionLayer.h"

InstructionLayer* InstructionLayer::newInstance() { return eng::createAutoreleased<InstructionLayer>(); }
