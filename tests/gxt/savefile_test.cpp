// SPDX-License-Identifier: MIT
// The one crash-safe writer: the target is the old file or the whole new one, and no
// temporary file outlives a save.
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gxt/platform.h"
#include "gxt/savefile.h"
#include "scratchfolder.h"
#ifndef _WIN32
#include "filesizelimit.h"
#include "withoutdacoverride.h"
#endif

namespace fs = std::filesystem;

namespace {

// Runs saves against real files in a scratch folder and judges them by what is left on disk: the
// target's bytes, its mode or type, and the set of names around it. The fixture makes a new folder
// before a test and removes it afterwards, so a leftover temporary file shows up as an extra name.
// Failures are provoked from outside, by permissions, a size limit, odd targets or a sync hook,
// and are expected as a FileError. The hook keeps its state in statics, which its guard object
// resets. The backup tests at the end build on the same fixture.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-save-");
        // NewScratchFolder returns an empty path on failure. A fatal failure in SetUp skips the
        // test body, so no test goes on to write relative to the working directory.
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override
    {
        // Removing entries takes write and search permission on the folder holding them, so the
        // owner's bits are added first. The change does not descend: an empty subfolder without
        // write permission can still be removed, because that needs write access to its parent
        // only.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Put(const std::string& name, const std::string& bytes) const
    {
        // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before a save looks at it.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // Every name in the folder, hidden ones too.
    std::set<std::string> Names() const
    {
        // The directory iterator gives names in no set order; a set lets the tests compare the
        // whole folder content at once.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // The SaveFile is local, so if Write or Commit throws it is destroyed during unwinding, before
    // the caller's catch block and its checks of the folder run.
    static void Save(const std::string& path, const std::string& bytes)
    {
        SaveFile file(path);
        file.Write(bytes.data(), bytes.size());
        file.Commit();
    }

    fs::path m_dir;
};

TEST_F(SaveFileTest, ACommitPutsTheNewBytesInPlaceAndLeavesNothingElse)
{
#ifdef _WIN32
    Save(Path("new.gxt"), "fresh");
#else
    // The mode of a new file depends on the process's umask. Fixing it at 022 makes the result
    // predictable: 0666 without 022 is 0644.
    const mode_t mask = ::umask(022);
    Save(Path("new.gxt"), "fresh");
    ::umask(mask);
    EXPECT_EQ(fs::status(Path("new.gxt")).permissions(), fs::perms(0644)) << "a new file as any new file";
#endif
    EXPECT_EQ(Slurp(Path("new.gxt")), "fresh");

    const std::string old = Put("old.gxt", "old bytes");
#ifndef _WIN32
    ::chmod(old.c_str(), 0640);
#endif
    // Zero bytes are a valid new content: the commit must leave an empty file, not take the empty
    // write as nothing to do and keep the 9 old bytes.
    Save(old, "");
    EXPECT_EQ(Slurp(old), "");
#ifndef _WIN32
    // 0640 is not what umask 022 gives a new file (0644), so this mode can only have come from the
    // file that was replaced.
    EXPECT_EQ(fs::status(old).permissions(), fs::perms(0640)) << "the replaced file's permissions";
#endif
    EXPECT_EQ(Names(), (std::set<std::string>{"new.gxt", "old.gxt"}));
}

// The temporary file has a name that only this program makes, and what killed saves
// of a target left beside it goes with the next save of that target, and only that.
TEST_F(SaveFileTest, TemporaryNamesAreOursAndTheNextSaveClearsThoseLeft)
{
    const std::string target = Put("text.gxt", "old");
    {
        SaveFile file(target);
        // The temporary file is there as soon as the SaveFile is constructed, before any Write.
        std::set<std::string> names = Names();
        names.erase("text.gxt");
        // Fatal, because the next line dereferences begin(), which an empty set does not allow.
        ASSERT_EQ(names.size(), 1u);
        const std::string temp = *names.begin();
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(temp.rfind(".text.gxt.tekimo-", 0), 0u) << temp;
        // The prefix has 17 characters and the varying part 6, which makes 23 in total.
        EXPECT_EQ(temp.size(), std::string(".text.gxt.tekimo-").size() + 6) << temp;
    }  // not committed: gone
    EXPECT_EQ(Names(), std::set<std::string>{"text.gxt"});

    // As killed saves leave them, and names that only look alike.
    const std::set<std::string> left = {".text.gxt.tekimo-AbC123", ".text.gxt.tekimo-zzzzzz"};
    // Each name misses the pattern in one way: eight characters after the dash, none after it, no
    // "tekimo-" marker, another target's name, and no leading dot.
    const std::set<std::string> others = {".text.gxt.tekimo-toolong1", ".text.gxt.tekimo-", ".text.gxt.XYZ123",
                                          ".third.gxt.tekimo-AbC123", "text.gxt.tekimo-AbC123"};
    for (const std::string& name : left)
        Put(name, "stale");
    for (const std::string& name : others)
        Put(name, "not ours to remove");
    Save(Path("other.gxt"), "a save of another target");
    for (const std::string& name : left)
        EXPECT_TRUE(Names().count(name)) << name << " stays for a save of another target";
    Save(target, "new");
    EXPECT_EQ(Slurp(target), "new");
    // The names in "left" are missing from the expected set: the save of text.gxt must have
    // removed them, while the look-alikes stay.
    std::set<std::string> expected = others;
    expected.insert({"text.gxt", "other.gxt"});
    EXPECT_EQ(Names(), expected);
}

namespace {

// What the sync seam has seen, and which sync it fails.
struct SyncWatch {
    // Hook is a static function and is handed no object, so what it records and returns has to
    // live in statics. Only one SyncWatch should be alive at a time.
    static inline std::vector<std::string> seen;  // "file" or the folder synced
    static inline int failFile = 0;               // the errno the file's sync fails with, or 0

    // Stands in for the real sync. A call with kNoHandle is for a folder and is recorded by its
    // path; any other is for the file. The result is an errno, with 0 for success, and only the
    // file's sync can be made to fail.
    static int Hook(platform::Handle handle, const std::string& folder)
    {
        seen.push_back(handle == platform::kNoHandle ? folder : "file");
        return handle == platform::kNoHandle ? 0 : failFile;
    }
    SyncWatch()
    {
        // Statics outlive a test, so what an earlier one left is cleared before the hook can be
        // called.
        seen.clear();
        failFile = 0;
        platform::SetSyncHook(&Hook);
    }
    // Without this, saves in later tests would still go to the hook and fail with whatever
    // failFile was last set to.
    ~SyncWatch() { platform::SetSyncHook(nullptr); }
};

}  // namespace

TEST_F(SaveFileTest, ACommitSyncsTheFileAndThenItsFolder)
{
    const std::string target = Put("synced.gxt", "old");
    SyncWatch watch;
    Save(target, "new");
    EXPECT_EQ(Slurp(target), "new");
    const std::string folder = fs::path(target).parent_path().string();
    // The order matters. The file's bytes must be on disk before the rename makes them the target,
    // and syncing the folder afterwards makes the rename itself durable.
    EXPECT_EQ(SyncWatch::seen, (std::vector<std::string>{"file", folder}));
}

TEST_F(SaveFileTest, ASyncThatFailsFailsTheSaveAndKeepsTheOldFile)
{
    const std::string target = Put("synced.gxt", "old");
    SyncWatch watch;
    // Set after the watch is constructed, as its constructor puts failFile back to 0.
    SyncWatch::failFile = EIO;
    try {
        Save(target, "new");
        ADD_FAILURE() << "the save went through";
    } catch (const FileError& e) {
        // A failed sync is reported as a failed write, with the errno the hook returned passed
        // through.
        EXPECT_EQ(e.op(), FileError::Op::Write);
        EXPECT_EQ(e.errnum(), EIO);
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"synced.gxt"});
    EXPECT_EQ(SyncWatch::seen, std::vector<std::string>{"file"}) << "no rename, so no folder to sync";
}

// A save by root of a file that belongs to someone else leaves it theirs, set-id
// bits and all (a change of owner would clear them).
TEST_F(SaveFileTest, OwnerGroupAndModeAreKept)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no POSIX owner, group and mode";
#else
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const std::string target = Put("theirs.gxt", "old");
    // The ids are plain numbers, so no account or group with them has to exist.
    ASSERT_EQ(::chown(target.c_str(), 12345, 23456), 0);
    // Comes after chown, which may clear the set-group-ID bit (02000) that this mode includes.
    ASSERT_EQ(::chmod(target.c_str(), 02750), 0);
    Save(target, "new");

    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    // st_mode also holds the file type; the mask 07777 leaves the permission, set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 02750u);
    EXPECT_EQ(Slurp(target), "new");
#endif
}

// Paths are UTF-8 on every system: Windows gets them as UTF-16, not in its local
// code page, which has no room for most of these characters.
TEST_F(SaveFileTest, ANameOutsideAsciiIsThatNameOnDisk)
{
    const fs::path onDisk = m_dir / fs::path(u8"字幕 Été ﾐｯｼｮﾝ.gxt");
    // u8string() gives char8_t characters, which do not convert to std::string by themselves. The
    // bytes are copied one by one, unchanged.
    const auto utf8 = [](const fs::path& p) {
        const std::u8string text = p.u8string();
        return std::string(text.begin(), text.end());
    };
    const std::string path = utf8(onDisk);
    Save(path, "bytes");
    // The first save makes the file and the second replaces it, so the name is converted correctly
    // both for a new target and for one that has to be found.
    Save(path, "again");
    EXPECT_EQ(Slurp(onDisk), "again");
    DiskFile in(path, DiskFile::Mode::Read);
    // Zero-filled and longer than the 5 bytes read, so the text is terminated for the string
    // comparison.
    char got[8] = {};
    EXPECT_EQ(in.Read(got, sizeof got), 5u);
    EXPECT_STREQ(got, "again");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir))
        names.push_back(utf8(e.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"字幕 Été ﾐｯｼｮﾝ.gxt"});
}

