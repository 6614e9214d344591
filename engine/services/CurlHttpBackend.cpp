/*
 * Runs HTTP requests with libcurl on a single worker thread. start() copies the job into a
 * Transfer, queues it under the mutex and wakes the worker; run() takes the queue over, configures
 * each transfer, drives them through one multi handle and posts the results to the main thread.
 * The mutex guards the queue and the stop flag, while running transfers belong to the worker
 * alone. Shutdown has a fixed order: set the flag, wake and join the worker, then free the multi
 * handle.
 */
#include "engine/services/CurlHttpBackend.h"

#include <curl/curl.h>

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace eng {
namespace {

// How long the worker sleeps in one poll when nothing happens (start() wakes it earlier).
constexpr int kPollMillis = 1000;
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "GinRummy";
// The only protocols a request or one of its redirects may use.
constexpr const char* kAllowedProtocols = "http,https";

// A positive time gives at least 1: 0.0004 s would be cut to 0, which libcurl reads as its
// default, not as a very short limit.
long millis(double seconds) {
  return seconds > 0 ? std::max(1L, static_cast<long>(seconds * 1000.0)) : 0L;
}

// The static runs the global setup once per process, however many backends are made.
void initCurlOnce() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    log("HttpClient: libcurl failed to start: %s", curl_easy_strerror(code));
  }
}

}  // namespace

// One request on its way: its copy of the job and everything libcurl writes into.
struct CurlHttpBackend::Transfer {
  HttpJob job;
  Done done;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::vector<char> body;
  std::vector<char> headers;
  bool overCap = false;  // the body passed the cap and the transfer was stopped
  char error[CURL_ERROR_SIZE] = {};

  // The handle goes first because its options still point at the header list.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t bytes = size * count;
    // With a cap of 100 and 90 bytes held, a block of 20 stops the transfer, while one of 10 still
    // fits.
    if (t->body.size() + bytes > t->job.maxBodyBytes) {
      t->overCap = true;
      return 0;  // makes libcurl stop with a write error
    }
    t->body.insert(t->body.end(), data, data + bytes);
    return bytes;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    t->headers.insert(t->headers.end(), data, data + size * count);
    return size * count;
  }

  // Sets every option; false (with the reason in `error`) when libcurl refuses one.
  bool configure() {
    easy = curl_easy_init();
    if (!easy) {
      std::snprintf(error, sizeof error, "libcurl could not make a request");
      return false;
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(job.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(job.totalTimeoutSeconds));
    // A declared length over the cap fails before any byte; a chunked body is cut by onBody.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    // libcurl keeps this address, so a Transfer must not move in memory; passing its unique_ptr
    // around leaves it in place.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    if (!job.caFile.empty()) {
      curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
    }
    for (const std::string& line : job.headers) {
      headerList = curl_slist_append(headerList, line.c_str());
    }
    if (headerList) {
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    }
    if (job.method == "POST" || job.method == "PUT") {
      // The size comes first: COPYPOSTFIELDS copies at once and, without a size, would stop at the
      // first zero byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, job.body.data());
    }
    // PUT is a POST with its method name replaced; DELETE is a request without a body under its
    // own name.
    if (job.method != "GET" && job.method != "POST") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, job.method.c_str());
    }
    return true;
  }

  // Call once, as it moves the body and headers out. The cap is tested first, since a stop in
  // onBody reaches `code` only as a write error. A complete answer outside 2xx, such as 404, fails
  // but keeps its body.
  HttpResult finish(CURLcode code) {
    HttpResult result;
    if (easy) {
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.code);
    }
    if (overCap || code == CURLE_FILESIZE_EXCEEDED) {
      result.error = bodyTooLargeError(job.maxBodyBytes);
    } else if (code != CURLE_OK) {
      result.error = error[0] ? error : curl_easy_strerror(code);
    } else if (result.code < 200 || result.code > 299) {
      result.error = "HTTP status " + std::to_string(result.code);
    } else {
      result.succeeded = true;
    }
    if (code != CURLE_OK) {
      // A transfer cut short (over the cap, timed out, connection lost) holds part of a body
      // at most: never hand that on, even when a 2xx status line had arrived.
      body.clear();
    }
    result.body = std::move(body);
    result.headers = std::move(headers);
    return result;
  }
};

CurlHttpBackend::CurlHttpBackend() {
  initCurlOnce();
  _multi = curl_multi_init();
  if (!_multi) {
    log("HttpClient: libcurl could not start its transfer loop; requests will fail");
    return;
  }
  // Started last, since run() reads _multi without the lock.
  _worker = std::thread([this] { run(); });
}

CurlHttpBackend::~CurlHttpBackend() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  if (_multi) {
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
  }
  if (_worker.joinable()) {
    _worker.join();
  }
  _incoming.clear();
  if (_multi) {
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
  }
}

void CurlHttpBackend::start(const HttpJob& job, Done done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->job = job;
  transfer->done = std::move(done);
  if (!_multi) {
    HttpResult failed;
    failed.error = "libcurl is not available";
    // Posted, not called, so that done never runs inside start().
    MainThreadQueue::post([d = transfer->done, failed] { d(failed); });
    return;
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _incoming.push_back(std::move(transfer));
  }
  // A wakeup sent while the worker is outside its poll ends the next poll at once, so a new job
  // does not wait out kPollMillis.
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void CurlHttpBackend::run() {
  CURLM* multi = static_cast<CURLM*>(_multi);
  std::unordered_map<Transfer*, std::unique_ptr<Transfer>> active;
  auto answer = [](Transfer& t, HttpResult result) {
    MainThreadQueue::post([done = t.done, result = std::move(result)] { done(result); });
  };
  for (;;) {
    std::deque<std::unique_ptr<Transfer>> arrived;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_stopping) {
        break;
      }
      // The swap keeps the lock short: transfers are configured after it is released.
      arrived.swap(_incoming);
    }
    for (auto& t : arrived) {
      if (!t->configure() || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        answer(*t, t->finish(CURLE_FAILED_INIT));
        continue;
      }
      Transfer* key = t.get();
      active[key] = std::move(t);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      Transfer* t = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
      // Read before the handle is removed, because removal invalidates the message.
      CURLcode code = message->data.result;
      curl_multi_remove_handle(multi, message->easy_handle);
      auto found = active.find(t);
      if (found != active.end()) {
        answer(*t, t->finish(code));
        active.erase(found);
      }
    }
    curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
  }
  // Unfinished transfers must leave the multi handle before `active` destroys them and their easy
  // handles.
  for (auto& item : active) {
    curl_multi_remove_handle(multi, item.first->easy);
  }
}

}  // namespace eng
