// SPDX-License-Identifier: MIT
// The editor's own speed: opening and listing, switching tables, and a table of a
// million entries (listing, scrolling, editing, peak memory), on the offscreen platform
// with the real program.
#include <QAbstractItemView>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/myapp.h"
#include "bench/gxtgen.h"
#include "bench/procstatus.h"
#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "frame/mainframe.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "view/myview.h"

namespace {

using Clock = std::chrono::steady_clock;

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString MakeFile(const char* name, const gxtgen::Options& options)
{
    const QString path = Scratch().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path))
        gxtgen::WriteBytes(path.toStdString(), gxtgen::Generate(options));
    return path;
}

QString RealSizeFile()
{
    return MakeFile("real.gxt", gxtgen::Options{});
}

// MAIN of 5,300 entries and one further table of 5,000.
QString TwoBigTablesFile()
{
    gxtgen::Options options;
    options.missionTables = 1;
    options.missionEntries = 5000;
    return MakeFile("two.gxt", options);
}

gxtgen::Options MillionOptions()
{
    gxtgen::Options options;
    options.mainEntries = 1000000;
    options.missionTables = 2;
    options.missionEntries = 100;
    return options;
}

QString MillionFile()
{
    return MakeFile("million.gxt", MillionOptions());
}

// The program, started with no file and shown: "ready".
class Program {
public:
    Program()
    {
        SetMessageBoxHandler([](const MessageBoxRecord&) { return IDOK; });
        m_app = std::make_unique<CMyApp>();
        m_app->m_strProgramPath = Scratch().filePath(QStringLiteral("tekimo"));
        m_app->m_arguments = QStringList{m_app->m_strProgramPath};
        m_app->InitInstance();
        Settle();
    }
    ~Program()
    {
        View()->GetDocument()->SetModifiedFlag(false);
        m_app->m_pMainWnd->close();
        m_app.reset();
    }

    CMyView* View() const { return static_cast<CMyView*>(m_app->m_pMainWnd->GetActiveView()); }
    CMyApp& App() const { return *m_app; }

    // Layout and paint, as the event loop would before the user sees anything.
    void Settle() const
    {
        QCoreApplication::processEvents();
        View()->viewport()->repaint();
    }
    // What the event loop does next: the posted events, and a paint of what they made dirty.
    void ProcessEvents() const { QCoreApplication::processEvents(); }

private:
    std::unique_ptr<CMyApp> m_app;
};

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void OpenAndList(benchmark::State& state, const QString& path)
{
    Program program;
    int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        program.App().OpenDocumentFile(path);
        program.Settle();
        state.SetIterationTime(Seconds(start));
        rows = program.View()->model()->rowCount();
        program.App().OpenDocumentFile(QString());  // back to an empty document, untimed
    }
    state.counters["rows"] = rows;
}

void BM_OpenRealSizeListTable0(benchmark::State& state)
{
    OpenAndList(state, RealSizeFile());
}

void BM_SwitchToTableOf5000(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(TwoBigTablesFile());
    program.Settle();
    CMyDoc* doc = program.View()->GetDocument();
    const CShowTableHint second(1), first(0);
    int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        doc->UpdateAllViews(nullptr, &second);
        program.Settle();
        state.SetIterationTime(Seconds(start));
        rows = program.View()->model()->rowCount();
        doc->UpdateAllViews(nullptr, &first);
    }
    state.counters["rows"] = rows;
}

void BM_OpenMillionEntries(benchmark::State& state)
{
    OpenAndList(state, MillionFile());
}

void BM_MillionScrollToEnd(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(MillionFile());
    program.Settle();
    QScrollBar* bar = program.View()->verticalScrollBar();
    for (auto _ : state) {
        const auto start = Clock::now();
        bar->setValue(bar->value() == bar->maximum() ? 0 : bar->maximum());
        program.Settle();
        state.SetIterationTime(Seconds(start));
    }
}

void BM_MillionEditCommit(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(MillionFile());
    program.Settle();
    // The edited row on screen, so that its repaint is timed too.
    QScrollBar* bar = program.View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    program.Settle();
    QAbstractItemModel* model = program.View()->model();
    const QModelIndex index = model->index(999999, 0);
    int n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        model->setData(index, QStringLiteral("ｴﾃﾞｨｯﾄ %1").arg(++n), Qt::EditRole);
        // Not Settle: a forced repaint of every row on screen would time the painting
        // of rows the edit never touched.
        program.ProcessEvents();
        state.SetIterationTime(Seconds(start));
    }
}

