#pragma once

#include <string>

namespace gs {

class SFSObject;
class SFSArray;

// The text of SFSObject::Dump and SFSArray::Dump: one value per line, indented by depth,
// keys in insertion order, strings quoted and escaped, secret values as ***.
void dumpObject(const SFSObject& object, int depth, std::string& out);
void dumpArray(const SFSArray& array, int depth, std::string& out);

}  // namespace gs
