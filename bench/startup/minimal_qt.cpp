// SPDX-License-Identifier: MIT
// The yardstick of the editor's start-up: a Qt window of the editor's kind that reads
// nothing. Four Japanese menus, a tool bar with a combo box, a status bar with two
// Japanese labels and a table of 30 rows in the list's Japanese fonts, so that what
// the toolkit and the fonts cost is paid here too. It reports its first paint as the
// editor does.
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include <initializer_list>

#include "framework/firstpaint.h"

namespace {

class RowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 30; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 1)
            return QStringLiteral("$%1").arg(0x87AA5F00u + uint(index.row()), 8, 16, QChar(u'0')).toUpper();
        return QStringLiteral("ｶﾞｿﾘﾝｽﾀﾝﾄﾞ %1 ~r~CJ~s~").arg(index.row() + 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return section == 0 ? QStringLiteral("TEXT") : QStringLiteral("KEY");
    }
};

void AddMenu(QMainWindow& window, const QString& title, std::initializer_list<const char16_t*> items)
{
    QMenu* menu = window.menuBar()->addMenu(title);
    for (const char16_t* item : items)
        menu->addAction(QString::fromUtf16(item));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstPaintReport::InstallIfAsked(1);
    QMainWindow window;
    window.resize(800, 600);
    window.setWindowTitle(QStringLiteral("無題 - 最小"));

    AddMenu(window, QStringLiteral("ファイル(&F)"), {u"開く(&O)...", u"上書き保存(&S)", u"アプリケーションの終了(&X)"});
    AddMenu(window, QStringLiteral("編集(&E)"), {u"元に戻す(&U)", u"やり直し(&R)", u"検索(&F)..."});
    AddMenu(window, QStringLiteral("表示(&V)"), {u"ツール バー(&T)", u"ステータス バー(&S)", u"日本語字幕(&J)"});
    AddMenu(window, QStringLiteral("ヘルプ(&H)"), {u"バージョン情報(&A)..."});

    auto* bar = window.addToolBar(QStringLiteral("テーブル"));
    auto* combo = new QComboBox(bar);
    combo->addItems({QStringLiteral("MAIN"), QStringLiteral("INTRO"), QStringLiteral("MOB1")});
    bar->addWidget(combo);

    window.statusBar()->addWidget(new QLabel(QStringLiteral("レディ"), window.statusBar()), 1);
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("日本語字幕"), window.statusBar()));

    auto* table = new QTableView(&window);
    table->setModel(new RowsModel(table));
    QFont listFont(QStringLiteral("IPAGothic"));
    listFont.setPointSize(10);
    table->setFont(listFont);
    QFont headerFont(QStringLiteral("IPAPGothic"));
    headerFont.setPointSize(9);
    table->horizontalHeader()->setFont(headerFont);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setColumnWidth(1, 90);
    table->setWordWrap(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
    window.setCentralWidget(table);

    window.show();
    return app.exec();
}
