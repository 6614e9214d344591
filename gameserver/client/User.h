#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "gameserver/client/VariableSet.h"

namespace gs {

// A user as the server described it. The client's own user (MySelf) is one object for the
// whole login and takes every update of its variables.
class User {
 public:
  User(int32_t id, std::string name, bool isMe) : _id(id), _name(std::move(name)), _isMe(isMe) {}

  int32_t Id() const { return _id; }
  const std::string& Name() const { return _name; }
  bool IsItMe() const { return _isMe; }
  bool ContainsVariable(const std::string& name) const { return _vars.contains(name); }
  // Null when the user has no variable of that name.
  boost::shared_ptr<UserVariable> GetVariable(const std::string& name) const {
    return _vars.find(name);
  }
  const Variables& GetVariables() const { return _vars.all(); }
  void updateVariables(const Variables& vars) { _vars.update(vars); }

 private:
  int32_t _id;
  std::string _name;
  bool _isMe;
  VariableSet _vars;
};

using UserPtr = boost::shared_ptr<User>;

}  // namespace gs