TEST_F(SaveFileTest, WithoutACommitTheTargetKeepsItsBytes)
{
    const std::string target = Put("keep.gxt", "old bytes");
    {
        SaveFile file(target);
        // Nothing commits these 4 bytes; leaving the scope destroys the SaveFile, which must drop
        // them together with the temporary file.
        file.Write("half", 4);
        EXPECT_EQ(Names().size(), 2u) << "the temporary file lies beside the target";
    }
    EXPECT_EQ(Slurp(target), "old bytes");
    EXPECT_EQ(Names(), std::set<std::string>{"keep.gxt"});
}

TEST_F(SaveFileTest, AWriteThatFailsLeavesTheTargetAndNoTemporaryFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit to make a write fail";
#else
    const std::string target = Put("keep.gxt", "old bytes");
    const std::string big(256 * 1024, 'x');
    // Both sizes are over the limit of 1024 bytes. The small one is 2000 bytes, the large one
    // 262144, and whether Write or Commit reports the failure, the same catch block must see the
    // same error.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "a write past the buffer" : "a write that fails in the commit's flush");
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        try {
            SaveFile file(target);
            file.Write(big.data(), large ? big.size() : 2000);
            file.Commit();
            ADD_FAILURE() << "the save went through";
        } catch (const FileError& e) {
            EXPECT_EQ(e.errnum(), EFBIG);
            EXPECT_EQ(e.op(), FileError::Op::Write);
            // The error names the path the caller asked for, not the temporary file that was
            // really being written.
            EXPECT_EQ(e.path(), target);
        }
        EXPECT_EQ(Slurp(target), "old bytes");
        EXPECT_EQ(Names(), std::set<std::string>{"keep.gxt"});
    }
