/*
 * Turns a failed file write into the sentence the user reads: the errno picks a Chinese phrase,
 * the quoted name goes before it, and the failed step and raw code travel along in the same
 * ListFault.
 */
#include "lists/list_fault.h"

#include <cerrno>

namespace zelk {

std::string QuotedFileName(const std::string& path) {
    return "“" + path + "”";
}

std::string FileErrorText(int error) {
    switch (error) {
        case ENOENT:
            return "文件或文件夹不存在";
        case EACCES:
        case EPERM:
            return "没有访问权限";
        case EISDIR:
            return "这是一个文件夹";
        // EFBIG, a file over the size limit, shares the full-disk phrase.
        case ENOSPC:
        case EFBIG:
            return "磁盘已满";
        case EROFS:
            return "磁盘只读";
        default:
            return "读写出错";
    }
}

ListFault WriteFault(const std::string& path, const FileWriteFault& written) {
    ListFault fault;
    if (!written)
        return fault;
    fault.What = ListFaultKind::Unwritable;
    fault.Step = written.Step;
    fault.Errno = written.Errno;
    fault.Message =
        "无法写入文件" + QuotedFileName(path) + "：" + FileErrorText(written.Errno) + "。";
    return fault;
}

}  // namespace zelk
