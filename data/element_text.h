#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

// One text of one element as its list gives it (TElementy::text): the bytes are this
// value's own, copied out of the file's line, or, once the field's column is made, those
// of the list's dictionary, which stay while the list keeps its elements. Neither copied
// nor moved, and its view is given only by a value that has a name, so that nothing
// looks at the bytes after they are gone:
//     const ElementText name = list.text(position, TextField::Nazwa);
//     use(name.view());
class ElementText final
{
public:
    ElementText() = default;
    ElementText(const ElementText &) = delete;
    ElementText &operator=(const ElementText &) = delete;

    QByteArrayView view() const & { return m_view; }
    // A temporary's view would outlive its bytes: name the value, or take bytes().
    QByteArrayView view() const && = delete;
    QByteArray bytes() const { return m_view.toByteArray(); }

    friend bool operator==(const ElementText &a, QByteArrayView b) { return a.m_view == b; }

private:
    friend class TElementy;
    struct InDictionary
    {
    };
    ElementText(QByteArrayView dictionaryText, InDictionary)
        : m_view(dictionaryText)
    { }
    explicit ElementText(QByteArrayView lineText)
        : m_own(lineText.begin(), lineText.end())
        , m_view(m_own.constData(), m_own.size())
    { }

    // Export fields are short: most fit without allocating.
    QVarLengthArray<char, 64> m_own;
    QByteArrayView m_view;
};
