// Run-time errors with the numbers and texts the program shows to the user.
#pragma once
#include <stdexcept>
#include <string>

namespace cx {

enum ErrNo : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrDivZero = 11,
    ErrTypeMismatch = 13,
    ErrBadFileNumber = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrFileAlreadyOpen = 55,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrNoControlElement = 340,
};

// The text shown for an error number.
std::string errorText(int number);

class RunError : public std::runtime_error {
public:
    explicit RunError(int number) : std::runtime_error(errorText(number)), number_(number) {}
    RunError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

[[noreturn]] void raise(int number);

} // namespace cx
