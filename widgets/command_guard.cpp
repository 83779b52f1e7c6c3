/*
 * Runs an action and turns any exception it throws into a modal Polish error box, so the caller
 * returns normally; a UserError supplies its own message.
 */
#include "widgets/command_guard.h"

#include "data/errors.h"
#include "widgets/pol_dialogs.h"

#include <QString>

#include <exception>

void RunGuarded(const std::function<void()> &command)
{
    QString message;
    try {
        command();
        return;
    } catch (const UserError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("Wystąpił nieoczekiwany błąd.");
    }
    PolMessageBox(message, MessageKind::Error, MessageButtonSet::OK, 0);
}
