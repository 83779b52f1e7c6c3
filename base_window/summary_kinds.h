#pragma once

#include <cstdint>
#include <vector>

class TextDictionary;

// What the summaries share about the positions they sum: the document kind behind each
// text of the "Dokument" field, and how a sum is cleaned before it is shown.
enum SummaryKind : uint8_t
{
    KindPZ,
    KindRW,
    KindZW,
    KindOther
};

// The kind of each entry of the document-kind dictionary, by its number. Returns count
// as ZW whatever their spelling, as the signed quantities count them.
std::vector<uint8_t> SummaryKindsOf(const TextDictionary &kinds);

// A sum without a trace below the sixth decimal, and never -0.
double CleanedSum(double value);
