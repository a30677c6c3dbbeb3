#include "lists/list_fault.h"

namespace zelk {

std::string QuotedFileName(const std::string& path) {
    return "“" + path + "”";
}

std::string FileErrorText(const std::error_code& cause) {
    if (cause == std::errc::no_such_file_or_directory)
        return "文件或文件夹不存在";
    if (cause == std::errc::permission_denied || cause == std::errc::operation_not_permitted)
        return "没有访问权限";
    if (cause == std::errc::is_a_directory)
        return "这是一个文件夹";
    if (cause == std::errc::no_space_on_device || cause == std::errc::file_too_large)
        return "磁盘已满";
    if (cause == std::errc::read_only_file_system)
        return "磁盘只读";
    return "读写出错";
}

ListFault WriteFault(const std::string& path, const FileWriteFault& written) {
    ListFault fault;
    if (!written)
        return fault;
    fault.What = ListFault::Kind::Unwritable;
    fault.Cause = std::error_code(written.Errno, std::generic_category());
    fault.Message =
        "无法写入文件" + QuotedFileName(path) + "：" + FileErrorText(fault.Cause) + "。";
    return fault;
}

}  // namespace zelk