#endif
}

// What may not be written in place is not replaced by a rename either.
TEST_F(SaveFileTest, AReadOnlyFileOrFolderIsRefusedWithAccessDenied)
{
    const std::string file = Put("read-only.gxt", "old");
    fs::create_directory(m_dir / "locked");
#ifdef _WIN32
    // The read-only attribute; a folder's has no say over the files made in it.
    fs::permissions(file, fs::perms::all, fs::perm_options::remove);
    const std::vector<std::string> paths = {file};
#else
    ::chmod(file.c_str(), 0444);
    const std::string inLocked = (m_dir / "locked" / "new.gxt").string();
    ::chmod((m_dir / "locked").c_str(), 0555);
    // Root passes permission checks by capability, and the saves below would then succeed. The
    // guard lives to the end of the test, so it covers each save in the loop.
    WithoutDacOverride asUser;
    if (!asUser.ok())
        GTEST_SKIP() << "cannot write as a user does";
    // The first is a read-only file in a writable folder, where a rename alone would be allowed.
    // The second does not exist yet, and it is the folder that refuses it.
    const std::vector<std::string> paths = {file, inLocked};
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        try {
            Save(path, "new");
            ADD_FAILURE() << "saved";
        } catch (const FileError& e) {
            EXPECT_EQ(e.errnum(), EACCES);
        }
    }
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"locked", "read-only.gxt"}));
    EXPECT_TRUE(fs::is_empty(m_dir / "locked"));
