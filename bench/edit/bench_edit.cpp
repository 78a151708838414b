// SPDX-License-Identifier: MIT
// The editing commands at their largest, through the view and the document as the
// editor runs them (every view update included):
//   replace all over a table of 1,000,000 rows with 100,000 matches, and its undo:
//     each under 0.5 s;
//   find in every table of the 100-times file (12,600 tables) for a text no row holds:
//     under 0.5 s;
//   the undo stack after 100,000 single edits: under 50 MB (heap it gives back when
//     cleared), printed after the benchmarks.
#include <QApplication>
#include <QString>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/gxtgen.h"
#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/archive.h"
#include "framework/messagebox.h"
#include "gxt/bytefile.h"
#include "view/myview.h"
#include "view/replacecommands.h"

namespace {

const QString kAbsent = QStringLiteral("Nowhere to be found");

struct Editor {
    std::unique_ptr<CMyDoc> doc = std::make_unique<CMyDoc>();
    std::unique_ptr<CMyView> view = std::make_unique<CMyView>();
};

// A document of the tables, listed by a view from table 0.
std::unique_ptr<Editor> Open(const std::vector<gxtgen::Table>& tables)
{
    auto editor = std::make_unique<Editor>();
    MemoryFile file(gxtgen::Layout(tables));
    editor->view->AttachDocument(editor->doc.get());
    // Read as an open reads it, which lists table 0.
    CArchive ar(file, CArchive::load);
    try {
        editor->doc->Serialize(ar);
    } catch (const CUserException&) {
        return nullptr;
    }
    return editor;
}

// MAIN with a million rows, every tenth holding the find text once.
Editor& MillionRows()
{
    static std::unique_ptr<Editor> editor = [] {
        gxtgen::Options options;
        options.mainEntries = 1000000;
        options.missionTables = 0;
        std::vector<gxtgen::Table> tables = gxtgen::MakeTables(options);
        for (size_t i = 0; i < tables[0].entries.size(); i += 10)
            tables[0].entries[i].text += " NEEDLE";
        return Open(tables);
    }();
    return *editor;
}

Editor& HundredTimes()
{
    static std::unique_ptr<Editor> editor = [] {
        gxtgen::Options options;
        options.scale = 100;
        return Open(gxtgen::MakeTables(options));
    }();
    return *editor;
}

void BM_ReplaceAll(benchmark::State& state)
{
    Editor& e = MillionRows();
    for (auto _ : state) {
        const size_t replaced = e.view->GetPart<CReplaceCommands>()->ReplaceAllTexts(
            QStringLiteral("needle"), QStringLiteral("pin"), false, false);
        state.PauseTiming();
        if (replaced != 100000) {
            state.SkipWithError("not 100,000 replaced");
            return;
        }
        e.doc->Undo();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(e.view->Model()->rowCount());
}

void BM_UndoReplaceAll(benchmark::State& state)
{
    Editor& e = MillionRows();
    for (auto _ : state) {
        state.PauseTiming();
        e.view->GetPart<CReplaceCommands>()->ReplaceAllTexts(QStringLiteral("needle"), QStringLiteral("pin"), false,
                                                             false);
        state.ResumeTiming();
        e.doc->Undo();
    }
    if (e.doc->GetTableSet()->Text(0, 0).find("NEEDLE") == std::string_view::npos)
        state.SkipWithError("the undo did not bring the texts back");
}

void BM_FindEveryTableNoMatch(benchmark::State& state)
{
    Editor& e = HundredTimes();
    for (auto _ : state) {
        const bool found = e.view->SearchList(kAbsent, true, false, true);
        if (found) {
            state.SkipWithError("the absent text was found");
            return;
        }
    }
    state.counters["tables"] = double(e.doc->GetTableSet()->TableCount());
}

BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindEveryTableNoMatch)->Unit(benchmark::kMillisecond);

// The heap that 100,000 single edits' steps hold: what clearing the stack gives back.
int UndoStackMemory()
{
    gxtgen::Options options;
    std::unique_ptr<Editor> e = Open(gxtgen::MakeTables(options));
    const GXT& gxt = *e->doc->GetTableSet();
    const size_t rows = gxt.EntryCount(0);
    for (int i = 0; i < 100000; ++i) {
        const size_t row = size_t(i) % rows;
        std::string text(gxt.Text(0, row));
        text += char('a' + i % 26);
        e->doc->SetEntryText(0, row, text);
    }
    const size_t steps = size_t(e->doc->UndoStack().count());
    const size_t held = mallinfo2().uordblks;
    e->doc->UndoStack().clear();
    const size_t freed = held - mallinfo2().uordblks;
    const double mb = double(freed) / (1024.0 * 1024.0);
    std::printf("undo stack after %zu single edits: %.1f MB (%.0f bytes a step; target under 50 MB)\n", steps, mb,
                double(freed) / double(steps));
    return steps == 100000 && mb < 50.0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    SetMessageBoxHandler([](const MessageBoxRecord&) { return IDOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return UndoStackMemory();
}
