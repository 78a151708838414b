#include "framework/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

QString& AppTitle()
{
    static QString title = QStringLiteral("Tekimo");
    return title;
}

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct Button {
    int id;
    QMessageBox::ButtonRole role;
    QString text;
};

std::vector<Button> ButtonsOf(unsigned type)
{
    const Button ok{IDOK, QMessageBox::AcceptRole, QStringLiteral("OK")};
    const Button cancel{IDCANCEL, QMessageBox::RejectRole, QStringLiteral("キャンセル")};
    const Button yes{IDYES, QMessageBox::YesRole, QStringLiteral("はい(&Y)")};
    const Button no{IDNO, QMessageBox::NoRole, QStringLiteral("いいえ(&N)")};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    default: return {ok};
    }
}

int ShowBox(const MessageBoxRecord& record)
{
    QMessageBox box(IconOf(record.type), record.caption, record.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<Button> buttons = ButtonsOf(record.type);
    std::vector<QPushButton*> pushButtons;
    for (const Button& b : buttons)
        pushButtons.push_back(box.addButton(b.text, b.role));
    // The first button is the default one. Esc answers Cancel where there is one and
    // OK in a box that has only OK; in a yes/no box it answers No.
    box.setDefaultButton(pushButtons.front());
    box.setEscapeButton(pushButtons.back());
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == pushButtons[i])
            return buttons[i].id;
    }
    return buttons.back().id;
}

}  // namespace

void AfxSetAppTitle(const QString& title)
{
    AppTitle() = title;
}

QString AfxGetAppTitle()
{
    return AppTitle();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

int AfxMessageBox(const QString& text, unsigned type, unsigned /*helpId*/)
{
    const MessageBoxRecord record{AfxGetAppTitle(), text, type};
    // A copy, so that a handler may replace itself while it answers.
    if (const MessageBoxHandler handler = Handler())
        return handler(record);
    return ShowBox(record);
}
