// The data file reader against any bytes: it must refuse or read them, never crash or read past
// its buffer, and what it reads must write back to a record that reads back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "storage/oxlin_dp_data.h"

namespace {

// The header of a data file, so that most inputs reach the body: the signature scrambled with
// the key byte, then the version 1 unscrambled.
std::vector<unsigned char> FileWithBody(const uint8_t* body, size_t size) {
    const std::string signature = "Oxlin Designer Studio";
    std::vector<unsigned char> file;
    for (char c : signature)
        file.push_back(static_cast<unsigned char>(c) ^ 0xA7);
    file.push_back(1);
    file.push_back(0);
    for (size_t i = 0; i < size; ++i)
        file.push_back(body[i] ^ 0xA7);
    return file;
}

const std::string& ScratchFile() {
    static const std::string path = [] {
        char name[] = "/tmp/oxd_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

bool WriteScratch(const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses: the raw bytes as a whole file, or the bytes as a body.
    const bool raw = size > 0 && data[0] == 'R';
    const std::vector<unsigned char> file =
        raw ? std::vector<unsigned char>(data, data + size) : FileWithBody(data, size);
    if (!WriteScratch(file))
        return 0;
    COxlinDpData tree;
    if (tree.ReadDataFromOxdFile(ScratchFile().c_str()) == 0) {
        if (tree.SubKeyCount != 0 || tree.MainValueLength != 0)
            std::abort();  // refused: empty
        return 0;
    }
    unsigned char* record = nullptr;
    const int32_t length = tree.WriteDataToBuffer(record);
    if (length > 0) {
        COxlinDpData copy;
        copy.ReadDataFromBuffer(record);
        unsigned char* again = nullptr;
        const int32_t againLength = copy.WriteDataToBuffer(again);
        if (againLength != length || std::memcmp(record, again, length) != 0)
            std::abort();
        delete[] again;
    }
    delete[] record;
    return 0;
}
