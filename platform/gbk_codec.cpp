#include "platform/gbk_codec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace zelk {
namespace {

int g_failingConverters = 0;
int g_converterError = 0;

iconv_t OpenConverter(const char* to, const char* from) {
    if (g_failingConverters > 0) {
        --g_failingConverters;
        errno = g_converterError;
        return reinterpret_cast<iconv_t>(-1);
    }
    return iconv_open(to, from);
}

// iconv's descriptor for one conversion, closed when done.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(OpenConverter(to, from)),
          openError_(cd_ == reinterpret_cast<iconv_t>(-1) ? errno : 0) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The converted bytes, or the offset of the first character that failed.
    GbkResult Run(std::string_view in, GbkFaultKind failure) {
        GbkResult result;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return Unavailable(FileStep::Open, openError_);
        std::vector<char> out(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == EILSEQ || errno == EINVAL)
                return Failed(failure, in.size() - inLeft);
            if (errno != E2BIG)
                return Unavailable(FileStep::None, errno);
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        result.Text.assign(out.data(), out.size() - outLeft);
        return result;
    }

private:
    static GbkResult Failed(GbkFaultKind failure, std::size_t offset) {
        GbkResult result;
        result.Fault.What = failure;
        result.Fault.Offset = offset;
        return result;
    }
    static GbkResult Unavailable(FileStep step, int error) {
        GbkResult result;
        result.Fault.What = GbkFaultKind::Unavailable;
        result.Fault.Step = step;
        result.Fault.Errno = error;
        result.Fault.Message = "GBK 转换不可用（" + std::string(std::strerror(error)) + "，errno " +
                               std::to_string(error) + "）。";
        return result;
    }
    iconv_t cd_;
    int openError_;
};

}  // namespace

GbkResult Utf8ToGbk(std::string_view utf8) {
    GbkResult result = Converter("CP936", "UTF-8").Run(utf8, GbkFaultKind::NotGbk);
    if (result.Fault.What == GbkFaultKind::NotGbk)
        result.Fault.Message = GbkFailureMessage(utf8, result.Fault.Offset);
    return result;
}

GbkResult GbkToUtf8(std::string_view gbk) {
    return Converter("UTF-8", "CP936").Run(gbk, GbkFaultKind::NotText);
}

void FailNextGbkConverters(int count, int error) {
    g_failingConverters = count;
    g_converterError = error;
}

std::string GbkFailureMessage(std::string_view utf8, std::size_t offset) {
    std::size_t end = offset + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    const std::string_view character =
        offset < utf8.size() ? utf8.substr(offset, end - offset) : std::string_view{};
    return "字符“" + std::string(character) + "”无法以 GBK 编码保存。";
}

}  // namespace zelk
