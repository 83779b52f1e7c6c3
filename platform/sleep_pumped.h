#pragma once

class Desktop;

// Waits about `milliseconds` in slices of 20 ms and handles pending events after each
// slice, (milliseconds / 20) + 1 slices in all, so the windows stay painted meanwhile.
void SleepPumped(Desktop &desktop, int milliseconds);
