// SPDX-License-Identifier: MIT

#include "app/commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLocale>

#include <algorithm>
#include <iterator>

#include "resources/strings.h"

namespace {

// The editor's options; each long name has its description in the string table.
// An option that takes a value names the value in valueName.
struct OptionDef {
    const char* shortName;
    const char* longName;
    // Null marks a plain switch; both the help text and the parser test this before they treat the
    // option as taking a value.
    const char* valueName;
};
// The order here is the order of the lines in the help. The parser is fed from the same table, so
// an option added here is both accepted and listed.
constexpr OptionDef kOptions[] = {
    {"h", "help", nullptr},
    {"v", "version", nullptr},
    {"o", "original", "ORIG"},
};

// The options that QGuiApplication and QApplication take out of the command line
// themselves; here they only need to be known, so that they are not refused.
constexpr struct {
    const char* name;
    // Decides whether the following word belongs to the option: without it, the "offscreen" of
    // "-platform offscreen" would be taken for a file to open.
    bool hasValue;
} kPlatformOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"display", true},         {"geometry", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
};

// Works in two passes, since the descriptions can be aligned only once the widest left column is
// known. "-h, --help" has 10 characters and "-o, --original ORIG" has 19, so the first is padded
// with 9 spaces.
QString HelpText(bool japanese)
{
    QStringList names;
    qsizetype width = 0;
    for (const OptionDef& o : kOptions) {
        QString n = QStringLiteral("-%1, --%2").arg(QLatin1String(o.shortName), QLatin1String(o.longName));
        if (o.valueName)
            n += u' ' + QLatin1String(o.valueName);
        width = std::max(width, n.size());
        names << n;
    }
    QString text = texts::CommandLineUsage(japanese) + u'\n' + texts::CommandLineOptions(japanese) + u'\n';
    for (qsizetype i = 0; i < names.size(); ++i)
        text += QStringLiteral("  %1  %2\n")
                    .arg(names[i].leftJustified(width),
                         texts::OptionDescription(QLatin1String(kOptions[i].longName), japanese));
    return text + u'\n' + texts::CommandLineExitStatus(japanese);
}

// The word of the command line that named an option, dashes and all.
QString AsWritten(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        // Words after a bare "--" are files even if they begin with a dash, so none of them can
        // have named the option.
        if (word == u"--")
            break;
        // Without an equals sign indexOf gives -1, for which left returns the whole word.
        // "--foo=1" is cut to "--foo" and then stripped to "foo", the form in which the parser
        // reports names.
        QStringView bare = QStringView(word).left(word.indexOf(u'='));
        while (bare.startsWith(u'-'))
            bare = bare.mid(1);
        // The dash is required so that a file called "foo" is not mistaken for the option "--foo".
        if (word.startsWith(u'-') && bare == name)
            return word;
    }
    return QStringLiteral("--") + name;
}

}  // namespace

EditorCommandLine ParseEditorCommandLine(const QStringList& arguments, bool japanese)
{
    QCommandLineParser parser;
    // "-platform offscreen" is one option, as the platform's options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionDef& o : kOptions) {
        QCommandLineOption option(QStringList{QLatin1String(o.shortName), QLatin1String(o.longName)});
        if (o.valueName)
            option.setValueName(QLatin1String(o.valueName));
        parser.addOption(option);
    }
    for (const auto& p : kPlatformOptions) {
        QCommandLineOption option(QLatin1String(p.name));
        if (p.hasValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    EditorCommandLine result;
    // Unlike process, parse neither prints nor exits, so every outcome can be handed back in the
    // result.
    const bool ok = parser.parse(arguments);
    result.files = parser.positionalArguments();
    // The order of the branches sets what wins: a parse error comes before everything, "--original
    // X --help" without a file is still a usage error, and help goes before version.
    if (!ok) {
        result.action = EditorCommandLine::Action::UsageError;
        const QStringList unknown = parser.unknownOptionNames();
        // Only the first unknown option is named. Other failures, such as a missing value, leave
        // this list empty and use the parser's own message.
        if (!unknown.isEmpty()) {
            result.text = texts::UnknownOption(AsWritten(arguments, unknown.first()), japanese);
        } else {
            result.text = texts::CommandLineError(parser.errorText(), japanese);
        }
    } else if (parser.isSet(QStringLiteral("original")) && result.files.isEmpty()) {
        result.action = EditorCommandLine::Action::UsageError;
        result.text = texts::CommandLineError(texts::OriginalWithoutFile(japanese), japanese);
    } else if (parser.isSet(QStringLiteral("help"))) {
        result.action = EditorCommandLine::Action::ShowHelp;
        result.text = HelpText(japanese);
    } else if (parser.isSet(QStringLiteral("version"))) {
        result.action = EditorCommandLine::Action::ShowVersion;
        result.text = texts::CommandLineVersion(japanese);
    } else {
        // Stays empty when the option was not given.
        result.original = parser.value(QStringLiteral("original"));
    }
    return result;
}

bool IsJapaneseLocale()
{
    return QLocale::system().language() == QLocale::Japanese;
}
