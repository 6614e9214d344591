#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "gameserver/client/VariableSet.h"

namespace gs {

// A room as the server described it; a joined room is one object until it is left.
class Room {
 public:
  Room(int32_t id, std::string name) : _id(id), _name(std::move(name)) {}

  int32_t Id() const { return _id; }
  const std::string& Name() const { return _name; }
  bool ContainsVariable(const std::string& name) const { return _vars.contains(name); }
  // Null when the room has no variable of that name.
  boost::shared_ptr<RoomVariable> GetVariable(const std::string& name) const {
    return _vars.find(name);
  }
  const Variables& GetVariables() const { return _vars.all(); }
  void updateVariables(const Variables& vars) { _vars.update(vars); }

 private:
  int32_t _id;
  std::string _name;
  VariableSet _vars;
};

using RoomPtr = boost::shared_ptr<Room>;

}  // namespace gs
