// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "text/shown.h"

#include "view/previewruns.h"

class CMyView;
class QLabel;

// One text drawn as the game would: light letters on a dark scene, in the colours
// of its tokens, broken at ~n~ and where the width ends, keys as boxed labels and
// number slots as boxes.
class CPreviewCanvas : public QWidget {
    Q_OBJECT

public:
    explicit CPreviewCanvas(QWidget* parent = nullptr);

    void SetRuns(std::vector<PreviewRun> runs);
    const std::vector<PreviewRun>& Runs() const { return m_runs; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<PreviewRun> m_runs;
};

// The preview dock's content: the entry selected in the list as the game would draw
// it and, while an original is open, the original's beside it. It follows the
// list's selection, its mode and the entry's text.
class CPreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit CPreviewPane(CMyView* view, QWidget* parent = nullptr);

    CPreviewCanvas* Translation() const { return m_pTranslation; }
    CPreviewCanvas* Original() const { return m_pOriginal; }  // hidden while no original is open
    // A text being typed, in place of the selected entry's stored one until the selection
    // or the stored text changes.
    void ShowTyped(const std::string& fileBytes, entrytext::Mode mode);

private:
    void Refresh();

    CMyView* m_pView;
    CPreviewCanvas* m_pTranslation;
    CPreviewCanvas* m_pOriginal;
    QWidget* m_pOriginalSide;
};