#ifdef _WIN32
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);  // or it cannot be removed
#endif
}

TEST_F(SaveFileTest, ALinkIsFollowedAndKept)
{
#ifdef _WIN32
    GTEST_SKIP() << "making a symbolic link on Windows takes a privilege that tests do not have";
#endif
    Put("real.gxt", "old");
    fs::create_directory(m_dir / "sub");
    // A relative link is resolved from the folder the link is in, not from the working directory:
    // sub/../real.gxt is real.gxt.
    fs::create_symlink("../real.gxt", m_dir / "sub" / "relative.gxt");
    // A link to a link: the save has to go on to real.gxt and not stop at the first step, which
    // would replace relative.gxt.
    fs::create_symlink(m_dir / "sub" / "relative.gxt", m_dir / "chain.gxt");
    fs::create_symlink("made.gxt", m_dir / "dangling.gxt");

    Save(Path("sub/relative.gxt"), "one");
    EXPECT_EQ(Slurp(Path("real.gxt")), "one");
    Save(Path("chain.gxt"), "two");
    EXPECT_EQ(Slurp(Path("real.gxt")), "two");
    Save(Path("dangling.gxt"), "three");  // a link to a file still to be made makes it
    EXPECT_EQ(Slurp(Path("made.gxt")), "three");

    // is_symlink looks at the link itself. A rename onto the link's own path would have put a
    // regular file there, with the same bytes to read.
    for (const char* link : {"sub/relative.gxt", "chain.gxt", "dangling.gxt"})
        EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
    EXPECT_EQ(Names(), (std::set<std::string>{"chain.gxt", "dangling.gxt", "made.gxt", "real.gxt", "sub"}));
    EXPECT_EQ(fs::directory_iterator(m_dir / "sub")->path().filename(), "relative.gxt");

    fs::create_symlink("loop.gxt", m_dir / "loop.gxt");
    try {
        // Constructing is enough: the link is resolved there, so the error comes before anything
        // is written.
        SaveFile file(Path("loop.gxt"));
        ADD_FAILURE() << "a link to itself was taken";
    } catch (const FileError& e) {
        EXPECT_EQ(e.errnum(), ELOOP);
    }
}

TEST_F(SaveFileTest, AFolderThatCannotTakeTheFileIsNamedWithItsErrno)
{
    const std::string plain = Put("plain", "x");
    // In the first case a regular file stands where a folder is needed; in the second the folder
    // does not exist.
    const struct {
        std::string path;
        int errnum;
    } cases[] = {
        {plain + "/inner.gxt", ENOTDIR},
        {Path("gone/inner.gxt"), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            SaveFile file(c.path);
            ADD_FAILURE() << "the save began";
        } catch (const FileError& e) {
            EXPECT_EQ(e.errnum(), c.errnum);
            EXPECT_EQ(e.path(), c.path);
        }
    }
    // The missing folder "gone" was not created on the way: a save does not make parent folders.
    EXPECT_EQ(Names(), std::set<std::string>{"plain"});
}

