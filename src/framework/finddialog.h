// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Flags of the find dialog, with the values the calling code was written against.
inline constexpr unsigned FR_DOWN = 0x1;
inline constexpr unsigned FR_MATCHCASE = 0x4;
inline constexpr unsigned FR_FINDNEXT = 0x8;
inline constexpr unsigned FR_REPLACE = 0x10;
inline constexpr unsigned FR_REPLACEALL = 0x20;
inline constexpr unsigned FR_DIALOGTERM = 0x40;
inline constexpr unsigned FR_HIDEWHOLEWORD = 0x10000;

// The modeless find dialog: the find text, "match case", the direction and the
// Find Next and Cancel buttons. It only collects the text and the flags; each press
// of Find Next and its closing (Cancel, Esc, the close box) are told to its owner
// through the notifier, and once closed it deletes itself.
//
// Made in two steps, as the owner expects: the object first, then its window with
// Create. It offers no whole-word option (FR_HIDEWHOLEWORD is what its callers ask
// for anyway); the replace variant is CReplaceDialog (replacedialog.h). A program
// may add check boxes of its own (AddOption) before Create.
class CFindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    using Notifier = std::function<void(CFindReplaceDialog& dialog)>;

    CFindReplaceDialog();
    ~CFindReplaceDialog() override;

    // Builds the window, owned by owner, with the given text and FR_DOWN /
    // FR_MATCHCASE; it is shown by the caller. False (and nothing built) for a
    // replace dialog, without an owner, or when the window exists already.
    bool Create(bool findOnly, const QString& findWhat, const QString& replaceWith, unsigned flags, QWidget* owner);

    // Called on each notification, with the dialog; the owner reads it through the accessors.
    void SetNotifier(Notifier notifier) { m_notify = std::move(notifier); }

    // A check box of the program's under the others, named name (its object name).
    // Only before Create.
    void AddOption(const QString& name, const QString& label, bool checked);
    // Whether the option is ticked, as of the last notification; false for one not added.
    bool OptionChecked(const QString& name) const;
    bool HasOption(const QString& name) const;

    QString GetFindString() const;
    QString GetReplaceString() const { return m_strReplace; }
    bool SearchDown() const { return (m_flags & FR_DOWN) != 0; }
    bool MatchCase() const { return (m_flags & FR_MATCHCASE) != 0; }
    bool FindNext() const { return (m_flags & FR_FINDNEXT) != 0; }         // Find Next was pressed
    bool ReplaceCurrent() const { return (m_flags & FR_REPLACE) != 0; }    // Replace was pressed
    bool ReplaceAll() const { return (m_flags & FR_REPLACEALL) != 0; }     // Replace All was pressed
    bool IsTerminating() const { return (m_flags & FR_DIALOGTERM) != 0; }  // the dialog is closing
    unsigned Flags() const { return m_flags; }

    // QDialog: every way of closing ends here.
    void done(int result) override;

protected:
    // The steps of Create that both variants share: the window over its owner, the find
    // text's field and label, match case, the program's options, Find Next and Cancel.
    bool BeginCreate(const QString& findWhat, const QString& replaceWith, unsigned flags, QWidget* owner);
    QLabel* m_pFindLabel = nullptr;
    QWidget* OptionsBox();  // match case and the program's options, one under the other
    void Notify(unsigned what);

    QLineEdit* m_pFindWhat = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QRadioButton* m_pUp = nullptr;
    QRadioButton* m_pDown = nullptr;
    QPushButton* m_pFindNext = nullptr;
    QPushButton* m_pCancel = nullptr;
    QString m_strReplace;
    unsigned m_flags = 0;

private:
    struct Option {
        QString name, label;
        bool checked;
        QCheckBox* box = nullptr;
    };
    std::vector<Option> m_options;
    Notifier m_notify;
    bool m_bCreated = false;
    bool m_bTerminated = false;
};
