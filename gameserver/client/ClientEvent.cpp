/*
 * Substitutes an empty parameter object for a null one, and looks up attached users and rooms with
 * find, so asking for an unknown name adds no map entry.
 */
#include "gameserver/client/ClientEvent.h"

namespace gs {

ClientEvent::ClientEvent(std::string type, boost::shared_ptr<SFSObject> params)
    : _type(std::move(type)), _params(params ? std::move(params) : SFSObject::NewInstance()) {}

UserPtr ClientEvent::GetUser(const std::string& name) const {
  auto found = _users.find(name);
  return found == _users.end() ? nullptr : found->second;
}

RoomPtr ClientEvent::GetRoom(const std::string& name) const {
  auto found = _rooms.find(name);
  return found == _rooms.end() ? nullptr : found->second;
}

}  // namespace gs
