/*
 * Maps each run-time error number to the text shown to the user and throws numbered errors.
 * RunError's one-argument constructor takes its message from errorText, so both use this one
 * table.
 */
#include "platform/errors.h"

namespace cx {

std::string errorText(int number) {
    switch (number) {
    case ErrInvalidCall: return "Invalid procedure call or argument";
    case ErrOverflow: return "Overflow";
    case ErrOutOfMemory: return "Out of memory";
    case ErrSubscript: return "Subscript out of range";
    case ErrDivZero: return "Division by zero";
    case ErrTypeMismatch: return "Type mismatch";
    case ErrBadFileNumber: return "Bad file name or number";
    case ErrFileNotFound: return "File not found";
    case ErrBadFileMode: return "Bad file mode";
    case ErrFileAlreadyOpen: return "File already open";
    case ErrDiskFull: return "Disk full";
    case ErrInputPastEnd: return "Input past end of file";
    case ErrPermissionDenied: return "Permission denied";
    case ErrPathFileAccess: return "Path/File access error";
    case ErrPathNotFound: return "Path not found";
    case ErrNoControlElement: return "Control array element '" + std::string("?") + "' doesn't exist";
    // Any number without its own case, such as one the program defines itself, gets this general
    // text.
    default: return "Application-defined or object-defined error";
    }
}

// The number travels inside the RunError, and callers tell errors apart with number().
void raise(int number) { throw RunError(number); }

} // namespace cx
