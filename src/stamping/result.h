#pragma once

#include <string>
#include <utility>
#include <variant>

namespace stampora {

// A failure that names the file and the reason, for the caller to look at.
struct Error {
    std::string Message;
};

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool HasValue() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return HasValue(); }

    T& Value() { return std::get<T>(state_); }
    const T& Value() const { return std::get<T>(state_); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const std::string& ErrorMessage() const { return std::get<Error>(state_).Message; }

  private:
    std::variant<T, Error> state_;
};

}  // namespace stampora
