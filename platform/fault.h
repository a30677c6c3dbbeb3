// Why an operation did not happen, in the one shape that every reader and writer of the program
// returns. The user sees the fixed sentence; the step and the error code are the reason behind
// it, kept for the log and for the messages that name a cause.
#pragma once

#include <cstring>
#include <string>
#include <utility>

namespace zelk {

// The step of a file operation that failed.
enum class FileStep {
    None,    // nothing failed, or no file was involved
    Open,    // the file (or the temporary file beside the target) could not be opened or created
    Read,    // its bytes could not be read
    Write,   // the bytes could not all be written
    Sync,    // they could not be flushed to the disk
    Close,   // closing reported an error (a full disk may show only there)
    Rename,  // the complete temporary file could not take the target's place
    Lock,    // the file's lock could not be had
};

// "open", "read", "write", "fsync", "close", "rename", "lock"; "" for None.
inline const char* FileStepName(FileStep step) {
    switch (step) {
        case FileStep::None:
            break;
        case FileStep::Open:
            return "open";
        case FileStep::Read:
            return "read";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "fsync";
        case FileStep::Close:
            return "close";
        case FileStep::Rename:
            return "rename";
        case FileStep::Lock:
            return "lock";
    }
    return "";
}

// "rename: No space left on device (errno 28)"; the step alone without an error code; "" for
// FileStep::None.
inline std::string FileStepReason(FileStep step, int errorCode) {
    if (step == FileStep::None)
        return {};
    std::string reason = FileStepName(step);
    if (errorCode != 0)
        reason += std::string(": ") + std::strerror(errorCode) + " (errno " +
                  std::to_string(errorCode) + ")";
    return reason;
}

// A fault of an operation whose own kinds of fault are the enum KindType, whose value None means
// that nothing failed:
// - What: the kind;
// - Step and Errno: the file step that failed and the error code (errno) it gave, where a file
//   was involved;
// - Message: the sentence the user is shown, in Chinese (UTF-8), naming the file where there is
//   one; empty where the caller words it.
// Operations that say more (a line, a column, a character) derive from it and add their fields.
template <class KindType>
struct Fault {
    using Kind = KindType;
    Kind What = Kind::None;
    FileStep Step = FileStep::None;
    int Errno = 0;
    std::string Message;

    explicit operator bool() const { return What != Kind::None; }
    // The cause for the log: the failed step with its error code.
    std::string Reason() const { return FileStepReason(Step, Errno); }
};

// A fault of the kind `what` that keeps the failed step and error code of `cause`, a fault of the
// operation beneath (the durable write under a list's or a parameter set's), with the user's
// sentence. Nothing of the cause is lost on the way up.
template <class KindType, class CauseKind>
Fault<KindType> FaultFrom(KindType what, const Fault<CauseKind>& cause, std::string message = {}) {
    return {what, cause.Step, cause.Errno, std::move(message)};
}

}  // namespace zelk
