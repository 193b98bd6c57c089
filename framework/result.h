#pragma once

#include <expected>
#include <string>

namespace framework {

// The project's one error-as-value type: a value, or one human-readable English error text.
template <class T>
using Result = std::expected<T, std::string>;

}  // namespace framework
