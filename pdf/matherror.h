// Math errors of the page writer and the probability scale. An operation that
// throws one has appended nothing.
#pragma once

#include <stdexcept>
#include <string>

class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number that is not finite, or a result that has no value (0/0).
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// An argument outside the domain of a mathematical function.
class EInvalidArgument : public EMathError {
public:
    using EMathError::EMathError;
};

// A font name that is not one of the page's resources F1 to F14.
class EInvalidFont : public std::invalid_argument {
public:
    explicit EInvalidFont(const std::string& font);
};
