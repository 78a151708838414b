// SPDX-License-Identifier: MIT
// The editor's command line: what it asks for, and what the real program prints and
// returns for it without a display.

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "app/commandline.h"

namespace {

using Action = EditorCommandLine::Action;

// Checks the command line at two levels. The EditorCommandLine tests call ParseEditorCommandLine
// in this process and compare the action, the files, the original and the text it returns, while
// the EditorProgram test starts the built editor through RunEditor and looks at its exit code and
// both output streams. Both levels run tables of cases, with a trace that names the arguments of a
// failing one. The parser is told the language by a flag, the real program by its LANG variable,
// so the second level also covers the step from locale to language.
TEST(EditorCommandLine, ActionsFilesAndExitCodes)
{
    // The files expected show what counts as a FILE: after "--" a name may start with a dash, and
    // in "-platform offscreen -style=fusion -reverse a.gxt" the platform's options and the value
    // "offscreen" are taken out, which leaves a.gxt. A usage error wins over --help, and files
    // given beside an unknown option are still reported.
    const struct {
        QStringList args;
        Action action;
        QStringList files;
        int exitCode;
        const char* textHas;  // in the English text
    } cases[] = {
        {{}, Action::Run, {}, 0, ""},
        {{"a.gxt"}, Action::Run, {"a.gxt"}, 0, ""},
        {{"a.gxt", "b.gxt"}, Action::Run, {"a.gxt", "b.gxt"}, 0, ""},
        {{"--", "-dash.gxt"}, Action::Run, {"-dash.gxt"}, 0, ""},
        {{"-platform", "offscreen", "-style=fusion", "-reverse", "a.gxt"}, Action::Run, {"a.gxt"}, 0, ""},
        {{"--help"}, Action::ShowHelp, {}, 0, "Usage: tekimo [options] [FILE]"},
        {{"-h", "a.gxt"}, Action::ShowHelp, {"a.gxt"}, 0, "--version"},
        {{"--version"}, Action::ShowVersion, {}, 0, "Tekimo 1.0.0.2\nCopyright (C) 2026 Tekimo developers"},
        {{"-v"}, Action::ShowVersion, {}, 0, "MIT License"},
        {{"--bogus", "a.gxt"}, Action::UsageError, {"a.gxt"}, 2, "unknown option: --bogus"},
        {{"-x"}, Action::UsageError, {}, 2, "unknown option: -x"},
        {{"--help", "--bogus"}, Action::UsageError, {}, 2, "tekimo --help"},
        {{"-platform"}, Action::UsageError, {}, 2, "tekimo: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // The list starts with the program's name, as argv does, so the parser has to skip one
        // entry before the arguments. The false asks for the English text, which textHas is
        // written in.
        const EditorCommandLine line = ParseEditorCommandLine(QStringList{"tekimo"} + c.args, false);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.ExitCode(), c.exitCode);
        EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.textHas))) << line.text.toStdString();
    }
}

TEST(EditorCommandLine, AnOriginalBesideTheFile)
{
    // The original may stand before or after the file, joined by "=" or as the next argument. With
    // "--original en.gxt" alone, en.gxt is used up as the option's value, so no FILE is left and
    // the line is a usage error.
    const struct {
        QStringList args;
        Action action;
        QString original;
        const char* textHas;
    } cases[] = {
        {{"ja.gxt", "--original", "en.gxt"}, Action::Run, "en.gxt", ""},
        {{"--original=en.gxt", "ja.gxt"}, Action::Run, "en.gxt", ""},
        {{"-o", "en.gxt", "ja.gxt"}, Action::Run, "en.gxt", ""},
        {{"ja.gxt"}, Action::Run, "", ""},
        {{"--original", "en.gxt"}, Action::UsageError, "", "--original needs a FILE"},
        {{"ja.gxt", "--original"}, Action::UsageError, "", "tekimo: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const EditorCommandLine line = ParseEditorCommandLine(QStringList{"tekimo"} + c.args, false);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.original, c.original);
        EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.textHas))) << line.text.toStdString();
        // The files are compared for the lines that run, where en.gxt must not turn up among the
        // files to open.
        if (c.action == Action::Run) {
            EXPECT_EQ(line.files, QStringList{"ja.gxt"});
        }
    }
}

TEST(EditorCommandLine, TheHelpListsEveryOptionInTheLanguageAsked)
{
    const QString english = ParseEditorCommandLine({"tekimo", "--help"}, false).text;
    const QString japanese = ParseEditorCommandLine({"tekimo", "--help"}, true).text;
    for (const char* option : {"-h, --help", "-v, --version"}) {
        EXPECT_TRUE(english.contains(option)) << option;
        EXPECT_TRUE(japanese.contains(option)) << option;
    }
    EXPECT_TRUE(english.contains("Show this help and exit."));
    EXPECT_TRUE(english.contains("Exit status: 0 done, 1"));
    EXPECT_TRUE(japanese.startsWith("使い方: tekimo [オプション] [ファイル]"));
    EXPECT_TRUE(japanese.contains("このヘルプを表示して終了します。"));
    EXPECT_FALSE(japanese.contains("Show this help")) << japanese.toStdString();
    // The parser accepts -platform, as the first test shows, so its absence from the help has to
    // be checked separately.
    EXPECT_FALSE(english.contains("platform")) << "the platform's options are not ours to list";
    EXPECT_TRUE(ParseEditorCommandLine({"tekimo", "--bogus"}, true).text.contains("不明なオプションです: --bogus"));
}

// The program as a user starts it in a terminal: no display, only the locale set.
struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

// Starts the editor as a child process, waits for it to end and hands back what it printed,
// decoded as UTF-8.
ProgramRun RunEditor(const QStringList& args, const QString& lang)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES outrank LANG, and LANGUAGE can too, so a value inherited from the
    // developer's shell would decide the language instead of the case. QT_QPA_PLATFORM goes as
    // well, or a setting such as offscreen would hide a program that needs a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(name);
    env.insert("LANG", lang);
    process.setProcessEnvironment(env);
    process.start(TEKIMO_EDITOR, args);
    // An EXPECT, because ASSERT macros need a function that returns void. After a failed start or
    // 30 seconds without an end the test is marked failed, and the values returned below mean
    // little.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(EditorProgram, AnswersHelpVersionAndUsageErrorsWithoutADisplay)
{
    const struct {
        QStringList args;
        const char* lang;
        int exitCode;
        const char* outHas;
        const char* errHas;
    } cases[] = {
        {{"--help"}, "C", 0, "Usage: tekimo [options] [FILE]", ""},
        {{"--help"}, "ja_JP.UTF-8", 0, "使い方: tekimo", ""},
        {{"--version"}, "en_US.UTF-8", 0, "Tekimo 1.0.0.2", ""},
        {{"--version"}, "ja_JP.UTF-8", 0, "ライセンス: MIT License", ""},
        {{"--frobnicate", "a.gxt"}, "C", 2, "", "tekimo: unknown option: --frobnicate"},
        {{"--frobnicate"}, "ja_JP.UTF-8", 2, "", "不明なオプションです: --frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " " + c.lang);
        const ProgramRun run = RunEditor(c.args, c.lang);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.outHas))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errHas))) << run.err.toStdString();
        // Checks the stream in both directions: exit code 0 needs something on stdout, exit code 2
        // needs stdout empty.
        EXPECT_EQ(run.out.isEmpty(), c.exitCode != 0) << "help and version on stdout, errors on stderr";
    }
}

}  // namespace