BENCHMARK(BM_OpenRealSizeListTable0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SwitchToTableOf5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OpenMillionEntries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MillionScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MillionEditCommit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// An original for the file of options: the same tables and keys, with the texts of
// every other entry (or of every entry) differing, so that those read as translated.
QString MakeOriginal(const char* name, const gxtgen::Options& options, bool everyEntry)
{
    const QString path = Scratch().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path)) {
        std::vector<gxtgen::Table> tables = gxtgen::MakeTables(options);
        for (gxtgen::Table& table : tables)
            for (size_t i = 0; i < table.entries.size(); i += everyEntry ? 1 : 2)
                table.entries[i].text += " (en)";
        gxtgen::WriteBytes(path.toStdString(), gxtgen::Layout(tables));
    }
    return path;
}

void BM_OpenOriginalRealSizeAndRelist(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(RealSizeFile());
    program.Settle();
    const QString original = MakeOriginal("real-en.gxt", gxtgen::Options{}, false);
    CMyDoc* doc = program.View()->GetDocument();
    int columns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        doc->OpenOriginal(original);
        program.Settle();
        state.SetIterationTime(Seconds(start));
        columns = program.View()->model()->columnCount();
        doc->CloseOriginal();
        program.Settle();
    }
    state.counters["columns"] = columns;
}

void BM_UntranslatedOnlyOfMillionRows(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(MillionFile());
    program.View()->GetDocument()->OpenOriginal(MakeOriginal("million-en.gxt", MillionOptions(), false));
    program.Settle();
    CFrameWnd* frame = program.App().m_pMainWnd;
    int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame->Execute(ID_VIEW_UNTRANSLATED_ONLY);
        program.Settle();
        state.SetIterationTime(Seconds(start));
        rows = program.View()->model()->rowCount();
        frame->Execute(ID_VIEW_UNTRANSLATED_ONLY);
        program.Settle();
    }
    state.counters["rows"] = rows;
}

void BM_NextUntranslatedNoneLeftIn12600Tables(benchmark::State& state)
{
    Program program;
    gxtgen::Options options;
    options.scale = 100;
    program.App().OpenDocumentFile(MakeFile("hundred.gxt", options));
    program.View()->GetDocument()->OpenOriginal(MakeOriginal("hundred-en.gxt", options, true));
    program.Settle();
    CFrameWnd* frame = program.App().m_pMainWnd;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame->Execute(ID_EDIT_NEXT_UNTRANSLATED);
        program.ProcessEvents();
        state.SetIterationTime(Seconds(start));
    }
    state.counters["tables"] = double(program.View()->GetDocument()->GetTableSet()->TableCount());
}

BENCHMARK(BM_OpenOriginalRealSizeAndRelist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_UntranslatedOnlyOfMillionRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NextUntranslatedNoneLeftIn12600Tables)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A click from one entry to the next with the editor pane and the preview shown: both
// follow the selection before the event loop next waits.
void BM_SelectEntryUpdatesPaneAndPreview(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(RealSizeFile());
    program.View()->GetDocument()->OpenOriginal(MakeOriginal("real-en.gxt", gxtgen::Options{}, false));
    auto* frame = static_cast<CMainFrame*>(program.App().m_pMainWnd);
    frame->m_wndEditorDock->show();
    frame->m_wndPreviewDock->show();
    program.Settle();
    int row = 10;
    for (auto _ : state) {
        row = row == 10 ? 11 : 10;
        const auto start = Clock::now();
        program.View()->SelectRow(row, true);
        program.ProcessEvents();
        state.SetIterationTime(Seconds(start));
    }
}

// One keystroke in the filter box over a table of a million rows beside its original:
// every row's text, original and key looked at, the list shown anew.
void BM_FilterBoxKeystrokeOfMillionRows(benchmark::State& state)
{
    Program program;
    program.App().OpenDocumentFile(MillionFile());
    program.View()->GetDocument()->OpenOriginal(MakeOriginal("million-en.gxt", MillionOptions(), false));
    program.Settle();
    const QString typed[] = {QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("e"), QStringLiteral("en")};
    size_t n = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        program.View()->SetFilterText(typed[n++ % std::size(typed)]);
        program.Settle();
        state.SetIterationTime(Seconds(start));
        rows = program.View()->model()->rowCount();
    }
    state.counters["rows"] = rows;
}