// Something that is no regular file stays what it is: a save onto it, or onto a
// link to it, is refused before a temporary file is made.
TEST_F(SaveFileTest, ATargetThatIsNoRegularFileIsRefused)
{
    struct Case {
        const char* name;
        // 0 where no system error describes the refusal; the message text is then checked instead.
        int errnum;
        fs::file_type type;
    };
    fs::create_directory(m_dir / "folder");
    std::vector<Case> cases = {{"folder", EISDIR, fs::file_type::directory}};
#ifndef _WIN32
    // A blocking open of a FIFO for writing waits for a reader, so a save that opened this target
    // before checking its type would hang the test.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array. The strict comparison leaves room for the closing zero that
    // strcpy writes.
    ASSERT_LT(Path("socket").size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, Path("socket").c_str());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The "full" device's numbers; only root may make a node, as only root could
    // replace one.
    const bool device = ::mknod(Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    fs::create_symlink("fifo", m_dir / "link-to-fifo");
    cases.push_back({"fifo", 0, fs::file_type::fifo});
    cases.push_back({"socket", 0, fs::file_type::socket});
    cases.push_back({"link-to-fifo", 0, fs::file_type::fifo});
    if (device)
        cases.push_back({"full", 0, fs::file_type::character});
    else
        std::cout << "no device node case: mknod refused (" << std::strerror(errno) << ")\n";
#endif
    // Taken once the special files are in place, so a difference later can only come from a save.
    const std::set<std::string> before = Names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Save(Path(c.name), "bytes");
            ADD_FAILURE() << "saved";
        } catch (const FileError& e) {
            EXPECT_EQ(e.errnum(), c.errnum);
            EXPECT_EQ(e.path(), Path(c.name));
            if (c.errnum == 0) {
                EXPECT_STREQ(e.what(), "cannot write: not a regular file");
            }
        }
        // status() follows links, so for link-to-fifo this is the type of the FIFO behind it.
        EXPECT_EQ(fs::status(Path(c.name)).type(), c.type);
        EXPECT_EQ(Names(), before);
    }
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(Path("link-to-fifo")));
    ::close(sock);
#endif
}

}  // namespace

namespace {

// Adds a save that keeps a backup to the fixture's folder and helpers; the backup goes beside the
// target, under its name with ".bak" added.
class SaveFileBackupTest : public SaveFileTest {
protected:
    void SaveKeeping(const std::string& path, const std::string& bytes)
    {
        SaveFile file(path);
        // Asked for before the commit, since the old file can be kept only while it is still
        // there.
        file.KeepBackup(path + ".bak");
        file.Write(bytes.data(), bytes.size());
        file.Commit();
    }
};

TEST_F(SaveFileBackupTest, TheReplacedFileIsKeptBesideTheNewOne)
{
    const std::string target = Put("main.gxt", "first");
#ifndef _WIN32
    ::chmod(target.c_str(), 0640);
#endif
    SaveKeeping(target, "second");
    EXPECT_EQ(Slurp(target), "second");
    EXPECT_EQ(Slurp(target + ".bak"), "first");
#ifndef _WIN32
    // The backup keeps the old file's mode as well as its bytes.
    EXPECT_EQ(fs::status(target + ".bak").permissions(), fs::perms(0640));
#endif

    // An older backup is replaced by the file as it was before this save.
    SaveKeeping(target, "third");
    EXPECT_EQ(Slurp(target), "third");
    EXPECT_EQ(Slurp(target + ".bak"), "second");
    EXPECT_EQ(Names(), (std::set<std::string>{"main.gxt", "main.gxt.bak"})) << "no temporary names left";

    // Nothing to keep for a file that is new.
    SaveKeeping(Path("fresh.gxt"), "x");
    EXPECT_FALSE(fs::exists(Path("fresh.gxt.bak")));
}

TEST_F(SaveFileBackupTest, ABackupThatCannotBeMadeLeavesTheTargetAsItWas)
{
    const std::string target = Put("main.gxt", "old");
    fs::create_directory(Path("main.gxt.bak"));  // a folder where the backup would go
    // With something in it, the folder can neither be replaced by a rename nor removed as an empty
    // one.
    fs::create_directory(Path("main.gxt.bak/inside"));
    SaveFile file(target);
    file.KeepBackup(target + ".bak");
    file.Write("new", 3);
    // The backup problem shows up only here; KeepBackup and Write have gone through without an
    // error.
    EXPECT_THROW(file.Commit(), FileError);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_TRUE(fs::is_directory(Path("main.gxt.bak")));
    // The SaveFile is still alive at this point, so it is the failed Commit, not the destructor,
    // that has removed the temporary file.
    EXPECT_EQ(Names(), (std::set<std::string>{"main.gxt", "main.gxt.bak"}));
}

}  // namespace
