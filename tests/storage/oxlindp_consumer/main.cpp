// A program of the suite that knows only the installed header and library.
#include <cstdio>
#include <storage/oxlin_dp_data.h>

int main() {
    COxlinDpData root;
    root.SetSubValue("\\set\\1", 2, "2");
    unsigned char* record = nullptr;
    const int32_t size = root.WriteDataToBuffer(record);
    COxlinDpData copy;
    copy.ReadDataFromBuffer(record);
    delete[] record;
    const COxlinDpData* found = copy.GetSubValueFromPath(0, "set\\1");
    const bool ok = size == 28 && found != nullptr && found->MainValueLength == 2;
    std::puts(ok ? "ok" : "wrong tree");
    return ok ? 0 : 1;
}
