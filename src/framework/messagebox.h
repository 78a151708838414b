// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>
#include <vector>

// Box types and answers keep the values the calling code was written against.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_TYPEMASK = 0x0F;

inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The caption of every box the program shows: the program's title, which the program
// sets from its resources; until then, the name Qt has for the program.
void AfxSetAppTitle(const QString& title);
QString AfxGetAppTitle();

struct MessageBoxRecord {
    QString caption;
    QString text;
    unsigned type;
};

// A handler answers boxes in place of the user (tests); an empty one means real boxes.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);  // returns the previous

// The answers that a box of this type offers, in the order of its buttons; a type
// of no known kind is a box with OK alone.
std::vector<int> MessageBoxAnswers(unsigned type);

// A modal box over the active window; returns IDOK, IDCANCEL, IDYES or IDNO.
// helpId is accepted for the callers' sake; there is no help to show.
int AfxMessageBox(const QString& text, unsigned type = MB_OK, unsigned helpId = 0);
