#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "gameserver/wire/Variable.h"

namespace gs {

// The variables of a user or a room, in the order they were first set.
class VariableSet {
 public:
  bool contains(const std::string& name) const { return find(name) != nullptr; }
  // Null when there is none of that name.
  boost::shared_ptr<Variable> find(const std::string& name) const;
  const Variables& all() const { return _vars; }
  // Sets each variable, replacing one of the same name; a Null variable removes it.
  void update(const Variables& vars);

 private:
  Variables _vars;
};

}  // namespace gs
