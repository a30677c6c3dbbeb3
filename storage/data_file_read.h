// The program's reading of a data file: the tree it holds and, beside it, what is wrong with the
// file. The tree's own reader (COxlinDpData::ReadDataFromOxdFile, shared with the suite) gives 1
// or 0; a program that writes the file back needs to know more: a file that the tree's writer
// could not have made, though it reads, must not be written over.
#pragma once

#include <filesystem>

#include "platform/fault.h"

class COxlinDpData;

namespace zelk {

// Why a data file is not used as it is. A missing file (or folder) is no fault: it holds the empty
// tree. Message stays empty: the caller words it for the file it stands for; Step and Errno are
// those of the file step that failed, where one did.
enum class DataFileReadFaultKind {
    None,
    LeftOver,      // damaged: bytes that no record accounts for (behind the root's record, or at
                   // the end of a child's); the tree holds what the records give
    Damaged,       // the records contradict themselves or the bytes they have; no tree
    NotDataFile,   // no data file of this format (signature, version), or no regular file
    Folder,        // a folder of that name
    NoPermission,  // the file may not be read (EACCES, EPERM)
    NotRead,       // it could not be opened or read for another reason (Errno says which)
};
using DataFileReadFault = Fault<DataFileReadFaultKind>;

// Reads the data file at the host path into the tree, with the checks of the tree's own reader
// and one more: every record fills exactly the bytes its parent gives it, and the root's record
// ends where the file ends, as in every file the tree writes. The tree is the file's without a
// fault and with LeftOver; empty otherwise. Nothing blocks on a FIFO.
DataFileReadFault ReadDataFile(const std::filesystem::path& hostPath, COxlinDpData& tree);

}  // namespace zelk
