// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "framework/filedialog.h"
#include "framework/messagebox.h"

// Answers the program's message boxes while it lives: records every box and gives
// the queued answers in turn. A box with only OK needs no queued answer; a question
// with none queued, an answer that is not one of the box's buttons, or an answer
// never asked for fails the test.
class RecordingBoxes {
public:
    explicit RecordingBoxes(std::initializer_list<int> answers = {}) : m_answers(answers)
    {
        m_previous = SetMessageBoxHandler([this](const MessageBoxRecord& box) { return Answer(box); });
    }

    ~RecordingBoxes()
    {
        SetMessageBoxHandler(std::move(m_previous));
        if (!m_answers.empty())
            ADD_FAILURE() << m_answers.size() << " queued message box answer(s) never asked for";
    }

    RecordingBoxes(const RecordingBoxes&) = delete;
    RecordingBoxes& operator=(const RecordingBoxes&) = delete;

    void Queue(int answer) { m_answers.push_back(answer); }
    const std::vector<MessageBoxRecord>& Boxes() const { return m_boxes; }

    QStringList Texts() const
    {
        QStringList texts;
        for (const MessageBoxRecord& box : m_boxes)
            texts.append(box.text);
        return texts;
    }

private:
    int Answer(const MessageBoxRecord& box)
    {
        m_boxes.push_back(box);
        const std::vector<int> buttons = MessageBoxAnswers(box.type);
        if (m_answers.empty()) {
            if (buttons.size() > 1)
                ADD_FAILURE() << "unanswered question: " << box.text.toStdString();
            return buttons.back();
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
            ADD_FAILURE() << "answer " << answer << " is not a button of: " << box.text.toStdString();
        return answer;
    }

    std::deque<int> m_answers;
    std::vector<MessageBoxRecord> m_boxes;
    MessageBoxHandler m_previous;
};

// Picks file names in place of the file dialogs while it lives: records every request
// and gives the queued answers (nullopt: cancelled) in turn. A dialog with no answer
// queued, or an answer never asked for, fails the test.
class ScriptedFileDialogs {
public:
    explicit ScriptedFileDialogs(std::initializer_list<std::optional<QString>> answers = {}) : m_answers(answers)
    {
        m_previous = SetFileDialogHandler([this](const FileDialogRequest& request) { return Answer(request); });
    }

    ~ScriptedFileDialogs()
    {
        SetFileDialogHandler(std::move(m_previous));
        if (!m_answers.empty())
            ADD_FAILURE() << m_answers.size() << " queued file dialog answer(s) never asked for";
    }

    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void Queue(std::optional<QString> answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

private:
    std::optional<QString> Answer(const FileDialogRequest& request)
    {
        m_requests.push_back(request);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return std::nullopt;
        }
        const std::optional<QString> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<std::optional<QString>> m_answers;
    std::vector<FileDialogRequest> m_requests;
    FileDialogHandler m_previous;
};
