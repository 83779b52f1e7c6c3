#include "data/element.h"

#include "data/codepage.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <cstring>

namespace {

bool isReturnKind(QByteArrayView dokument)
{
    const QByteArrayView kind = TrimView(dokument);
    if (kind.size() != 2)
        return false;
    const char a = char(cp1250::upper(static_cast<unsigned char>(kind[0])));
    const char b = char(cp1250::upper(static_cast<unsigned char>(kind[1])));
    return (a == 'N' || a == 'Z') && b == 'W';
}

} // namespace

TElement::TElement(TElementy *owner)
    : m_list(owner)
{ }

void TElement::Dispose()
{
    if (m_inArena)
        this->~TElement();
    else
        delete this;
}

void TElement::setTexts(const Texts &texts)
{
    size_t total = 0;
    for (const auto &t : texts)
        total += size_t(t.size());
    // The old block stays valid until the copy is done: texts may point into it.
    std::unique_ptr<char[]> own;
    char *block = nullptr;
    if (m_list)
        block = m_list->allocateText(total);
    else if (total > 0)
        block = (own = std::make_unique_for_overwrite<char[]>(total)).get();
    uint32_t end = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].isEmpty())
            std::memcpy(block + end, texts[i].data(), size_t(texts[i].size()));
        end += uint32_t(texts[i].size());
        m_end[i] = end;
    }
    m_text = block;
    m_ownText = std::move(own);
    m_isReturn = isReturnKind(Dokument());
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
