// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "framework/filedialog.h"
#include "framework/messagebox.h"

namespace {

// What a program hands the framework as it starts, given here by the suite in its
// place: the title on every box and the document type of the file dialogs.
class TestProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        AfxSetAppTitle(QStringLiteral("Tekimo"));
        AfxSetDocumentFileType({QString::fromUtf8("GXT ファイル (*.gxt)"), QStringLiteral(".gxt")});
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestProgramEnvironment);

}  // namespace
