#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/services/HttpBackend.h"

namespace eng {

// Runs requests with libcurl on one worker thread that drives all transfers at once (a slow
// request does not hold up the others). Answers go to the main thread through its queue.
// Destroying the backend aborts what is still running; those requests get no answer.
class CurlHttpBackend : public HttpBackend {
 public:
  CurlHttpBackend();
  ~CurlHttpBackend() override;
  CurlHttpBackend(const CurlHttpBackend&) = delete;
  CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

  void start(const HttpJob& job, Done done) override;

  struct Transfer;

 private:
  void run();

  std::mutex _mutex;
  std::deque<std::unique_ptr<Transfer>> _incoming;  // handed from start() to the worker
  bool _stopping = false;
  void* _multi = nullptr;  // the CURLM handle, used by the worker (and wakeup from start)
  std::thread _worker;
};

}  // namespace eng
