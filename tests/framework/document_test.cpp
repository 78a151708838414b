// SPDX-License-Identifier: MIT

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "framework/document.h"
#include "gxt/bytefile.h"

TEST(FileErrorReason, NamesWhatWentWrong)
{
    const struct {
        FileError::Op op;
        int errnum;
        const char* reason;
    } cases[] = {
        {FileError::Op::Write, EROFS, "読み取り専用のファイルシステムです。"},
        {FileError::Op::Open, EROFS, "読み取り専用のファイルシステムです。"},
        {FileError::Op::Write, EACCES, "アクセスが拒否されました。"},
        {FileError::Op::Open, EPERM, "アクセスが拒否されました。"},
        {FileError::Op::Write, ENOSPC, "ディスクの空き領域が不足しています。"},
        {FileError::Op::Open, ENOENT, "ファイルが見つかりません。"},
        {FileError::Op::Open, EISDIR, "フォルダーはファイルとして開けません。"},
        {FileError::Op::Read, EIO, "ファイルの読み込み中にエラーが発生しました。"},
        {FileError::Op::Write, EIO, "ファイルの書き込み中にエラーが発生しました。"},
        {FileError::Op::Open, 0, "ファイルを使用できません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnum);
        EXPECT_EQ(FileErrorReason(FileError(c.op, "x", c.errnum, "")).toStdString(), c.reason);
    }
}

// Every name the system gives comes back as the same bytes, UTF-8 or not.
TEST(PathFromLocal, KeepsEveryByteOfAName)
{
    const struct {
        std::string bytes;
        std::u16string shown;
    } cases[] = {
        {"plain/name.gxt", u"plain/name.gxt"},
        {"\xe6\x97\xa5\xe6\x9c\xac.gxt", u"日本.gxt"},
        {"caf\xe9.gxt", u"caf\xdce9.gxt"},                // Latin-1
        {"\x93\xfa\x96\x7b", u"\xdc93\xdcfa\xdc96\x7b"},  // code page 932
        {"\xed\xa0\x80", u"\xdced\xdca0\xdc80"},          // a surrogate in UTF-8 is no character
        {"\xc0\xaf", u"\xdcc0\xdcaf"},                    // nor an overlong form
        {"\xf0\x9f\x98\x80!", u"\U0001F600!"},            // a character outside the BMP
        {"\xf0\x9f\x98", u"\xdcf0\xdc9f\xdc98"},          // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString path = PathFromLocal(c.bytes);
        EXPECT_EQ(path.toStdU16String(), c.shown);
        EXPECT_EQ(LocalPath(path), c.bytes);
    }
    // Every byte after an ASCII letter, alone and doubled.
    for (int b = 1; b < 256; ++b) {
        const std::string bytes = std::string("a") + char(b) + char(b);
        EXPECT_EQ(LocalPath(PathFromLocal(bytes)), bytes) << b;
    }
}
