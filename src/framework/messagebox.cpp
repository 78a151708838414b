// SPDX-License-Identifier: MIT

#include "framework/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

#include "framework/texts.h"

namespace {

// Shows modal message boxes, or lets an installed handler answer them in the user's place.
// AfxMessageBox packs caption, text and type into a record and passes it to the handler or, when
// that is empty, to ShowBox. MessageBoxAnswers picks the buttons from the type and IconOf the
// icon. Title and handler live in function-local statics, built at first use, so either can be set
// even during static initialisation.
QString& AppTitle()
{
    static QString title;
    return title;
}

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(unsigned type)
{
    // The type carries two independent fields: 0x34 gives 0x30 here, the warning icon, and 0x04
    // under MB_TYPEMASK, a yes/no box.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct Button {
    QMessageBox::ButtonRole role;
    QString text;
};

Button ButtonFor(int answer)
{
    switch (answer) {
    case IDCANCEL:
        return {QMessageBox::RejectRole, texts::ButtonCancel()};
    case IDYES:
        return {QMessageBox::YesRole, texts::ButtonYes()};
    case IDNO:
        return {QMessageBox::NoRole, texts::ButtonNo()};
    default:
        return {QMessageBox::AcceptRole, texts::ButtonOk()};
    }
}

int ShowBox(const MessageBoxRecord& record)
{
    QMessageBox box(IconOf(record.type), record.caption, record.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<int> answers = MessageBoxAnswers(record.type);
    // Runs parallel to answers: the button at index i stands for answers[i], wherever the
    // platform's layout places it by role.
    std::vector<QPushButton*> buttons;
    for (int answer : answers) {
        const Button button = ButtonFor(answer);
        buttons.push_back(box.addButton(button.text, button.role));
    }
    // The first button is the default one. Esc answers Cancel where there is one and
    // OK in a box that has only OK; in a yes/no box it answers No.
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.back());
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return answers[i];
    }
    // Reached when no button counts as clicked; the result is then the same as for Esc.
    return answers.back();
}

}  // namespace

std::vector<int> MessageBoxAnswers(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {IDOK};
    }
}

void AfxSetAppTitle(const QString& title)
{
    AppTitle() = title;
}

QString AfxGetAppTitle()
{
    return AppTitle().isEmpty() ? QCoreApplication::applicationName() : AppTitle();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // Returning the old handler lets the caller put it back later.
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
