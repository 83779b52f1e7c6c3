#pragma once

// The files an element list was read from, as the list keeps them to read its elements'
// texts again (for the list's own code: elementy.cpp and elementy_reader.cpp).
#include "data/elementy.h"
#include "data/input_file.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A file whose lines hold elements of the list: a regular file stays open (a file
// replaced by another under its name is still read as it was; one changed in place is
// found out), a stream is kept whole, as it cannot be read again.
struct TElementy::Source
{
    QString fileName;
    std::unique_ptr<InputFile> file;
    QByteArray memory;
    int32_t firstRow = 0; // position - 1 of its first element
    int32_t rows = 0;
    // Position - 1 of the element whose reading stopped at a number that did not read:
    // the texts after the numbers were not read; -1 for none.
    int32_t partialRow = -1;
    // What a thread's cache of lines knows this source by: the control block outlives
    // the source while a cache still refers to it, so a later source never passes for it.
    std::shared_ptr<const bool> identity = std::make_shared<const bool>();

    qint64 size() const { return file ? file->size() : memory.size(); }
};

struct TElementy::Caches
{
    std::mutex mutex; // the search texts
    std::array<uint64_t, kTextFieldCount> searchGeneration;
    std::array<std::unique_ptr<std::vector<std::string>>, kTextFieldCount> search;
    std::recursive_mutex columns; // making text columns
    std::recursive_mutex handOut; // handing out elements and taking their changes (before `columns`)
};

// A line's offset in its source, with this bit set when the line is tab-separated.
inline constexpr int64_t kTabLineBit = int64_t(1) << 62;
