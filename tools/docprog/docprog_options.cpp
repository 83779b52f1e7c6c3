/*
 * Turns the document program's arguments and environment into DocProgOptions in a fixed order. The
 * kind comes first, from the program name or the last --kind=. Then come the five MB_DOCPROG_
 * variables, chosen per kind, and then the remaining arguments, so an argument overrides the
 * environment. Any bad value stops parsing with an error and no options. Usage and help texts are
 * built from the kind table and the protocol's mode words.
 */
#include "tools/docprog/docprog_options.h"

using namespace Qt::StringLiterals;

namespace {

// The value of one environment switch for `kind`, if it has one.
std::optional<QString> valueFor(const QString &setting, DocumentKind kind)
{
    std::optional<QString> common;
    std::optional<QString> own;
    // Example for kind RW with "1500, rw=3000": "1500" has no '=' and names no kind, so it becomes
    // common; "rw=3000" matches, so own is "3000" and wins. For PZ the result is "1500". A later
    // item of the same sort overwrites an earlier one.
    for (const QString &rawItem : setting.split(u',', Qt::SkipEmptyParts)) {
        const QString item = rawItem.trimmed();
        const qsizetype eq = item.indexOf(u'=');
        if (eq >= 0) {
            // A prefix that names another kind, or no kind at all, is ignored rather than
            // reported.
            if (kindFromText(item.left(eq)) == kind)
                own = item.mid(eq + 1).trimmed();
        } else if (const auto named = kindFromText(item)) {
            if (*named == kind)
                own = u"1"_s;
        } else {
            common = item;
        }
    }
    // An unset or empty variable has no items, so nothing is returned and the default stays.
    return own ? own : common;
}

std::optional<int> milliseconds(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Negative numbers are rejected, so the -1 "never" lifetime cannot be given explicitly.
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> flag(const QString &text)
{
    // Accepts only "1", "0", or "yes" or "no" in any letter case.
    if (text == u"1"_s || text.compare(u"yes"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (text == u"0"_s || text.compare(u"no"_s, Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

QString docProgUsage()
{
    QStringList programs;
    QStringList titles;
    for (const DocumentKind kind : kDocumentKinds) {
        programs << documentProgram(kind);
        titles << documentTitle(kind);
    }
    return u"użycie: %1 [%2|%3] [--app-dir FOLDER] [--kind=%4] [--export-ms=N] [--open-delay-ms=N]"
           " [--ignore-close] [--no-window] [--lifetime-ms=N]\n"
           "zmienne środowiska: MB_DOCPROG_EXPORT_MS, MB_DOCPROG_OPEN_DELAY_MS, MB_DOCPROG_IGNORE_CLOSE,"
           " MB_DOCPROG_NO_WINDOW, MB_DOCPROG_LIFETIME_MS"_s.arg(
               programs.join(u'|'), embeddedArgument(), exportArgument(), titles.join(u'|'));
}

QString docProgHelp()
{
    return u"Zastępczy program dokumentów mini Brevika (PZ, RW lub ZW, według nazwy programu).\n"
           "  %1    okno z pozycjami dokumentów, które powłoka dokuje pod sobą (domyślnie)\n"
           "  %2      zapisuje plik eksportu w folderze aplikacji i kończy się\n"
           "  --app-dir FOLDER   folder aplikacji z dokumentami (domyślnie zmienna MB_APP_DIR,\n"
           "                     a bez niej folder programu, w kopii zainstalowanej zaś\n"
           "                     ~/.local/share/minibrevik)\n"
           "  --version, --help  wersja, ten opis\n"
           "Kod wyjścia: 0 gotowe, 1 eksport nieudany, 2 błędne wywołanie, 3 eksport przerwany.\n"_s.arg(
               embeddedArgument(), exportArgument())
        + docProgUsage() + u'\n';
}

ParsedOptions parseDocProgOptions(
    const QStringList &arguments, const QString &programPath, const QProcessEnvironment &environment)
{
    std::optional<DocumentKind> kind = kindFromProgramName(programPath);
    // A first pass handles only --kind=, so the kind is known before environment values are picked
    // for it; the last one wins, and an unknown kind fails at once. The 7 is the length of
    // "--kind=".
    for (const QString &argument : arguments) {
        if (argument.startsWith(u"--kind="_s)) {
            kind = kindFromText(argument.mid(7));
            if (!kind)
                return { std::nullopt, u"nieznany rodzaj dokumentów: %1"_s.arg(argument.mid(7)) };
        }
    }
    if (!kind)
        return { std::nullopt,
            u"rodzaj dokumentów nieznany z nazwy programu %1; podaj --kind="_s.arg(programPath) };

    DocProgOptions options;
    options.kind = *kind;

    // Each entry sets exactly one field: ms for a millisecond switch, or on for a flag.
    struct Switch
    {
        const char *variable;
        int *ms;
        bool *on;
    };
    const Switch switches[] = {
        { "MB_DOCPROG_EXPORT_MS", &options.exportMs, nullptr },
        { "MB_DOCPROG_OPEN_DELAY_MS", &options.openDelayMs, nullptr },
        { "MB_DOCPROG_LIFETIME_MS", &options.lifetimeMs, nullptr },
        { "MB_DOCPROG_IGNORE_CLOSE", nullptr, &options.ignoreClose },
        { "MB_DOCPROG_NO_WINDOW", nullptr, &options.noWindow },
    };
    for (const Switch &s : switches) {
        const QString name = QString::fromLatin1(s.variable);
        const auto value = valueFor(environment.value(name), *kind);
        if (!value)
            continue;
        if (s.ms) {
            const auto ms = milliseconds(*value);
            if (!ms)
                return { std::nullopt, u"%1: zła liczba milisekund: %2"_s.arg(name, *value) };
            *s.ms = *ms;
        } else {
            const auto on = flag(*value);
            if (!on)
                return { std::nullopt, u"%1: oczekiwano 1 lub 0: %2"_s.arg(name, *value) };
            *s.on = *on;
        }
    }

    bool modeSeen = false;
    for (const QString &argument : arguments) {
        const auto msArgument = [&argument](const QString &prefix) -> std::optional<int> {
            // Returns nothing both when the prefix does not match and when the number is bad, so
            // "--export-ms=abc" falls through to the unknown-argument error.
            return argument.startsWith(prefix) ? milliseconds(argument.mid(prefix.size())) : std::nullopt;
        };
        // Already handled in the first pass.
        if (argument.startsWith(u"--kind="_s))
            continue;
        if (argument == u"--ignore-close"_s) {
            options.ignoreClose = true;
        } else if (argument == u"--no-window"_s) {
            options.noWindow = true;
        } else if (const auto exportMs = msArgument(u"--export-ms="_s)) {
            options.exportMs = *exportMs;
        } else if (const auto openDelay = msArgument(u"--open-delay-ms="_s)) {
            options.openDelayMs = *openDelay;
        } else if (const auto lifetime = msArgument(u"--lifetime-ms="_s)) {
            options.lifetimeMs = *lifetime;
        } else if (!modeSeen && argument == embeddedArgument()) {
            options.mode = DocMode::Embedded;
            modeSeen = true;
        } else if (!modeSeen && argument == exportArgument()) {
            options.mode = DocMode::Export;
            modeSeen = true;
        } else {
            return { std::nullopt, u"nieznany argument: %1"_s.arg(argument) };
        }
    }
    return { options, QString() };
}
