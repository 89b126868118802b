// The engine's error kinds: every failure the game or toolkit raises is one of these.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The engine's general runtime error; toolkit failures with fixed messages use it.
class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // For failures that have nothing to add to their kind (a failed assertion without a message).
    RuntimeError() : std::runtime_error("A runtime error occurred.") {}
};

// Use of a reference whose object is absent or destroyed.
class NullReferenceError : public RuntimeError {
public:
    explicit NullReferenceError(const std::string& what = "Object reference not set to an instance")
        : RuntimeError(what) {}
};

// A required argument was absent; carries the parameter's name.
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(std::string paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          paramName_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

// An argument outside the range the operation accepts.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A key entered twice where keys must be unique.
class DuplicateKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Text that could not be converted to the type asked for.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An operation that this kind of object does not provide.
class NotImplementedError : public RuntimeError {
public:
    explicit NotImplementedError(const std::string& what = "The operation is not implemented.")
        : RuntimeError(what) {}
};

// A key looked up in a map that does not hold it.
class KeyNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A value handed over as a plain object that is not of the type the receiver needs.
class InvalidCastError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

}  // namespace platform
