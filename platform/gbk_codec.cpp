/*
 * Converts whole texts between UTF-8 and code page 936, through UTF-16 and the system calls on
 * Windows and through iconv elsewhere. Either way a Run yields the complete converted text or a
 * fault with no text, and for a bad character the fault carries its byte offset in the input.
 * Utf8ToGbk turns that offset into a message for the user, while GbkToUtf8 hands the fault on as
 * it is. Both platforms consult the same two globals before converting, which lets
 * FailNextGbkConverters simulate a missing converter.
 */
#include "platform/gbk_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace zelk {
namespace {

// Counts down by one per conversion attempted: set to 2, the next two conversions report
// Unavailable with g_converterError and the third runs normally.
int g_failingConverters = 0;
int g_converterError = 0;

#if defined(_WIN32)
// Windows' code page 936 is the table that iconv calls CP936.
constexpr UINT kGbkCodePage = 936;

GbkResult Failed(GbkFaultKind failure, std::size_t offset) {
    GbkResult result;
    result.Fault.What = failure;
    result.Fault.Offset = offset;
    return result;
}

GbkResult Unavailable(int error) {
    GbkResult result;
    result.Fault.What = GbkFaultKind::Unavailable;
    result.Fault.Step = FileStep::Open;
    result.Fault.Errno = error;
    result.Fault.Message = "GBK 转换不可用（" + std::string(std::strerror(error)) + "，errno " +
                           std::to_string(error) + "）。";
    return result;
}

// The UTF-16 of the bytes, or nullopt when they are no text of the code page.
std::optional<std::wstring> Wide(UINT codePage, std::string_view bytes) {
    // The system call returns 0 for an empty input as well as for an error, so empty text is
    // answered before it.
    if (bytes.empty())
        return std::wstring();
    const int size = static_cast<int>(bytes.size());
    // The first call only measures; the second fills a buffer of exactly that length.
    const int length =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    return wide;
}

// The UTF-16 in the code page, or nullopt when a character has no place in it: never a
// replacement character, never a look-alike ("best fit").
std::optional<std::string> Narrow(UINT codePage, std::wstring_view wide) {
    if (wide.empty())
        return std::string();
    // The two code pages report trouble differently. UTF-8 takes no "used default" pointer and
    // fails outright on invalid UTF-16, while 936 would quietly put in a default character, which
    // only usedDefault reveals.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const defaultUsed = utf8 ? nullptr : &usedDefault;
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, defaultUsed);
    if (length == 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::optional<std::string> Converted(UINT from, UINT to, std::string_view text) {
    const std::optional<std::wstring> wide = Wide(from, text);
    return wide ? Narrow(to, *wide) : std::nullopt;
}

// The bytes of the character that begins at offset, as far as its first byte tells.
std::size_t CharacterLength(UINT codePage, std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = 1;
    if (codePage == CP_UTF8)
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    else if (lead >= 0x81 && lead <= 0xFE)
        length = 2;
    // Clamps a character cut off by the end of the text: a lead byte 0xE4 asks for 3 bytes, but
    // with 1 left the length is 1, and that lone byte then fails to convert.
    return std::min(length, text.size() - offset);
}

// The converted text, or the offset of the first character that failed.
GbkResult Run(UINT from, UINT to, std::string_view text, GbkFaultKind failure) {
    if (g_failingConverters > 0) {
        --g_failingConverters;
        return Unavailable(g_converterError);
    }
    GbkResult result;
    if (std::optional<std::string> whole = Converted(from, to, text)) {
        result.Text = std::move(*whole);
        return result;
    }
    // The whole-text calls do not say where they failed, so the text is converted again character
    // by character. For UTF-8 "A中😀" the steps begin at 0, 1 and 4; the last has no place in GBK,
    // so the offset is 4.
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = CharacterLength(from, text, offset);
        if (!Converted(from, to, text.substr(offset, length)))
            return Failed(failure, offset);
        offset += length;
    }
    return Failed(failure, 0);  // each character alone converts, together they do not
}

#else
iconv_t OpenConverter(const char* to, const char* from) {
    if (g_failingConverters > 0) {
        --g_failingConverters;
        // Converter's constructor reads errno after a failed open, just as it does after a real
        // iconv_open.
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
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The converted bytes, or the offset of the first character that failed.
    GbkResult Run(std::string_view in, GbkFaultKind failure) {
        GbkResult result;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return Unavailable(FileStep::Open, openError_);
        // A first guess, not a limit: 10 input bytes get 36 bytes of room, and E2BIG below
        // enlarges it.
        std::vector<char> out(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
                continue;
            }
            // iconv leaves the input pointer at the sequence it could not convert, so 10 bytes
            // with 6 left give offset 4. EINVAL means a character cut off at the end; as the whole
            // input is here, no more bytes can complete it.
            if (errno == EILSEQ || errno == EINVAL)
                return Failed(failure, in.size() - inLeft);
            if (errno != E2BIG)
                return Unavailable(FileStep::None, errno);
            // The used length is taken before resize, which may move the buffer and invalidate
            // outPtr. With 35 of 36 bytes used, the buffer grows to 72 and 37 are left; iconv then
            // resumes at the input it had reached.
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
    // Must stay declared before openError_: members are initialized in this order, and openError_
    // reads both cd_ and the errno that opening it left.
    iconv_t cd_;
    int openError_;
};

#endif

}  // namespace

GbkResult Utf8ToGbk(std::string_view utf8) {
#if defined(_WIN32)
    GbkResult result = Run(CP_UTF8, kGbkCodePage, utf8, GbkFaultKind::NotGbk);
#else
    GbkResult result = Converter("CP936", "UTF-8").Run(utf8, GbkFaultKind::NotGbk);
#endif
    // Only this kind needs wording here; Unavailable already carries its own message.
    if (result.Fault.What == GbkFaultKind::NotGbk)
        result.Fault.Message = GbkFailureMessage(utf8, result.Fault.Offset);
    return result;
}

GbkResult GbkToUtf8(std::string_view gbk) {
#if defined(_WIN32)
    return Run(kGbkCodePage, CP_UTF8, gbk, GbkFaultKind::NotText);
#else
    return Converter("UTF-8", "CP936").Run(gbk, GbkFaultKind::NotText);
#endif
}

void FailNextGbkConverters(int count, int error) {
    g_failingConverters = count;
    g_converterError = error;
}

std::string GbkFailureMessage(std::string_view utf8, std::size_t offset) {
    // Extends over the continuation bytes (10xxxxxx) to take in the whole character: for "A中" and
    // offset 1 the end goes from 2 to 4. An offset at or past the end of the text names an empty
    // character, since substr would throw for one past it.
    std::size_t end = offset + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    const std::string_view character =
        offset < utf8.size() ? utf8.substr(offset, end - offset) : std::string_view{};
    return "字符“" + std::string(character) + "”无法以 GBK 编码保存。";
}

}  // namespace zelk
