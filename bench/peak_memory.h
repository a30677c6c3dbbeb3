// The child side of the peak-memory benchmark: run in a process of its own.
#pragma once

namespace zelk::bench {

// Makes the main dialog as the program does, gives it `groups` groups through the group count
// field, calculates and shows the print window; 0 when that worked. The caller reads the peak
// resident set afterwards.
int RunPeakMemoryProbe(int groups);

}  // namespace zelk::bench
