#pragma once
// Errors for a call that is wrong in the object's present state, for an
// operation a type does not support or a configuration that is not built,
// and for a template that lacks the component asked of it. All are
// programming errors.
#include <stdexcept>
#include <string>

class InvalidOperationError : public std::logic_error {
 public:
  explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};

class NotSupportedError : public std::logic_error {
 public:
  explicit NotSupportedError(const std::string& message = "Specified method is not supported.")
      : std::logic_error(message) {}
};

// A configuration that names something not built (an authoring error).
class NotImplementedError : public std::logic_error {
 public:
  explicit NotImplementedError(const std::string& message = "The method or operation is not implemented.")
      : std::logic_error(message) {}
};

class MissingComponentError : public std::runtime_error {
 public:
  explicit MissingComponentError(const std::string& message) : std::runtime_error(message) {}
};

// The loop guard of a search gave up; carries no message of its own.
class InfiniteLoopException : public std::runtime_error {
 public:
  InfiniteLoopException() : std::runtime_error("Exception of type 'InfiniteLoopException' was thrown.") {}
};

// A text that does not have the form its parser expects.
class FormatError : public std::invalid_argument {
 public:
  explicit FormatError(const std::string& message) : std::invalid_argument(message) {}
};

// An argument outside the values a call accepts; names the argument.
class ArgumentOutOfRangeError : public std::out_of_range {
 public:
  ArgumentOutOfRangeError(std::string argument, const std::string& message)
      : std::out_of_range(message), argument_(std::move(argument)) {}
  const std::string& argument() const { return argument_; }

 private:
  std::string argument_;
};
