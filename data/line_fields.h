#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

// One line of an export file found in one pass over its bytes: where it ends (at its
// first CR or LF) and, for a tab-separated line, where its first fields lie. Pole gives
// what TTabString(line, kMaxFields).Pole gives.
class LineFields final
{
public:
    static constexpr int kMaxFields = 19;

    enum class Scan
    {
        Fastest, // the widest scan this processor has
        Portable, // sixteen bytes at a time, as every x86-64 processor can
    };
    explicit LineFields(Scan scan = Scan::Fastest);

    // Reads from `begin` to the line's first CR or LF, or to `end`; returns where it
    // stopped.
    const char *split(const char *begin, const char *end);
    // The same line after its bytes were moved to `begin`.
    void moveTo(const char *begin)
    {
        m_end = begin + (m_end - m_begin);
        m_begin = begin;
    }

    QByteArrayView line() const { return QByteArrayView(m_begin, m_end - m_begin); }
    bool hasTab() const { return m_tabs > 0; }
    // Field I counted from 1, up to kMaxFields; the empty text when the line has no
    // such field.
    QByteArrayView Pole(int i) const
    {
        if (i < 1 || i > kMaxFields || i > m_tabs + 1)
            return {};
        const char *from = m_begin + m_starts[size_t(i - 1)];
        if (i <= m_tabs)
            return QByteArrayView(from, m_begin + m_starts[size_t(i)] - 1 - from);
        // A piece after the last TAB is a field only when it is not empty.
        return from == m_end ? QByteArrayView() : QByteArrayView(from, m_end - from);
    }

    // Room for the starts a scan notes: up to kMaxFields before a block of 32 bytes,
    // and every TAB of that block.
    using Starts = std::array<int64_t, 64>;

private:
    using Scanner = const char *(*)(const char *begin, const char *end, Starts &starts, int &tabs);
    Scanner m_scan;
    const char *m_begin = nullptr;
    const char *m_end = nullptr;
    int m_tabs = 0; // TABs noted, at most kMaxFields
    Starts m_starts {}; // of field k + 1, from m_begin; [0] is 0
};
