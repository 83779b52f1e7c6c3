#pragma once

#include <QtGlobal>

#include <optional>

// The arithmetic of the grid's proportional scroll bars, for either axis: the bars run
// from 1 to 100 and their page is the shown share of the content in per cent, so that a
// grid of a million rows has a thumb that means something.
namespace ProportionalScroll {

inline constexpr int kMin = 1;
inline constexpr int kMax = 100;

// Where an axis stands: its first scrolled item shown, its fixed and total counts, how
// many scrolled items are shown whole and whether the last one is among them.
struct Span
{
    int first = 0;
    int fixed = 0;
    int count = 0;
    int visible = 0;
    bool lastVisible = false;
};

enum class Action : quint8
{
    LineBack,
    LineForward,
    PageBack,
    PageForward,
    ToStart,
    ToEnd,
    Thumb
};

// The page in per cent of a bar that shows `client` of `total` pixels; 100 for a bar
// that is not shown or has nothing to scroll.
int Page(qint64 client, qint64 total, bool shown);
// Largest thumb position for a page: the classic bar's max - page + 1, never below min.
int LastThumbPosition(int page);
// The thumb position that shows where the axis stands.
int ThumbPosition(const Span &span, int page);
// The first item a thumb position stands for (before clamping).
int FirstFromThumb(int position, const Span &span);
// The first item an action aims at, before clamping; nothing when the action does nothing.
// `thumb` is the thumb's position for Action::Thumb.
std::optional<int> Target(Action action, const Span &span, int thumb);
// A target brought into range: at least the first scrolled item, at most the one that
// still fills the view.
int Clamp(int target, const Span &span);
// The first item after one wheel notch towards the start (back) or the end; `span.first`
// when the axis is already there.
int WheelStep(const Span &span, bool back);

} // namespace ProportionalScroll
