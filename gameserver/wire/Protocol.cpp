/*
 * Builds and reads the common pieces of protocol frames on top of SFSObject. makeMember and
 * readMember mirror each other, and both hand the "vars" object to writeVariables and
 * readVariables. Reading is tolerant: a bad member or variable is logged and left out instead of
 * failing the whole frame.
 */
#include "gameserver/wire/Protocol.h"

#include "engine/base/Log.h"
#include "gameserver/wire/SFSObject.h"

namespace gs {
namespace proto {

boost::shared_ptr<SFSObject> makeRequest(const char* op) {
  auto frame = SFSObject::NewInstance();
  frame->PutUtfString(kOp, op);
  return frame;
}

boost::shared_ptr<SFSObject> makeEvent(const char* event) {
  auto frame = SFSObject::NewInstance();
  frame->PutUtfString(kEvent, event);
  return frame;
}

boost::shared_ptr<SFSObject> makeMember(int32_t id, const std::string& name,
                                        const Variables& vars) {
  auto member = SFSObject::NewInstance();
  member->PutInt(key::kId, id);
  member->PutUtfString(key::kName, name);
  member->PutSFSObject(key::kVars, writeVariables(vars));
  return member;
}

boost::optional<Member> readMember(const SFSObject& frame, const char* key) {
  // Find, not a typed getter, lets an absent key return quietly while a present but malformed
  // value goes on to the log line.
  const SFSValue* value = frame.Find(key);
  if (!value) return boost::none;
  if (value->type() == SFSDataType::SFSObject) {
    const SFSObject& o = *value->as<boost::shared_ptr<SFSObject>>();
    auto id = o.GetInt(key::kId);
    auto name = o.GetUtfString(key::kName);
    if (id && name) {
      Member member;
      member.id = *id;
      member.name = *name;
      // id and name are required, but without readable vars the member is still returned, with an
      // empty list.
      if (auto vars = o.GetSFSObject(key::kVars)) member.vars = readVariables(*vars);
      return member;
    }
  }
  eng::log("gs: \"%s\" is not a member {id, name, vars}; left out", key);
  return boost::none;
}

boost::shared_ptr<SFSObject> writeVariables(const Variables& vars) {
  auto out = SFSObject::NewInstance();
  for (const auto& v : vars) {
    // Null pointers in the list are skipped, so they leave no entry.
    if (v) out->Put(v->Name(), v->value());
  }
  return out;
}

Variables readVariables(const SFSObject& vars) {
  Variables out;
  for (const auto& entry : vars.entries()) {
    auto v = Variable::fromValue(entry.first, entry.second);
    if (v) {
      out.push_back(v);
    } else {
      eng::log("gs: variable \"%s\" of type %s is not a variable type; left out",
               entry.first.c_str(), typeName(entry.second.type()));
    }
  }
  return out;
}

}  // namespace proto
}  // namespace gs