// The problems dock over the hundred-times file beside an original whose every other
// text has other tokens: shown, it lists the whole file; an edit that breaks a text's
// tokens and the next that mends them each change one row.
struct HundredWithProblems {
    HundredWithProblems()
    {
        gxtgen::Options options;
        options.scale = 100;
        program.App().OpenDocumentFile(MakeFile("hundred.gxt", options));
        const QString original = Scratch().filePath(QStringLiteral("hundred-tokens.gxt"));
        if (!QFile::exists(original)) {
            std::vector<gxtgen::Table> tables = gxtgen::MakeTables(options);
            for (gxtgen::Table& table : tables)
                for (size_t i = 0; i < table.entries.size(); i += 2)
                    table.entries[i].text += " ~n~";
            gxtgen::WriteBytes(original.toStdString(), gxtgen::Layout(tables));
        }
        program.View()->GetDocument()->OpenOriginal(original);
        program.Settle();
    }
    QDockWidget* Dock() const { return static_cast<CMainFrame*>(program.App().m_pMainWnd)->m_wndProblemsDock; }

    Program program;
};

void BM_ProblemsDockShownOverHundredTimes(benchmark::State& state)
{
    HundredWithProblems file;
    for (auto _ : state) {
        const auto start = Clock::now();
        file.Dock()->show();
        file.program.ProcessEvents();
        state.SetIterationTime(Seconds(start));
        file.Dock()->hide();
        file.program.View()->GetDocument()->UpdateAllViews(nullptr, nullptr);  // stale again, untimed
    }
    state.counters["problems"] = file.Dock()->widget()->findChild<QAbstractItemView*>()->model()->rowCount();
}

void BM_ProblemsDockAfterAnEdit(benchmark::State& state)
{
    HundredWithProblems file;
    file.Dock()->show();
    file.program.Settle();
    CMyDoc* doc = file.program.View()->GetDocument();
    const std::string kept(doc->GetTableSet()->Text(0, 1));
    bool broken = false;
    for (auto _ : state) {
        broken = !broken;
        const auto start = Clock::now();
        // Every view hears of the edit before this returns, the dock's list included; the
        // repaint that follows is the table selector's as much as anything's (its 12,600
        // items measured again when one of them changes), so it is not timed here.
        doc->SetEntryText(0, 1, broken ? kept + "~r~" : kept);
        state.SetIterationTime(Seconds(start));
        file.program.ProcessEvents();
    }
    state.counters["problems"] = file.Dock()->widget()->findChild<QAbstractItemView*>()->model()->rowCount();
}

BENCHMARK(BM_ProblemsDockShownOverHundredTimes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProblemsDockAfterAnEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SelectEntryUpdatesPaneAndPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_FilterBoxKeystrokeOfMillionRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// Run in a process of its own so that nothing else counts towards the peak.
int PeakMemoryOfMillion(const char* path)
{
    Program program;
    program.App().OpenDocumentFile(QString::fromLocal8Bit(path));
    program.Settle();
    QScrollBar* bar = program.View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    program.Settle();
    program.View()->model()->setData(program.View()->model()->index(0, 0), QStringLiteral("ｴﾃﾞｨｯﾄ"), Qt::EditRole);
    program.Settle();
    const long long peak = ProcStatusBytes("VmHWM");
    std::printf("%lld\n", peak < 0 ? -1 : peak / 1024);  // KiB, as the parent reads it
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform warns of every window it cannot size to its hints.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0)
        return PeakMemoryOfMillion(argv[2]);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const QString million = MillionFile();
    const std::string command = std::string("\"") + argv[0] + "\" --peak-memory \"" + million.toStdString() + "\"";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        long kib = -1;
        if (std::fscanf(pipe, "%ld", &kib) == 1)
            std::printf(
                "peak memory with a table of 1,000,000 entries open, scrolled and edited: %.1f MB (target < 500 MB)\n",
                double(kib) / 1024.0);
        pclose(pipe);
    }
    return 0;
}
