#pragma once

#include "data/errors.h"

#include <QString>

// The ZIP component's own error. Its texts are the component's fixed English ones
// ("Unable to access the selected drive!", ...); where the file system gave a reason,
// it follows on a line of its own, in Polish.
class ZipException final : public UserError
{
public:
    explicit ZipException(const QString &text, const QString &reason = QString())
        : UserError(reason.isEmpty() ? text : text + QStringLiteral("\n") + reason)
        , m_text(text)
    { }

    // The component's text alone, without the reason.
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
