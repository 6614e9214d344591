/*
 * Splits dotted lookup paths at their dots through AppGlobal.
 */
#include "ui/ChildLookup.h"

#include "app/AppGlobal.h"

std::vector<std::string> ChildLookup::splitPath(const std::string& path) {
  return AppGlobal::split(path, ".");
}
