#pragma once

#include <string>

#include "framework/result.h"

namespace korvi::testing {

// "ok" for a success, else the error text, so that a failing expectation shows the message.
template <class T>
std::string outcome_text(const framework::Result<T>& result) {
  return result ? std::string("ok") : result.error();
}

}  // namespace korvi::testing
