#pragma once

// Looks at a modal dialog while it runs its own event loop, then closes it.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `look` on the first visible top-level widget of type T once it shows, then
// closes it with reject().
template <typename T> class ModalProbe final
{
public:
    explicit ModalProbe(std::function<void(T &)> look)
        : m_look(std::move(look))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *found = qobject_cast<T *>(window);
                if (!found || !found->isVisible())
                    continue;
                m_timer.stop();
                m_seen = true;
                m_look(*found);
                found->reject();
                return;
            }
        });
        m_timer.start(20);
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(T &)> m_look;
    QTimer m_timer;
    bool m_seen = false;
};
