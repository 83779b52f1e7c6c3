#include "platform/sleep_pumped.h"

#include "platform/desktop.h"

namespace {
constexpr int kSliceMs = 20;
}

void SleepPumped(Desktop &desktop, int milliseconds)
{
    // Integer division truncates toward zero, so 0..19 ms still make one slice.
    const int slices = milliseconds / kSliceMs + 1;
    for (int i = 0; i < slices; ++i) {
        desktop.sleep(kSliceMs);
        desktop.processEvents();
    }
}
