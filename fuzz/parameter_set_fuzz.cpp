// Loading parameter sets from any data file: every set of a tree that the reader accepts either
// loads or is refused with a message, never crashes; a set that loads, stored again and read
// back, gives the same calculation, and storing that once more gives the same tree.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "calc/load_calculation.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"

namespace {

constexpr unsigned char kKey = 0xA7;

void Check(bool holds) {
    if (!holds)
        std::abort();
}

const std::string& ScratchFile() {
    static const std::string path = [] {
        std::string name = "/tmp/parameter_set_fuzz_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0)
            std::abort();
        close(fd);
        return name;
    }();
    return path;
}

// The bytes as the body of a data file, so that most inputs reach the sets.
bool WriteDataFile(const uint8_t* body, size_t size) {
    std::vector<unsigned char> file;
    for (char c : std::string("Oxlin Designer Studio"))
        file.push_back(static_cast<unsigned char>(c) ^ kKey);
    file.push_back(1);
    file.push_back(0);
    for (size_t i = 0; i < size; ++i)
        file.push_back(body[i] ^ kKey);
    std::FILE* out = std::fopen(ScratchFile().c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

std::vector<unsigned char> Record(const COxlinDpData& tree) {
    unsigned char* block = nullptr;
    const int32_t length = tree.WriteDataToBuffer(block);
    std::vector<unsigned char> record(block, block + (length > 0 ? length : 0));
    delete[] block;
    return record;
}

bool Same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool SameSet(const zelk::StoredSet& a, const zelk::StoredSet& b) {
    if (a.GroupCount != b.GroupCount || a.Ue != b.Ue || !Same(a.Kt, b.Kt) ||
        a.Groups.size() != b.Groups.size())
        return false;
    for (std::size_t i = 0; i < a.Groups.size(); ++i) {
        const EquipmentGroup& x = *a.Groups[i];
        const EquipmentGroup& y = *b.Groups[i];
        if (!Same(x.Ps, y.Ps) || !Same(x.Kx, y.Kx) || !Same(x.CosPhi, y.CosPhi) ||
            x.Phase != y.Phase || !Same(x.Pjs, y.Pjs) || !Same(x.Qjs, y.Qjs) ||
            !Same(x.Sjs, y.Sjs) || !Same(x.Ijs, y.Ijs))
            return false;
    }
    return true;
}

// Stores the loaded set under its key in a tree of its own and reads it back.
zelk::StoredSetRead StoreAndRead(zelk::StoredSet set, const std::string& key,
                                 std::vector<unsigned char>& record) {
    LoadCalculation calc;
    zelk::ApplyStoredSet(std::move(set), calc);
    COxlinDpData root;
    Check(!zelk::StoreParameterSet(calc, root, key));
    record = Record(root);
    return zelk::ReadParameterSet(root, key);
}

void CheckSet(const COxlinDpData& root, const std::string& key) {
    zelk::StoredSetRead read = zelk::ReadParameterSet(root, key);
    if (read.Fault) {
        Check(!read.Fault.Message.empty());
        return;
    }
    Check(read.Set.GroupCount >= 1 && read.Set.GroupCount <= zelk::kMaxGroupCount);
    Check(read.Set.Groups.size() == static_cast<std::size_t>(read.Set.GroupCount));
    // The first store rounds what the file held to two decimals; from then on nothing changes.
    std::vector<unsigned char> first;
    std::vector<unsigned char> second;
    zelk::StoredSetRead once = StoreAndRead(std::move(read.Set), key, first);
    Check(!once.Fault);
    zelk::StoredSet copy;
    copy.GroupCount = once.Set.GroupCount;
    copy.Ue = once.Set.Ue;
    copy.Kt = once.Set.Kt;
    for (const auto& group : once.Set.Groups)
        copy.Groups.push_back(std::make_unique<EquipmentGroup>(*group));
    zelk::StoredSetRead twice = StoreAndRead(std::move(copy), key, second);
    Check(!twice.Fault);
    Check(SameSet(once.Set, twice.Set));
    Check(first == second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteDataFile(data, size))
        return 0;
    COxlinDpData root;
    if (zelk::ReadParameterFile(ScratchFile(), root))
        return 0;  // refused with its message
    for (const std::string& key : root.SubKeys) {
        zelk::SetNameOfKey(key);
        CheckSet(root, key);
    }
    return 0;
}
