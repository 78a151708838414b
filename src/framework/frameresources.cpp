// SPDX-License-Identifier: MIT

#include "framework/frameresources.h"

QString PromptOf(const QString& commandString)
{
    return commandString.left(commandString.indexOf(u'\n'));  // left(-1) is the whole string
}

QString TooltipOf(const QString& commandString)
{
    const qsizetype nl = commandString.indexOf(u'\n');
    return nl < 0 ? QString() : commandString.mid(nl + 1);
}
