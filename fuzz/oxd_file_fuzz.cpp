// The data file reader against any bytes: it must refuse or read them, never crash or read past
// its buffer. What it reads must write back as the same file (the bytes it read, less any bytes
// behind the root's record) and read back as the same tree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "storage/durable_file.h"
#include "storage/oxlin_dp_data.h"

namespace {

constexpr unsigned char kKey = 0xA7;
constexpr std::size_t kHeaderLength = 23;

// The header of a data file, so that most inputs reach the body: the signature scrambled with
// the key byte, then the version 1 unscrambled.
std::vector<unsigned char> FileWithBody(const uint8_t* body, size_t size) {
    const std::string signature = "Oxlin Designer Studio";
    std::vector<unsigned char> file;
    for (char c : signature)
        file.push_back(static_cast<unsigned char>(c) ^ kKey);
    file.push_back(1);
    file.push_back(0);
    for (size_t i = 0; i < size; ++i)
        file.push_back(body[i] ^ kKey);
    return file;
}

std::string ScratchName(const char* stem) {
    std::string name = std::string("/tmp/") + stem + "_XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        std::abort();
    close(fd);
    return name;
}

const std::string& InputFile() {
    static const std::string path = ScratchName("oxd_fuzz_in");
    return path;
}

const std::string& OutputFile() {
    static const std::string path = ScratchName("oxd_fuzz_out");
    return path;
}

bool WriteScratch(const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(InputFile().c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::vector<unsigned char> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The tree's record, to compare trees by.
std::vector<unsigned char> Record(const COxlinDpData& tree) {
    unsigned char* block = nullptr;
    const int32_t length = tree.WriteDataToBuffer(block);
    std::vector<unsigned char> record(block, block + (length > 0 ? length : 0));
    delete[] block;
    return record;
}

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// The durable writer's calls without the flush to the disk, which would make every run wait for
// it; the bytes written are the same.
class CallsWithoutSync final : public zelk::FileCalls {
public:
    int Open(const char* path, int flags, int mode) override {
        return zelk::SystemFileCalls().Open(path, flags, mode);
    }
    long Write(int fd, const void* bytes, std::size_t size) override {
        return zelk::SystemFileCalls().Write(fd, bytes, size);
    }
    int Sync(int) override { return 0; }
    int Close(int fd) override { return zelk::SystemFileCalls().Close(fd); }
    int Rename(const char* from, const char* to) override {
        return zelk::SystemFileCalls().Rename(from, to);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static CallsWithoutSync calls;
    zelk::UseFileCalls(&calls);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses: the raw bytes as a whole file, or the bytes as a body.
    const bool raw = size > 0 && data[0] == 'R';
    const std::vector<unsigned char> file =
        raw ? std::vector<unsigned char>(data, data + size) : FileWithBody(data, size);
    if (!WriteScratch(file))
        return 0;
    COxlinDpData tree;
    if (tree.ReadDataFromOxdFile(InputFile().c_str()) == 0) {
        Check(tree.SubKeyCount == 0 && tree.MainValueLength == 0);  // refused: empty
        return 0;
    }
    const std::vector<unsigned char> record = Record(tree);
    Check(!record.empty());

    // The record copies the tree exactly.
    COxlinDpData copy;
    copy.ReadDataFromBuffer(record.data());
    Check(Record(copy) == record);

    // Written as a file, the tree gives the header it was read with and its record scrambled.
    // (Not always the bytes it was read from: a child's block may hold bytes behind its record.)
    Check(tree.WriteDataToOxdFile(OutputFile().c_str()) == 1);
    const std::vector<unsigned char> written = ReadBack(OutputFile());
    Check(written.size() == kHeaderLength + record.size());
    Check(std::memcmp(written.data(), file.data(), kHeaderLength) == 0);
    for (std::size_t i = 0; i < record.size(); ++i)
        Check(written[kHeaderLength + i] == (record[i] ^ kKey));

    // And read again, it is the same tree.
    COxlinDpData again;
    Check(again.ReadDataFromOxdFile(OutputFile().c_str()) == 1);
    Check(Record(again) == record);
    return 0;
}
