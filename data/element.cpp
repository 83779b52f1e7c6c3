#include "data/element.h"

#include "data/codepage.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <cstring>

TElement::TElement(TElementy *owner)
    : TRecord(owner)
{
}

void TElement::setTexts(const Texts &texts)
{
    size_t total = 0;
    for (const auto &t : texts)
        total += size_t(t.size());
    auto block = total ? std::make_unique_for_overwrite<char[]>(total) : nullptr;
    uint32_t end = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].isEmpty())
            std::memcpy(block.get() + end, texts[i].data(), size_t(texts[i].size()));
        end += uint32_t(texts[i].size());
        m_end[i] = end;
    }
    m_text = std::move(block);
}

void TElement::setText(TextField field, QByteArrayView value)
{
    // Copy the value first: it may point into our own block.
    const QByteArray copy = value.toByteArray();
    Texts texts;
    for (int i = 0; i < kTextFieldCount; ++i)
        texts[size_t(i)] = text(TextField(i));
    texts[size_t(field)] = copy;
    setTexts(texts);
}

bool TElement::isReturn() const
{
    const QByteArrayView kind = TrimView(Dokument());
    if (kind.size() != 2)
        return false;
    const char a = char(cp1250::upper(static_cast<unsigned char>(kind[0])));
    const char b = char(cp1250::upper(static_cast<unsigned char>(kind[1])));
    return (a == 'N' || a == 'Z') && b == 'W';
}

void TElement::Przypisz(const TElement &source)
{
    if (&source == this)
        return;
    Texts texts;
    for (int i = 0; i < kTextFieldCount; ++i)
        texts[size_t(i)] = source.text(TextField(i));
    setTexts(texts);
    Lp = source.Lp;
    DataDokumentu = source.DataDokumentu;
    DataDokZewn = source.DataDokZewn;
    Cena = source.Cena;
    Ilosc = source.Ilosc;
    Wartosc = source.Wartosc;
}
