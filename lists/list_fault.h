// Why an equipment list could not be read or a list file not be written: what failed, where in
// the file, the failed file step with its error code, and the sentence the user is shown.
#pragma once

#include <string>

#include "platform/fault.h"
#include "storage/durable_file.h"

namespace zelk {

enum class ListFaultKind {
    None,
    Unreadable,       // the file cannot be opened or read (Step and Errno say why)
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
    Unwritable,       // an output file cannot be made or written (Step and Errno say why)
    Calculation,      // the calculation refused the values
};

// Message is the user's sentence, in Chinese; it is never empty for a fault.
struct ListFault : Fault<ListFaultKind> {
    int Line = 0;    // 1-based row as a spreadsheet shows the file; 0 when the fault has no place
    int Column = 0;  // 1-based column; 0 when the fault has no place
};

// The file's name as the messages quote it: “name”.
std::string QuotedFileName(const std::string& path);

// A system error code (errno) in the user's words, e.g. 文件或文件夹不存在 for ENOENT; a general
// one for the rest.
std::string FileErrorText(int error);

// No fault when the write succeeded; else Kind::Unwritable naming the file and why, with the
// failed step and its error code kept.
ListFault WriteFault(const std::string& path, const FileWriteFault& written);

}  // namespace zelk
