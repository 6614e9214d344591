/*
 * Answers requests from a table of canned routes, without a network. route() and routeFailure()
 * build entries that add() stores by pattern; start() takes the best match from find(), applies
 * the body cap and hands the answer to postAfter(), even when the delay is zero.
 */
#include "engine/services/HttpFake.h"

#include "engine/services/DelayedPost.h"

namespace eng {
namespace {

bool isPrefixPattern(const std::string& pattern) {
  return !pattern.empty() && pattern.back() == '*';
}

// How well a pattern fits a URL: -1 not at all, else higher is better (exact beats any prefix).
long long matchScore(const std::string& pattern, const std::string& url) {
  if (!isPrefixPattern(pattern)) {
    return pattern == url ? (1LL << 40) : -1;
  }
  // The score is the prefix length without the star: "abc*" gives 3 for "abcd" and beats "a*" with
  // 1. A lone "*" fits every URL with 0, which still beats no match.
  size_t n = pattern.size() - 1;
  return url.compare(0, n, pattern, 0, n) == 0 ? static_cast<long long>(n) : -1;
}

}  // namespace

// A pattern is stored once; adding it again replaces the earlier answer in place.
void HttpFake::add(Route route) {
  for (Route& existing : _routes) {
    if (existing.pattern == route.pattern) {
      existing = std::move(route);
      return;
    }
  }
  _routes.push_back(std::move(route));
}

void HttpFake::route(const std::string& url, long code, const std::string& body,
                     double delaySeconds) {
  Route r;
  r.pattern = url;
  r.answer.code = code;
  r.answer.body.assign(body.begin(), body.end());
  r.answer.succeeded = code >= 200 && code <= 299;
  r.answer.error = r.answer.succeeded ? "" : "HTTP status " + std::to_string(code);
  r.delaySeconds = delaySeconds;
  add(std::move(r));
}

void HttpFake::routeFailure(const std::string& url, const std::string& error,
                            double delaySeconds) {
  Route r;
  r.pattern = url;
  r.answer.error = error;
  r.delaySeconds = delaySeconds;
  add(std::move(r));
}

// The pointer is into _routes, so use it before the next add(). Null when nothing fits.
const HttpFake::Route* HttpFake::find(const std::string& url) const {
  const Route* best = nullptr;
  long long bestScore = -1;
  for (const Route& r : _routes) {
    long long score = matchScore(r.pattern, url);
    if (score > bestScore) {
      best = &r;
      bestScore = score;
    }
  }
  return best;
}

void HttpFake::start(const HttpJob& job, Done done) {
  HttpResult answer;
  double delay = 0.0;
  if (const Route* r = find(job.url)) {
    answer = r->answer;
    delay = r->delaySeconds;
    if (answer.body.size() > job.maxBodyBytes) {
      // The fresh result drops the body and the success flag; only the status is kept.
      answer = HttpResult();
      answer.code = r->answer.code;
      answer.error = bodyTooLargeError(job.maxBodyBytes);
    }
  } else {
    // Not the URL itself: failures are logged, and a URL may carry a token.
    answer.error = "no route for this URL";
  }
  postAfter(delay, [done = std::move(done), answer = std::move(answer)] { done(answer); });
}

}  // namespace eng
