#pragma once

#include <functional>

class Desktop;

// Waits about `milliseconds` in slices of 20 ms and handles pending events after each
// slice, (milliseconds / 20) + 1 slices in all, so the windows stay painted meanwhile.
void SleepPumped(Desktop &desktop, int milliseconds);

// The same wait, cut short after the first slice whose events made `stop` hold.
void SleepPumped(Desktop &desktop, int milliseconds, const std::function<bool()> &stop);
