#include "view/myview.h"

void CMyView::RegisterStatusPanes() {}
