/*
 * Keeps variables in a plain list searched by name, where update leaves at most one entry per name
 * and never stores a null pointer or a Null variable.
 */
#include "gameserver/client/VariableSet.h"

#include <algorithm>

namespace gs {

boost::shared_ptr<Variable> VariableSet::find(const std::string& name) const {
  for (const auto& v : _vars) {
    if (v->Name() == name) return v;
  }
  return nullptr;
}

void VariableSet::update(const Variables& vars) {
  for (const auto& v : vars) {
    if (!v) continue;
    auto same = std::find_if(_vars.begin(), _vars.end(),
                             [&](const auto& mine) { return mine->Name() == v->Name(); });
    if (v->IsNull()) {
      if (same != _vars.end()) _vars.erase(same);
    } else if (same != _vars.end()) {
      *same = v;
    } else {
      // A replaced variable keeps its place, but one removed and set again goes to the end.
      _vars.push_back(v);
    }
  }
}

}  // namespace gs
