// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>

// Drives a real modal dialog in a test: once a Dialog is the active modal widget
// (the code under test is then inside its exec()), the action runs on it once.
// The action must close the dialog, as a user's answer would.
template <typename Dialog>
class WhenModal {
public:
    explicit WhenModal(std::function<void(Dialog&)> action) : m_action(std::move(action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_action(*dialog);
            }
        });
        m_timer.start(5);
    }

    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

private:
    std::function<void(Dialog&)> m_action;
    QTimer m_timer;
};
