// SPDX-License-Identifier: MIT

#include "doc/mydoc.h"

#include <string>
#include <string_view>

#include "exchange/tables.h"
#include "framework/document.h"
#include "gxt/bytefile.h"
#include "gxt/savefile.h"

// Moves the document's tables out to an exchange file and in from one. Export gathers what the
// writer needs into a request that points at the document's own members; import parses a file held
// whole in memory and hands the result back to the caller.
void CMyDoc::WriteExport(const QString& path, exchange::Format format, entrytext::Mode mode) const
{
    exchange::ExportRequest request;
    request.format = format;
    request.mode = mode;
    request.original = m_pOriginal.get();
    if (!m_keyNames.Empty())
        request.names = &m_keyNames;
    request.project = GetTitle().toStdString();
    request.date = exchange::HeaderDate();
    request.generator = exchange::Generator();
    request.states = &m_states;
    SaveFile file(LocalPath(path));
    exchange::ExportTables(*m_pGxt, request,
                           [&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); });
    // An exception above skips this, so only a complete export is committed.
    file.Commit();
}

exchange::ImportResult CMyDoc::ReadImport(const QString& path, exchange::Format format) const
{
    const std::string text = ReadWholeFile(LocalPath(path));
    return exchange::ImportTables(*m_pGxt, text, format);
}
