#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Polls `condition` every 20 ms, with the event loop run between looks, until it holds
// or `timeoutMs` has passed; returns whether it held. For waiting on other processes.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}
