// The RTF reader against any bytes: it reads or refuses them, never crashes, loops or reads past
// them; where it notes damage, the offset lies within the input; and whatever it read turns into
// HTML for the explanation view.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "explain/rtf_html.h"
#include "explain/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zelk::RtfReadResult result = zelk::ReadRtf(bytes);
    if (result.Damage != zelk::kRtfIntact && result.FirstDamageOffset > size)
        std::abort();
    if (!result.Ok() && result.Damage != zelk::kRtfIntact)
        std::abort();  // refused input was not read, so nothing of it was damaged
    zelk::RtfToHtml(result.Document);
    return 0;
}
