#include "view/myview.h"

// Find and Find Next: filled in with the find dialog.
void CMyView::RegisterFindCommands() {}
void CMyView::OpenFindDialog(bool) {}
void CMyView::FindNextText(const QString&, bool, bool) {}
void CMyView::ReportNotFound(const QString&) {}
bool CMyView::SearchList(const QString&, bool, bool) { return false; }
