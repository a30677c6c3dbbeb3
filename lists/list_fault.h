// Why an equipment list could not be read or a list file not be written: what failed, where in
// the file, the system's error of a failed file step, and the sentence the user is shown.
#pragma once

#include <string>
#include <system_error>

#include "storage/durable_file.h"

namespace zelk {

struct ListFault {
    enum class Kind {
        None,
        Unreadable,       // the file cannot be opened or read (Cause says why)
        TooLarge,         // far larger than any equipment list
        Empty,            // no bytes, or only blank lines
        NotText,          // binary bytes, or neither UTF-8 nor GBK
        UnclosedQuote,    // a quoted cell runs to the end of the file
        MissingColumn,    // the header row lacks a column that is needed
        DuplicateColumn,  // the header row names a column twice
        BadNumber,        // a cell that is empty or no number
        OutOfRange,       // a number the input rules do not accept
        NoRows,           // a header row and nothing below it
        TooManyRows,      // more groups than a calculation can have
        Unwritable,       // an output file cannot be made or written (Cause says why)
        Calculation,      // the calculation refused the values
    };
    Kind What = Kind::None;
    int Line = 0;           // 1-based line of the file; 0 when the fault has no place
    int Column = 0;         // 1-based column; 0 when the fault has no place
    std::error_code Cause;  // the failed file step's error, when there was one
    std::string Message;    // the user's sentence, in Chinese

    explicit operator bool() const { return What != Kind::None; }
};

// The file's name as the messages quote it: “name”.
std::string QuotedFileName(const std::string& path);

// A system error in the user's words, e.g. 文件不存在 for ENOENT; a general one for the rest.
std::string FileErrorText(const std::error_code& cause);

// No fault when the write succeeded; else Kind::Unwritable naming the file and why, with the
// failed step's error as the cause.
ListFault WriteFault(const std::string& path, const FileWriteFault& written);

}  // namespace zelk
