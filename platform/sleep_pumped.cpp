#include "platform/sleep_pumped.h"

#include "platform/desktop.h"

namespace {
constexpr int kSliceMs = 20;
}

void SleepPumped(Desktop &desktop, int milliseconds)
{
    SleepPumped(desktop, milliseconds, {});
}

void SleepPumped(Desktop &desktop, int milliseconds, const std::function<bool()> &stop)
{
    // Integer division truncates toward zero, so 0..19 ms still make one slice.
    const int slices = milliseconds / kSliceMs + 1;
    for (int i = 0; i < slices; ++i) {
        desktop.sleep(kSliceMs);
        desktop.processEvents();
        if (stop && stop())
            return;
    }
}
