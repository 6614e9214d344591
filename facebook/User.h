#pragma once

#include <string>
#include <utility>

namespace fb {

// The signed-in user's public profile as the plug-in delivers it.
class User {
 public:
  User() = default;
  User(std::string id, std::string name, std::string email)
      : _id(std::move(id)), _name(std::move(name)), _email(std::move(email)) {}

  const std::string& getId() const { return _id; }
  const std::string& getName() const { return _name; }
  // "" when the user did not share an e-mail.
  const std::string& getEmail() const { return _email; }

 private:
  std::string _id;
  std::string _name;
  std::string _email;
};

}  // namespace fb
