/*
 * Posts wait in order with their callbacks until the test answers the oldest with a status;
 * `posted` also counts those already answered.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace velmora::test {

// Requests wait until the test answers them.
class HeldHttp final : public Http {
 public:
  struct Pending {
    HttpPost request;
    std::function<void(HttpStatus)> done;
  };
  void post(HttpPost request, std::function<void(HttpStatus)> done) override {
    pending.push_back({std::move(request), std::move(done)});
    ++posted;
  }
  void answer(HttpStatus status) {
    // On failure ASSERT_FALSE returns from answer, so an empty queue is never read.
    ASSERT_FALSE(pending.empty());
    Pending first = std::move(pending.front());
    // The request leaves the queue before done runs, so a callback that posts again queues behind
    // the others.
    pending.erase(pending.begin());
    first.done(status);
  }
  std::vector<Pending> pending;
  int posted = 0;
};

}  // namespace velmora::test
