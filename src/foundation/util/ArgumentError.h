#pragma once
// Errors for a bad argument of a call. These are programming errors: they
// carry the specified message and the name of the offending parameter.
#include <stdexcept>
#include <string>

class ArgumentError : public std::invalid_argument {
 public:
  explicit ArgumentError(const std::string& message, std::string paramName = {})
      : std::invalid_argument(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

class ArgumentNullError : public ArgumentError {
 public:
  explicit ArgumentNullError(std::string paramName)
      : ArgumentError("Value cannot be null. (Parameter '" + paramName + "')", paramName) {}
};
