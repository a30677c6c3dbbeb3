// A second program that saves into the same data file, for the test of two writers at the same
// moment: waits until the start file exists, then adds one set after another, each by its own
// read-change-write.  data_file_writer <data file> <set prefix> <count> <start file>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "storage/data_file_lock.h"
#include "storage/oxlin_dp_data.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <data file> <set prefix> <count> <start file>\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    const std::string prefix = argv[2];
    const int count = std::stoi(argv[3]);
    while (!std::filesystem::exists(argv[4]))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    for (int i = 0; i < count; ++i) {
        const std::string path = prefix + std::to_string(i) + "\\设备组数";
        const zelk::DataFileUpdateResult result = zelk::UpdateDataFile(
            file, [&](COxlinDpData& tree) { return tree.SetSubValue(path.c_str(), 2, "1") == 2; });
        if (result.Fault || !result.Written) {
            std::fprintf(stderr, "save %d of %s not written: %s\n", i, prefix.c_str(),
                         result.Fault.Reason().c_str());
            return 1;
        }
    }
    return 0;
}
