// Result: a value, or the reason why there is none.
//
//   Result<int> r = NotEvaluated{reasonText};
//   if (!r) show(r.reason());
//
// The reader, the expander and the evaluator answer with a Result instead of
// throwing: a value that cannot be evaluated is an ordinary outcome of
// converting C, and its reason (a Text, in code page 936) ends up in the
// remark of the written line.
#pragma once

#include <utility>
#include <variant>

#include "text/Text.h"

namespace tavrin::csemantics {

// Why a value cannot be evaluated, in words for the user.
struct NotEvaluated {
  Text reason;
};

template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}          // NOLINT: implicit by design
  Result(NotEvaluated failure) : state_(std::move(failure)) {}  // NOLINT

  [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  [[nodiscard]] T& value() { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const { return std::get<0>(state_); }
  [[nodiscard]] const Text& reason() const { return std::get<1>(state_).reason; }
  [[nodiscard]] NotEvaluated failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, NotEvaluated> state_;
};

}  // namespace tavrin::csemantics
