#include "platform/font_warm_up.h"

#ifdef ZELK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace zelk {

FontConfigWarmUp::FontConfigWarmUp() {
#ifdef ZELK_HAVE_FONTCONFIG
    // The library keeps the configuration for the process; Qt's own call then finds it read.
    reader_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() {
    Wait();
}

void FontConfigWarmUp::Wait() {
    if (reader_.joinable())
        reader_.join();
}

}  // namespace zelk
