// The numbered SQL pages of the window: made with their tab and query, their
// controls built on first reach, found by component name, saved at close.

#include "window/app_builder.h"

#include "page_names.h"
#include "sql_page.h"

#include <QTabWidget>

namespace velmoor::workbench {

void TAppBuilder::CreateSQLPage(int N) {
    pages_.push_back(new SqlPage(*this, N));
}

SqlPage *TAppBuilder::Page(int N) const {
    if (N < 1 || N > int(pages_.size()))
        return nullptr;
    return pages_[size_t(N - 1)];
}

QObject *TAppBuilder::PageComponent(const char *prefix, int N) const {
    namespace pn = pagenames;
    SqlPage *page = Page(N);
    if (!page)
        return nullptr;
    if (qstrcmp(prefix, pn::kQuery) == 0)
        return page->q;
    if (qstrcmp(prefix, pn::kSheet) == 0)
        return page->tsSQL;
    // A command reaching a control of a page finds it there.
    page->build();
    return page->tsSQL->findChild<QObject *>(pn::name(prefix, N));
}

void TAppBuilder::SaveSQLPage(int N) {
    if (SqlPage *page = Page(N))
        page->save();
}

void TAppBuilder::RemoveLastSQLPage() {
    if (pages_.empty())
        return;
    // Out of the list first: removing the tab may switch pages.
    SqlPage *last = pages_.back();
    pages_.pop_back();
    delete last;
}

} // namespace velmoor::workbench
