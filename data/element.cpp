/*
 * An element as a standalone object whose texts are stored as numbers from the owning list's
 * per-field dictionaries. Each text change interns the new bytes there, updates the cached return
 * flag and tells the owner that it changed. Przypisz copies another element field by field through
 * its texts, so the copy's numbers belong to this element's owner.
 */
#include "data/element.h"

#include "data/codepage.h"
#include "data/elementy.h"
#include "data/text_utils.h"

TElement::TElement(TElementy &owner)
    : TRecord(&owner)
{ }

TElementy *TElement::Owner() const
{
    return static_cast<TElementy *>(TRecord::Owner());
}

bool TElement::isReturnKind(QByteArrayView dokument)
{
    const QByteArrayView kind = TrimView(dokument);
    // Only two bytes left after trimming can be a return kind: " zw " trims to "zw", upper-cases
    // to "ZW" and counts, while "NWX" does not.
    if (kind.size() != 2)
        return false;
    const char a = char(cp1250::upper(static_cast<unsigned char>(kind[0])));
    const char b = char(cp1250::upper(static_cast<unsigned char>(kind[1])));
    return (a == 'N' || a == 'Z') && b == 'W';
}

QByteArrayView TElement::text(TextField field) const
{
    return Owner()->dictionary(field).text(m_ids[size_t(field)]);
}

void TElement::setTexts(const Texts &texts)
{
    for (size_t i = 0; i < texts.size(); ++i)
        m_ids[i] = Owner()->dictionary(TextField(i)).intern(texts[i]);
    m_isReturn = isReturnKind(texts[size_t(TextField::Dokument)]);
    Owner()->changed();
}

void TElement::setText(TextField field, QByteArrayView value)
{
    m_ids[size_t(field)] = Owner()->dictionary(field).intern(value);
    if (field == TextField::Dokument)
        m_isReturn = isReturnKind(value);
    Owner()->changed();
}

void TElement::Przypisz(const TElement &source)
{
    if (&source == this)
        return;
    Texts texts;
    // Texts are read back as bytes and interned again because the source may belong to another
    // list, where the same numbers stand for other texts.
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
