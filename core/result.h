// A value or the failure that prevented it.
//
// The core never lets an exception leave it: every operation that can meet a run-time
// failure (a file that cannot be read, a disk that is full) hands back either its value or an
// Error, and the caller decides what to show. An Error carries a number and a one-line text,
// because that is what the common error report shows the user.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zarvo {

struct Error {
  int number = 0;
  std::string text;

  friend bool operator==(const Error&, const Error&) = default;
};

template <class T, class E = Error> class [[nodiscard]] Result {
public:
  Result(T value) : m_content(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : m_content(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return m_content.index() == 0; }

  // Only when ok().
  T& value() { return std::get<0>(m_content); }
  const T& value() const { return std::get<0>(m_content); }
  // Only when not ok().
  E& error() { return std::get<1>(m_content); }
  const E& error() const { return std::get<1>(m_content); }

private:
  std::variant<T, E> m_content;
};

// The result of an operation that has no value to give, only success or failure.
using Status = Result<std::monostate>;

inline Status okStatus() {
  return Status(std::monostate{});
}

} // namespace zarvo
