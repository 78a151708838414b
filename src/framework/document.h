// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/filestamp.h"

class ByteFile;
class CArchive;
class CUpdateHint;
class CView;
class FileError;

enum class SaveAnswer { Save, Discard, Cancel };

// The user's words for why a file could not be read or written, for the line under
// texts::CannotOpen / texts::CannotSave.
QString FileErrorReason(const FileError& e);

// A path as the byte file and the system's calls take it (the file system's encoding).
// The inverse of PathFromLocal: the characters that stand for bytes become them again.
std::string LocalPath(const QString& path);
// A path the system gives, as the program holds it: UTF-8 decoded, and each byte that
// is no part of a UTF-8 character kept as the lone surrogate U+DC00 + byte, so that
// a name that is not UTF-8 still opens.
QString PathFromLocal(std::string_view bytes);

// The ask-to-save question, in one place.
SaveAnswer AskToSave(const QString& documentName);

// The document half of the document/view plumbing: path and title, the modified
// flag, the views, and open/save around the derived class's Serialize.
class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    virtual void Serialize(CArchive& ar) = 0;
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    virtual void DeleteContents() {}
    // Where a save to path keeps the file it replaces; empty (the default) for nowhere.
    virtual QString BackupPathFor(const QString&) const { return {}; }

    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }

    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path, bool addToMRU = true);
    QString GetTitle() const;  // the file name, or the untitled name

    // Opens path for reading and hands it to read: a file that cannot be opened or
    // read is told as an open tells it. False then, or when read threw
    // CUserException (having told the user itself).
    static bool ReadFile(const QString& path, const std::function<void(ByteFile&)>& read);

    // True when the last failed OnOpenDocument had already dropped the old contents.
    bool OpenResetContents() const { return m_bOpenResetContents; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_views; }
    // Tells every view but the sender; the hint lives only as long as the call.
    void UpdateAllViews(CView* sender, const CUpdateHint* hint = nullptr);
    void SendInitialUpdate();
    // Asks every view to store an edit still in progress; false when one cannot be
    // stored, and the command that asked should stop.
    bool CommitPendingEdits();

    // Asks to save a modified document before it is closed or replaced; false
    // means the user cancelled or the save failed.
    bool SaveModified();
    bool DoFileSave();
    bool DoSave(const QString& path);  // empty path: ask for one

    // When the file has changed on disk since it was read or saved, and this change
    // has not been asked about yet, offers to read it anew. The frame asks this each
    // time it comes to the front.
    void OfferReloadIfChangedOnDisk();

private:
    void ResetAfterFailedOpen();
    // The file's stamp now, when it differs from the one taken at the last read or save.
    std::optional<FileStamp> ChangedOnDisk() const;
    bool ConfirmOverwrite(const QString& target);
    void Reload();
    void OnFileSave() { DoFileSave(); }
    void OnFileSaveAs() { DoSave(QString()); }

    QString m_strPathName;
    bool m_bModified = false;
    bool m_bOpenResetContents = false;
    std::optional<FileStamp> m_diskStamp;   // the file as last read or saved
    std::optional<FileStamp> m_askedStamp;  // the change last offered for a reload
    std::vector<CView*> m_views;
};
