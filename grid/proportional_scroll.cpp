/*
 * Pure functions that turn a Span and a scroll action into bar values on the fixed 1 to 100 scale,
 * and thumb positions back into rows or columns. Nothing is kept between calls.
 */
#include "grid/proportional_scroll.h"

#include <algorithm>
#include <cmath>

namespace ProportionalScroll {

int Page(qint64 client, qint64 total, bool shown)
{
    if (!shown || total <= 0)
        return kMax;
    // Client 500 of 2000 pixels gives 100 * 500 / 2000 = 25. A client larger than the total is
    // capped at 100, and the 64-bit product cannot overflow.
    return int(std::min<qint64>(kMax, kMax * client / total));
}

int LastThumbPosition(int page)
{
    // Page 25 gives 100 - 24 = 76; page 100 gives 1.
    return std::max(kMin, kMax - std::max(page - 1, 0));
}

int ThumbPosition(const Span &span, int page)
{
    // With the last item shown the thumb is pinned at 101 - page, the same value LastThumbPosition
    // gives for a page of 1 or more.
    if (span.lastVisible)
        return kMax + kMin - page;
    // First 51, fixed 1, count 1000: 50 / 1001 * 100 is about 4.995, which rounds up to 5.
    return int(std::ceil(double(span.first - span.fixed) / double(span.count + 1) * (kMax - kMin + 1)));
}

int FirstFromThumb(int position, const Span &span)
{
    // Position 5 with count 1000 and fixed 1: 1001 * 4 / 99 is about 40.4, which rounds up to 41,
    // and the fixed count makes it 42.
    return int(std::ceil(double(span.count + 1) * (position - kMin) / (kMax - kMin))) + span.fixed;
}

std::optional<int> Target(Action action, const Span &span, int thumb)
{
    switch (action) {
    case Action::LineBack:
        if (span.first - 1 < span.fixed)
            return std::nullopt;
        return span.first - 1;
    case Action::LineForward:
        if (span.lastVisible)
            return std::nullopt;
        return span.first + 1;
    case Action::PageBack:
        // Page moves may go past either end; Clamp brings the result back into range.
        return span.first - std::max(1, span.visible);
    case Action::PageForward:
        return span.first + std::max(1, span.visible);
    case Action::ToStart:
        return span.fixed;
    case Action::ToEnd:
        return span.count - 1;
    case Action::Thumb:
        return FirstFromThumb(thumb, span);
    }
    return std::nullopt;
}

int Clamp(int target, const Span &span)
{
    // Count 1000, visible 20, fixed 1: a target of 2000 becomes 980 and -5 becomes 1. The count -
    // 1 bound applies when visible is 0.
    return std::max(std::min({ target, span.count - span.visible, span.count - 1 }), span.fixed);
}

int WheelStep(const Span &span, bool back)
{
    if (back)
        return std::max(span.fixed, span.first - 1);
    // Steps forward only while first + 1 still leaves a full view of items after it.
    return span.first + 1 <= span.count - span.visible ? span.first + 1 : span.first;
}

} // namespace ProportionalScroll
