#pragma once

#include <string>
#include <vector>

#include "engine/services/HttpBackend.h"

namespace eng {

// Canned answers for tests and the host: each route maps a URL to a status, a body and a
// delay on eng::Clock. A URL without a route fails as an unreachable server would. Answers
// arrive through the main-thread queue, never inside send().
class HttpFake : public HttpBackend {
 public:
  // `url` matches exactly, or as a prefix when it ends with "*". A later route for the same
  // pattern replaces the earlier one; an exact route beats a prefix, a longer prefix a shorter.
  void route(const std::string& url, long code, const std::string& body,
             double delaySeconds = 0.0);
  // The server cannot be reached: no status, the given reason.
  void routeFailure(const std::string& url, const std::string& error, double delaySeconds = 0.0);
  void clearRoutes() { _routes.clear(); }

  void start(const HttpJob& job, Done done) override;

 private:
  struct Route {
    std::string pattern;
    HttpResult answer;
    double delaySeconds = 0.0;
  };
  const Route* find(const std::string& url) const;
  void add(Route route);

  std::vector<Route> _routes;
};

}  // namespace eng
